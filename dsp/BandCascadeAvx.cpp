#include "dsp/BandCascadeAvx.h"

#include "dsp/CpuFeatures.h"
#include "dsp/SMACore.h"
#include "dsp/WideBandRun.h"

#include <cstdint>

#if SKYLOOP_X86_VECTORS
namespace
{
/** The AVX blend mask of each set of four lanes (bit i: lane i). */
alignas (32) constexpr std::int64_t laneMasks[16][4] {
    { 0, 0, 0, 0 },
    { -1, 0, 0, 0 },
    { 0, -1, 0, 0 },
    { -1, -1, 0, 0 },
    { 0, 0, -1, 0 },
    { -1, 0, -1, 0 },
    { 0, -1, -1, 0 },
    { -1, -1, -1, 0 },
    { 0, 0, 0, -1 },
    { -1, 0, 0, -1 },
    { 0, -1, 0, -1 },
    { -1, -1, 0, -1 },
    { 0, 0, -1, -1 },
    { -1, 0, -1, -1 },
    { 0, -1, -1, -1 },
    { -1, -1, -1, -1 }
};

/** Lanes of ifSet where mask is set, of ifClear elsewhere; mask lanes all ones or all zeros. Bitwise:
    GCC turns a blend on a comparison or a table's mask into a branch per lane. */
__attribute__ ((target ("avx"), always_inline)) inline __m256d select (__m256d mask, __m256d ifSet, __m256d ifClear) noexcept
{
    return _mm256_or_pd (_mm256_and_pd (mask, ifSet), _mm256_andnot_pd (mask, ifClear));
}

/** The same run at AVX width: two filters per vector (lanes 2j and 2j + 1: channel 0 and 1 of filter
    j), one sample apart. With takesOut, the lanes that feed taken-out filters add + 0 to their output
    and collect in outside whether it left the bound. */
template <int groups, WideBandRun::Steps steps, unsigned fixedStepped, bool takesOut>
__attribute__ ((target ("avx"), always_inline)) inline void wideStepsAvx (
    WideBandRun& run, __m256d (&c)[WideBandRun::maxGroups][5], __m256d (&s1)[WideBandRun::maxGroups],
    __m256d (&s2)[WideBandRun::maxGroups], __m256d (&out)[WideBandRun::maxGroups], double* channel0, double* channel1,
    int numSamples, int from, int end, __m256d& outside) noexcept
{
    constexpr int lastSlot = 2 * groups - 1;
    constexpr bool masked = steps != WideBandRun::Steps::full;
    static constexpr WideBandRun::FillingLanes<groups, 2> filling {};
    // A dummy slot (at most one at this width) sits in lane pair 0 of the lowest vector. With one
    // vector, what it passes on is the block's input one sample back: read from the block, the
    // filter's input leaves the chain of steps, which then waits only on the filter's own states.
    const auto inputTwice = groups == 1 && run.pad != 0;
    const auto signMask = _mm256_set1_pd (-0.0);
    const auto shareA1 = run.shareA1;
    const auto shareA2 = run.shareA2;
    // Positions stepped in any vector: a position at rest in one vector and stepped there keeps its
    // value, and a mask that does not change within the block keeps the step free of branches.
    const auto stepped = fixedStepped != 0 ? fixedStepped : run.steppedAnywhere;
    // The lanes that feed taken-out filters, and what they add: + 0 there, -0 (which changes nothing)
    // elsewhere.
    unsigned char feedsTakenOut[static_cast<size_t> (groups)];
    __m256d watchedLanes[static_cast<size_t> (groups)], plusZero[static_cast<size_t> (groups)];
    const auto bound = _mm256_set1_pd (0x1p900);

    if constexpr (takesOut)
    {
        for (int g = 0; g < groups; ++g)
        {
            feedsTakenOut[g] = run.feedsTakenOut[g];
            watchedLanes[g] = _mm256_castsi256_pd (_mm256_load_si256 (reinterpret_cast<const __m256i*> (laneMasks[feedsTakenOut[g]])));
            plusZero[g] = _mm256_andnot_pd (watchedLanes[g], signMask);
        }
    }

    for (int n = from; n < end; ++n)
    {
        const auto inBlock = steps == WideBandRun::Steps::filling || steps == WideBandRun::Steps::full || (steps == WideBandRun::Steps::shortBlock && n < numSamples);
        const auto in = inBlock ? _mm_set_pd (channel1[n], channel0[n]) : _mm_setzero_pd();
        auto below = _mm256_castpd256_pd128 (out[groups - 1]);

        if (inputTwice)
        {
            const auto previousInBlock = steps == WideBandRun::Steps::full || steps == WideBandRun::Steps::draining
                                         || (n >= 1 && n <= numSamples);
            below = previousInBlock ? _mm_set_pd (channel1[n - 1], channel0[n - 1]) : _mm_setzero_pd();
        }

        const auto lowest = _mm256_set_m128d (below, in);

 #pragma GCC unroll 16
        for (int g = groups - 1; g >= 0; --g)
        {
            const auto x = g == 0 ? lowest : out[g - 1];

            auto inside = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));

            if constexpr (steps == WideBandRun::Steps::filling || steps == WideBandRun::Steps::draining)
            {
                const auto lanes = steps == WideBandRun::Steps::filling ? filling.lanes[n][g] : 0xf & ~filling.lanes[n - numSamples][g];

                if (lanes == 0)
                    continue;

                inside = _mm256_castsi256_pd (_mm256_load_si256 (reinterpret_cast<const __m256i*> (laneMasks[lanes])));
            }
            else if constexpr (steps == WideBandRun::Steps::shortBlock)
            {
                const auto slots = _mm256_load_pd (run.slotOfLane[g]);
                inside = _mm256_and_pd (_mm256_cmp_pd (slots, _mm256_set1_pd ((double) n), _CMP_LE_OQ),
                                        _mm256_cmp_pd (slots, _mm256_set1_pd ((double) (n - numSamples)), _CMP_GT_OQ));

                if (_mm256_testz_pd (inside, inside) != 0)
                    continue;
            }

            if (run.gliding[g])
            {
                const auto snapFree = run.snapFree[g];

 #pragma GCC unroll 5
                for (int p = 0; p < 5; ++p)
                {
                    if ((stepped & (1u << p)) == 0)
                        continue;

                    const auto t = _mm256_load_pd (run.target[g][p]);
                    auto v = _mm256_add_pd (c[g][p], _mm256_mul_pd (_mm256_sub_pd (t, c[g][p]), _mm256_load_pd (run.k[g][p])));

                    if (! snapFree)
                    {
                        const auto distance = _mm256_andnot_pd (signMask, _mm256_sub_pd (t, v));
                        v = select (_mm256_cmp_pd (distance, _mm256_load_pd (run.kMin[g][p]), _CMP_LT_OQ), t, v);
                    }

                    c[g][p] = masked ? select (inside, v, c[g][p]) : v;
                }

                // A shared position takes its partner's new value (only stepped vectors move).
                if (shareA1)
                    c[g][3] = c[g][1];

                if (shareA2)
                    c[g][4] = c[g][2];
            }

            const auto a1 = c[g][3];
            const auto a2 = c[g][4];
            auto y = _mm256_add_pd (_mm256_mul_pd (c[g][0], x), s1[g]);
            const auto next1 = _mm256_sub_pd (_mm256_add_pd (s2[g], _mm256_mul_pd (c[g][1], x)), _mm256_mul_pd (a1, y));
            const auto next2 = _mm256_sub_pd (_mm256_mul_pd (c[g][2], x), _mm256_mul_pd (a2, y));

            // The dummy passes its input on (an immediate blend: one cycle on the chain); alone in
            // its vector its output is never read.
            if (g < run.pad && ! inputTwice)
                y = _mm256_blend_pd (y, x, 0x3);

            // What the taken-out filters give: + 0, where their input stays finite and within the bound
            // (its lanes outside the block compute nothing that is kept).
            if constexpr (takesOut)
            {
                if (feedsTakenOut[g] != 0)
                {
                    const auto watched = masked ? _mm256_and_pd (watchedLanes[g], inside) : watchedLanes[g];
                    const auto beyond = _mm256_cmp_pd (_mm256_andnot_pd (signMask, y), bound, _CMP_NLE_UQ);
                    outside = _mm256_or_pd (outside, _mm256_and_pd (watched, beyond));
                    y = _mm256_add_pd (y, plusZero[g]);
                }
            }

            s1[g] = masked ? select (inside, next1, s1[g]) : next1;
            s2[g] = masked ? select (inside, next2, s2[g]) : next2;
            out[g] = y;
        }

