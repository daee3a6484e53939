#pragma once

#include <cstddef>

/** The one-pass run in wide vectors, glides and filters fused in one loop: four (AVX-512F) or two
    (AVX) filters per vector, lanes 2j and 2j + 1 holding channel 0 and 1 of the vector's filter j.
    Filter s of the chain (its slot) handles sample n - s in step n, so within one step no filter
    waits for another: filter s's input is what filter s - 1 gave in the step before. Slot s sits in
    vector s % groups, lane pair s / groups: a vector takes the lanes of the vector below unmoved, and
    only the lowest vector shifts the top one's lanes by a pair (taking the block's input into the
    first), so a step's chain through the vectors has one shift for all of them, not one each.
    The first and the last steps of a block are partly outside it; there the lanes outside it keep
    their state and glide (masked), and what they compute is never stored.

    Each lane does the scalar filter's own operations in its order (glide step, then the transposed
    direct form II section), so samples, working coefficients and states are exactly those of the
    filters run one after another.

    BandCascade gathers the filters into this layout and writes the result back; the steps run in
    BandCascadeAvx512 (four filters per vector) or BandCascadeAvx (two). */
struct WideBandRun
{
    static constexpr int maxGroups = 16; ///< 32 filters at two per vector

    alignas (64) double current[maxGroups][5][8];
    alignas (64) double target[maxGroups][5][8];
    alignas (64) double k[maxGroups][5][8];
    alignas (64) double kMin[maxGroups][5][8];
    alignas (64) double state1[maxGroups][8];
    alignas (64) double state2[maxGroups][8];
    alignas (64) double slotOfLane[maxGroups][8];
    bool gliding[maxGroups];
    unsigned steppedAnywhere; ///< bit p: position p is stepped (some lane moves, and it has its own glide)
    bool snapFree[maxGroups]; ///< no lane of a stepped position comes within its snap distance in this block
    bool shareA1;             ///< in stepped vectors a1 glides as b1 does (a peak design): one glide serves both
    bool shareA2;             ///< in stepped vectors a2 glides as b2 does (a peak at 0 dB)
    /** Per vector, the lanes (a bit each) whose filter is followed by filters taken out of the chain
        (bands at 0 dB that give each sample back plus 0): their output gets that + 0, and is watched
        for the bound under which the taken-out filters do so. */
    unsigned char feedsTakenOut[maxGroups];
    bool takesOut;    ///< some lane feeds filters taken out
    bool outOfBounds; ///< set by the run: a watched output was not finite or above 2^900
    int perVector;    ///< filters per vector: 4 (AVX-512F) or 2 (AVX)
    int groups, pad;

    /** Which steps of the wave one loop runs. While the chain fills (the first lastSlot steps) a lane is
        inside the block once its slot is at most the step; while it drains (steps numSamples + m, m below
        lastSlot) once its slot is above m. In a block at least as long as the chain both depend on the
        layout alone and come from a table; a shorter block has steps that fill and drain at once, and
        there each lane's slot is compared with the step. */
    enum class Steps
    {
        filling,
        full,
        draining,
        shortBlock
    };

    /** Per fill step m and vector g, the lanes (a bit each) whose slots are at most m, in the layout of
        numGroups vectors of filtersPerVector filters; the other lanes are the ones inside in drain step m. */
    template <int numGroups, int filtersPerVector>
    struct FillingLanes
    {
        static constexpr std::size_t steps = filtersPerVector * numGroups - 1;
        unsigned char lanes[steps][(std::size_t) numGroups] {};

        constexpr FillingLanes() noexcept
        {
            for (std::size_t m = 0; m < steps; ++m)
                for (std::size_t g = 0; g < (std::size_t) numGroups; ++g)
                    for (std::size_t pair = 0; pair < (std::size_t) filtersPerVector; ++pair)
                        if (pair * (std::size_t) numGroups + g <= m)
                            lanes[m][g] = static_cast<unsigned char> (lanes[m][g] | 3u << (2 * pair));
        }
    };
};
