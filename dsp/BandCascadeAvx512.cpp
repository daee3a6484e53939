#include "dsp/BandCascadeAvx512.h"

#include "dsp/CpuFeatures.h"
#include "dsp/SMACore.h"
#include "dsp/WideBandRun.h"

#include <cstdint>

#if SKYLOOP_X86_VECTORS
namespace
{
/** Steps from to end (exclusive) of the wide run with groups vectors, of the kind steps says. With
    takesOut, the lanes that feed taken-out filters add + 0 to their output and collect in outside
    whether it left the bound. */
template <int groups, WideBandRun::Steps steps, unsigned fixedStepped, bool takesOut>
__attribute__ ((target ("avx512f"), always_inline)) inline void wideSteps (
    WideBandRun& run, __m512d (&c)[WideBandRun::maxGroups][5], __m512d (&s1)[WideBandRun::maxGroups],
    __m512d (&s2)[WideBandRun::maxGroups], __m512d (&out)[WideBandRun::maxGroups], double* channel0, double* channel1,
    int numSamples, int from, int end, unsigned& outside) noexcept
{
    constexpr int lastSlot = 4 * groups - 1;
    constexpr bool masked = steps != WideBandRun::Steps::full;
    static constexpr WideBandRun::FillingLanes<groups, 4> filling {};
    const auto shareA1 = run.shareA1;
    const auto shareA2 = run.shareA2;
    // Positions stepped in any vector: a position at rest in one vector and stepped there keeps its
    // value, and a mask that does not change within the block keeps the step free of branches.
    const auto stepped = fixedStepped != 0 ? fixedStepped : run.steppedAnywhere;
    const auto fromInput = _mm512_set_epi64 (13, 12, 11, 10, 9, 8, 1, 0);
    __mmask8 dummies[static_cast<size_t> (groups)];

    __mmask8 feedsTakenOut[static_cast<size_t> (groups)];
    const auto bound = _mm512_set1_pd (0x1p900);

    for (int g = 0; g < groups; ++g)
    {
        dummies[g] = _mm512_cmp_pd_mask (_mm512_load_pd (run.slotOfLane[g]), _mm512_set1_pd ((double) run.pad), _CMP_LT_OQ);
        feedsTakenOut[g] = takesOut ? run.feedsTakenOut[g] : 0;
    }

    for (int n = from; n < end; ++n)
    {
        const auto inBlock = steps == WideBandRun::Steps::filling || steps == WideBandRun::Steps::full || (steps == WideBandRun::Steps::shortBlock && n < numSamples);
        const auto in = inBlock ? _mm_set_pd (channel1[n], channel0[n]) : _mm_setzero_pd();
        const auto lowest = _mm512_permutex2var_pd (_mm512_zextpd128_pd512 (in), fromInput, out[groups - 1]);

        // Highest vector first: each takes its input from the vector below as it was after the step before.
        // Unrolled, so every vector stays in a register.
 #pragma GCC unroll 8
        for (int g = groups - 1; g >= 0; --g)
        {
            const auto x = g == 0 ? lowest : out[g - 1];

            __mmask8 inside = 0xff;

            if constexpr (steps == WideBandRun::Steps::filling)
                inside = filling.lanes[n][g];
            else if constexpr (steps == WideBandRun::Steps::draining)
                inside = static_cast<__mmask8> (~filling.lanes[n - numSamples][g]);
            else if constexpr (steps == WideBandRun::Steps::shortBlock)
            {
                const auto slots = _mm512_load_pd (run.slotOfLane[g]);
                inside = _mm512_cmp_pd_mask (slots, _mm512_set1_pd ((double) n), _CMP_LE_OQ)
                         & _mm512_cmp_pd_mask (slots, _mm512_set1_pd ((double) (n - numSamples)), _CMP_GT_OQ);
            }

            // A vector wholly outside the block keeps everything; its output is read only by lanes
            // outside the block in the next step.
            if (masked && inside == 0)
                continue;

            if (run.gliding[g])
            {
                const auto snapFree = run.snapFree[g];

 #pragma GCC unroll 5
                for (int p = 0; p < 5; ++p)
                {
                    if ((stepped & (1u << p)) == 0)
                        continue;

                    const auto t = _mm512_load_pd (run.target[g][p]);
                    auto v = _mm512_add_pd (c[g][p], _mm512_mul_pd (_mm512_sub_pd (t, c[g][p]), _mm512_load_pd (run.k[g][p])));

                    if (! snapFree)
                    {
                        const auto distance = _mm512_abs_pd (_mm512_sub_pd (t, v));
                        v = _mm512_mask_blend_pd (_mm512_cmp_pd_mask (distance, _mm512_load_pd (run.kMin[g][p]), _CMP_LT_OQ), v, t);
                    }

                    c[g][p] = masked ? _mm512_mask_blend_pd (inside, c[g][p], v) : v;
                }

                // A shared position takes its partner's new value (only stepped vectors move).
                if (shareA1)
                    c[g][3] = c[g][1];

                if (shareA2)
                    c[g][4] = c[g][2];
            }

            const auto a1 = c[g][3];
            const auto a2 = c[g][4];
            auto y = _mm512_add_pd (_mm512_mul_pd (c[g][0], x), s1[g]);
            const auto next1 = _mm512_sub_pd (_mm512_add_pd (s2[g], _mm512_mul_pd (c[g][1], x)), _mm512_mul_pd (a1, y));
            const auto next2 = _mm512_sub_pd (_mm512_mul_pd (c[g][2], x), _mm512_mul_pd (a2, y));

            if (dummies[g] != 0)
                y = _mm512_mask_blend_pd (dummies[g], y, x);

            // What the taken-out filters give: + 0, where their input stays finite and within the bound
            // (its lanes outside the block compute nothing that is kept).
            if constexpr (takesOut)
            {
                const auto watched = static_cast<__mmask8> (feedsTakenOut[g] & inside);

                if (watched != 0)
                {
                    outside |= _mm512_mask_cmp_pd_mask (watched, _mm512_abs_pd (y), bound, _CMP_NLE_UQ);
                    y = _mm512_mask_add_pd (y, watched, y, _mm512_setzero_pd());
                }
            }

            s1[g] = masked ? _mm512_mask_blend_pd (inside, s1[g], next1) : next1;
            s2[g] = masked ? _mm512_mask_blend_pd (inside, s2[g], next2) : next2;
            out[g] = y;
        }

        const auto sample = n - lastSlot;

        if (steps == WideBandRun::Steps::full || steps == WideBandRun::Steps::draining || (steps == WideBandRun::Steps::shortBlock && sample >= 0))
        {
            const auto last = out[groups - 1];
            channel0[sample] = last[6];
            channel1[sample] = last[7];
        }
    }
}

/** A block shorter than the chain, kept out of line so that it leaves the usual run's code as it was. */
template <int groups, unsigned fixedStepped, bool takesOut>
__attribute__ ((target ("avx512f"), noinline)) void wideStepsShortBlock (
    WideBandRun& run, __m512d (&c)[WideBandRun::maxGroups][5], __m512d (&s1)[WideBandRun::maxGroups],
    __m512d (&s2)[WideBandRun::maxGroups], __m512d (&out)[WideBandRun::maxGroups], double* channel0, double* channel1,
    int numSamples, unsigned& outside) noexcept
{
    wideSteps<groups, WideBandRun::Steps::shortBlock, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1, numSamples,
                                                                               0, numSamples + 4 * groups - 1, outside);
}