        const auto sample = n - lastSlot;

        if (steps == WideBandRun::Steps::full || steps == WideBandRun::Steps::draining || (steps == WideBandRun::Steps::shortBlock && sample >= 0))
        {
            const auto last = _mm256_extractf128_pd (out[groups - 1], 1);
            _mm_storel_pd (channel0 + sample, last);
            _mm_storeh_pd (channel1 + sample, last);
        }
    }
}

/** A block shorter than the chain, kept out of line so that it leaves the usual run's code as it was. */
template <int groups, unsigned fixedStepped, bool takesOut>
__attribute__ ((target ("avx"), noinline)) void wideStepsAvxShortBlock (
    WideBandRun& run, __m256d (&c)[WideBandRun::maxGroups][5], __m256d (&s1)[WideBandRun::maxGroups],
    __m256d (&s2)[WideBandRun::maxGroups], __m256d (&out)[WideBandRun::maxGroups], double* channel0, double* channel1,
    int numSamples, __m256d& outside) noexcept
{
    wideStepsAvx<groups, WideBandRun::Steps::shortBlock, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1,
                                                                                  numSamples, 0, numSamples + 2 * groups - 1, outside);
}

template <int groups, unsigned fixedStepped, bool takesOut>
__attribute__ ((target ("avx"))) void wideRunAvxStepping (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    __m256d c[WideBandRun::maxGroups][5], s1[WideBandRun::maxGroups], s2[WideBandRun::maxGroups], out[WideBandRun::maxGroups];

    for (int g = 0; g < groups; ++g)
    {
        for (int p = 0; p < 5; ++p)
            c[g][p] = _mm256_load_pd (run.current[g][p]);

        s1[g] = _mm256_load_pd (run.state1[g]);
        s2[g] = _mm256_load_pd (run.state2[g]);
        out[g] = _mm256_setzero_pd();
    }

    constexpr int lastSlot = 2 * groups - 1;
    auto outside = _mm256_setzero_pd();

    if (numSamples >= lastSlot)
    {
        wideStepsAvx<groups, WideBandRun::Steps::filling, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1,
                                                                                   numSamples, 0, lastSlot, outside);
        wideStepsAvx<groups, WideBandRun::Steps::full, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1, numSamples,
                                                                                lastSlot, numSamples, outside);
        wideStepsAvx<groups, WideBandRun::Steps::draining, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1,
                                                                                    numSamples, numSamples, numSamples + lastSlot,
                                                                                    outside);
    }
    else
    {
        wideStepsAvxShortBlock<groups, fixedStepped, takesOut> (run, c, s1, s2, out, channel0, channel1, numSamples, outside);
    }

    run.outOfBounds = _mm256_testz_pd (outside, outside) == 0;

    for (int g = 0; g < groups; ++g)
    {
        for (int p = 0; p < 5; ++p)
            _mm256_store_pd (run.current[g][p], c[g][p]);

        // States at or below the snap threshold in magnitude become 0, as snapStateToZero does.
        const auto threshold = _mm256_set1_pd (smacore::Filter::stateSnapThreshold);
        const auto signMask = _mm256_set1_pd (-0.0);
        _mm256_store_pd (run.state1[g], _mm256_and_pd (_mm256_cmp_pd (_mm256_andnot_pd (signMask, s1[g]), threshold, _CMP_NLE_UQ), s1[g]));
        _mm256_store_pd (run.state2[g], _mm256_and_pd (_mm256_cmp_pd (_mm256_andnot_pd (signMask, s2[g]), threshold, _CMP_NLE_UQ), s2[g]));
    }

    _mm256_zeroupper();
}