template <int groups, unsigned fixedStepped, bool takesOut>
__attribute__ ((target ("avx512f"))) void wideRunStepping (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    __m512d c[WideBandRun::maxGroups][5], s1[WideBandRun::maxGroups], s2[WideBandRun::maxGroups], out[WideBandRun::maxGroups];

    for (int g = 0; g < groups; ++g)
    {
        for (int p = 0; p < 5; ++p)
            c[g][p] = _mm512_load_pd (run.current[g][p]);

        s1[g] = _mm512_load_pd (run.state1[g]);
        s2[g] = _mm512_load_pd (run.state2[g]);
        out[g] = _mm512_setzero_pd();
    }

    // Steps 0 ... numSamples + lastSlot - 1; every lane is inside the block from step lastSlot to
    // step numSamples - 1.
    constexpr int lastSlot = 4 * groups - 1;
    unsigned outside = 0;

    if (numSamples >= lastSlot)
    {
        wideSteps<groups, WideBandRun::Steps::filling, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1, numSamples, 0,
                                                                                lastSlot, outside);
        wideSteps<groups, WideBandRun::Steps::full, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1, numSamples,
                                                                             lastSlot, numSamples, outside);
        wideSteps<groups, WideBandRun::Steps::draining, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1, numSamples,
                                                                                 numSamples, numSamples + lastSlot, outside);
    }
    else
    {
        wideStepsShortBlock<groups, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1, numSamples, outside);
    }

    run.outOfBounds = outside != 0;

    for (int g = 0; g < groups; ++g)
    {
        for (int p = 0; p < 5; ++p)
            _mm512_store_pd (run.current[g][p], c[g][p]);

        // States at or below the snap threshold in magnitude become 0, as snapStateToZero does.
        const auto threshold = _mm512_set1_pd (smacore::Filter::stateSnapThreshold);
        _mm512_store_pd (run.state1[g], _mm512_maskz_mov_pd (_mm512_cmp_pd_mask (_mm512_abs_pd (s1[g]), threshold, _CMP_NLE_UQ), s1[g]));
        _mm512_store_pd (run.state2[g], _mm512_maskz_mov_pd (_mm512_cmp_pd_mask (_mm512_abs_pd (s2[g]), threshold, _CMP_NLE_UQ), s2[g]));
    }

    _mm256_zeroupper();
}

/** The usual sets of stepped positions (all five; all but an a1 that reads b1's glide) are fixed at
    compile time. Read at run time, the set costs a test per position, vector and sample that the
    compiler keeps in memory, which made a busy chain's long blocks slower than stepping everything. */
template <int groups, bool takesOut>
__attribute__ ((target ("avx512f"))) void wideRunTaking (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    switch (run.steppedAnywhere)
    {
        case 0x1f: wideRunStepping<groups, 0x1f, takesOut> (run, channel0, channel1, numSamples); break;
        case 0x17: wideRunStepping<groups, 0x17, takesOut> (run, channel0, channel1, numSamples); break;
        default: wideRunStepping<groups, 0, takesOut> (run, channel0, channel1, numSamples); break;
    }
}

/** A chain with taken-out filters runs its own copy of the steps, so the usual run's stay as they were. */
template <int groups>
__attribute__ ((target ("avx512f"))) void wideRun (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    if (run.takesOut)
        wideRunTaking<groups, true> (run, channel0, channel1, numSamples);
    else
        wideRunTaking<groups, false> (run, channel0, channel1, numSamples);
}
} // namespace

void BandCascadeAvx512::run (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    switch (run.groups)
    {
        case 1: wideRun<1> (run, channel0, channel1, numSamples); break;
        case 2: wideRun<2> (run, channel0, channel1, numSamples); break;
        case 3: wideRun<3> (run, channel0, channel1, numSamples); break;
        case 4: wideRun<4> (run, channel0, channel1, numSamples); break;
        case 5: wideRun<5> (run, channel0, channel1, numSamples); break;
        case 6: wideRun<6> (run, channel0, channel1, numSamples); break;
        case 7: wideRun<7> (run, channel0, channel1, numSamples); break;
        default: wideRun<8> (run, channel0, channel1, numSamples); break;
    }
}
#else
void BandCascadeAvx512::run (WideBandRun&, double*, double*, int) noexcept {}
#endif