/** The AVX form with the same compile-time sets of stepped positions. */
template <int groups, bool takesOut>
__attribute__ ((target ("avx"))) void wideRunAvxTaking (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    switch (run.steppedAnywhere)
    {
        case 0x1f: wideRunAvxStepping<groups, 0x1f, takesOut> (run, channel0, channel1, numSamples); break;
        case 0x17: wideRunAvxStepping<groups, 0x17, takesOut> (run, channel0, channel1, numSamples); break;
        default: wideRunAvxStepping<groups, 0, takesOut> (run, channel0, channel1, numSamples); break;
    }
}

/** A chain with taken-out filters runs its own copy of the steps, so the usual run's stay as they were. */
template <int groups>
__attribute__ ((target ("avx"))) void wideRunAvx (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    if (run.takesOut)
        wideRunAvxTaking<groups, true> (run, channel0, channel1, numSamples);
    else
        wideRunAvxTaking<groups, false> (run, channel0, channel1, numSamples);
}
} // namespace

void BandCascadeAvx::run (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept
{
    switch (run.groups)
    {
        case 1: wideRunAvx<1> (run, channel0, channel1, numSamples); break;
        case 2: wideRunAvx<2> (run, channel0, channel1, numSamples); break;
        case 3: wideRunAvx<3> (run, channel0, channel1, numSamples); break;
        case 4: wideRunAvx<4> (run, channel0, channel1, numSamples); break;
        case 5: wideRunAvx<5> (run, channel0, channel1, numSamples); break;
        case 6: wideRunAvx<6> (run, channel0, channel1, numSamples); break;
        case 7: wideRunAvx<7> (run, channel0, channel1, numSamples); break;
        case 8: wideRunAvx<8> (run, channel0, channel1, numSamples); break;
        case 9: wideRunAvx<9> (run, channel0, channel1, numSamples); break;
        case 10: wideRunAvx<10> (run, channel0, channel1, numSamples); break;
        case 11: wideRunAvx<11> (run, channel0, channel1, numSamples); break;
        case 12: wideRunAvx<12> (run, channel0, channel1, numSamples); break;
        case 13: wideRunAvx<13> (run, channel0, channel1, numSamples); break;
        case 14: wideRunAvx<14> (run, channel0, channel1, numSamples); break;
        case 15: wideRunAvx<15> (run, channel0, channel1, numSamples); break;
        default: wideRunAvx<16> (run, channel0, channel1, numSamples); break;
    }
}
#else
void BandCascadeAvx::run (WideBandRun&, double*, double*, int) noexcept {}
#endif
