#include "dsp/CancellingBand.h"

#include "dsp/CpuFeatures.h"
#include "dsp/MSIIR.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (double)) == 0; }

/** Both ends of the glide below 0 and above -2^64 (a NaN fails). */
bool negativeThroughout (double current, double target) noexcept
{
    return current < 0.0 && target < 0.0 && current > -0x1p64 && target > -0x1p64;
}

bool boundedThroughout (double current, double target) noexcept
{
    return std::abs (current) < 0x1p64 && std::abs (target) < 0x1p64;
}

/** Two positions glide alike: the same working value, target, rate and snap distance, and a rate of
    at most a half (so the glide stays between its ends). */
bool glidesAlike (const smacore::Filter& section, int first, int second, int firstSmoother, int secondSmoother) noexcept
{
    const auto& s = section.smoothers[(size_t) firstSmoother];
    const auto& r = section.smoothers[(size_t) secondSmoother];
    return sameBits (s.current, r.current) && sameBits (section.coefficients[first], section.coefficients[second])
           && sameBits (s.k, r.k) && sameBits (s.kMin, r.kMin) && s.k >= 0.0 && s.k <= 0.5;
}

/** The filter's own glide step (MSmoother::getNextValue) n times. */
double glide (double current, double target, double k, double kMin, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        current = current + (target - current) * k;

        if (std::abs (target - current) < kMin)
            current = target;
    }

    return current;
}

void stepGlidesScalar (MSIIR* const* filters, int count, int numSamples) noexcept
{
    for (int f = 0; f < count; ++f)
    {
        for (auto& section : filters[f]->filters)
        {
            for (int p = 1; p <= 2; ++p)
            {
                auto& s = section.smoothers[(size_t) p];
                s.current = glide (s.current, section.coefficients[p], s.k, s.kMin, numSamples);
                section.smoothers[(size_t) p + 3].current = s.current;
            }
        }
    }
}

#if SKYLOOP_X86_VECTORS
/** The glides of up to maxFilters filters, four lanes each: section 0's b1, section 1's b1, section 0's
    b2, section 1's b2. Lanes past the last filter rest at +0 with a rate and a snap distance of 0. */
struct GlideLanes
{
    static constexpr int maxFilters = 8;
    static constexpr int numLanes = 4 * maxFilters;

    alignas (64) double current[numLanes];
    alignas (64) double target[numLanes];
    alignas (64) double k[numLanes];
    alignas (64) double kMin[numLanes];

    /** Reads count filters (at most maxFilters) and pads the lanes up to a multiple of lanesPerVector. */
    void read (MSIIR* const* filters, int count, int lanesPerVector) noexcept
    {
        for (int f = 0; f < count; ++f)
        {
            for (int section = 0; section < 2; ++section)
            {
                const auto& filter = filters[f]->filters[(size_t) section];

                for (int p = 1; p <= 2; ++p)
                {
                    const auto lane = 4 * f + 2 * (p - 1) + section;
                    const auto& smoother = filter.smoothers[(size_t) p];
                    current[lane] = smoother.current;
                    target[lane] = filter.coefficients[p];
                    k[lane] = smoother.k;
                    kMin[lane] = smoother.kMin;
                }
            }
        }

        for (int lane = 4 * count; lane % lanesPerVector != 0; ++lane)
            current[lane] = target[lane] = k[lane] = kMin[lane] = 0.0;
    }

    void write (MSIIR* const* filters, int count) const noexcept
    {
        for (int f = 0; f < count; ++f)
        {
            for (int section = 0; section < 2; ++section)
            {
                auto& smoothers = filters[f]->filters[(size_t) section].smoothers;
                smoothers[1].current = smoothers[4].current = current[4 * f + section];
                smoothers[2].current = smoothers[5].current = current[4 * f + 2 + section];
            }
        }
    }
};

/* Stepping without the snap: a run of steps keeps only sub, mul and add on the loop-carried chain, as
   long as no snap test would fire in it. The distance target - current after a step is the next step's
   difference, and the least of its magnitudes over the run is below a lane's snap distance exactly
   where one of that lane's snap tests would have fired (a NaN distance never fires, and the minimum
   passes over it). Where one would, the run goes again from its start with the snap.

   A lane at rest at a target other than -0 compares with 0 instead (never within): it keeps its bits
   without the snap, since target - current is +0 (or NaN for an infinite target, whose steps give NaN
   and never snap) and target + (+0 * k) is the target unless the product is NaN, which fails the snap
   test too. At a -0 target, -0 + +0 gives +0, which only the snap brings back to -0. */
constexpr int samplesPerCheck = 16; ///< steps between snap checks: a snap costs that many exact steps

/** Four lanes per vector, V vectors. */
template <int V>
__attribute__ ((target ("avx"))) void stepLanesAvx (GlideLanes& lanes, int numSamples) noexcept
{
    __m256d c[(size_t) V], e[(size_t) V], test[(size_t) V];
    const auto signMask = _mm256_set1_pd (-0.0);
    const auto zero = _mm256_setzero_pd();

    const auto setTests = [&]() __attribute__ ((target ("avx"), always_inline))
    {
        for (size_t v = 0; v < (size_t) V; ++v)
        {
            const auto t = _mm256_load_pd (lanes.target + 4 * v);
            const auto kMin = _mm256_load_pd (lanes.kMin + 4 * v);
            const auto negativeZero = _mm256_and_pd (_mm256_cmp_pd (t, zero, _CMP_EQ_OQ), t); // sign set only for -0
            const auto atRest = _mm256_andnot_pd (_mm256_cmp_pd (c[v], t, _CMP_EQ_OQ), kMin);
            test[v] = _mm256_blendv_pd (atRest, kMin, negativeZero);
            e[v] = _mm256_sub_pd (t, c[v]);
        }
    };

    for (size_t v = 0; v < (size_t) V; ++v)
        c[v] = _mm256_load_pd (lanes.current + 4 * v);

    setTests();

    for (int start = 0; start < numSamples; start += samplesPerCheck)
    {
        const auto n = std::min (samplesPerCheck, numSamples - start);
        __m256d next[(size_t) V], least[(size_t) V];

        for (size_t v = 0; v < (size_t) V; ++v)
        {
            next[v] = c[v];
            least[v] = _mm256_set1_pd (INFINITY);
        }

        for (int i = 0; i < n; ++i)
        {
 #pragma GCC unroll 8
            for (size_t v = 0; v < (size_t) V; ++v)
            {
                next[v] = _mm256_add_pd (next[v], _mm256_mul_pd (e[v], _mm256_load_pd (lanes.k + 4 * v)));
                e[v] = _mm256_sub_pd (_mm256_load_pd (lanes.target + 4 * v), next[v]);
                least[v] = _mm256_min_pd (_mm256_andnot_pd (signMask, e[v]), least[v]);
            }
        }

        auto within = 0;

        for (size_t v = 0; v < (size_t) V; ++v)
            within |= _mm256_movemask_pd (_mm256_cmp_pd (least[v], test[v], _CMP_LT_OQ));

        if (within == 0)
        {
            for (size_t v = 0; v < (size_t) V; ++v)
                c[v] = next[v];

            continue;
        }

        for (int i = 0; i < n; ++i)
        {
 #pragma GCC unroll 8
            for (size_t v = 0; v < (size_t) V; ++v)
            {
                const auto t = _mm256_load_pd (lanes.target + 4 * v);
                const auto stepped = _mm256_add_pd (c[v], _mm256_mul_pd (_mm256_sub_pd (t, c[v]), _mm256_load_pd (lanes.k + 4 * v)));
                const auto distance = _mm256_andnot_pd (signMask, _mm256_sub_pd (t, stepped));
                const auto snap = _mm256_cmp_pd (distance, _mm256_load_pd (lanes.kMin + 4 * v), _CMP_LT_OQ);
                c[v] = _mm256_blendv_pd (stepped, t, snap);
            }
        }

        setTests(); // lanes that snapped rest now
    }

    for (size_t v = 0; v < (size_t) V; ++v)
        _mm256_store_pd (lanes.current + 4 * v, c[v]);

    _mm256_zeroupper();
}

/** Eight lanes (two filters) per vector, V vectors; the snap as a mask move. */
template <int V>
__attribute__ ((target ("avx512f"))) void stepLanesAvx512 (GlideLanes& lanes, int numSamples) noexcept
{
    __m512d c[(size_t) V], e[(size_t) V], test[(size_t) V];
    const auto negativeZeroBits = _mm512_set1_epi64 (static_cast<long long> (0x8000000000000000ull));

    const auto setTests = [&]() __attribute__ ((target ("avx512f"), always_inline))
    {
        for (size_t v = 0; v < (size_t) V; ++v)
        {
            const auto t = _mm512_load_pd (lanes.target + 8 * v);
            const auto atRest = static_cast<__mmask8> (_mm512_cmp_pd_mask (c[v], t, _CMP_EQ_OQ)
                                                       & ~_mm512_cmpeq_epi64_mask (_mm512_castpd_si512 (t), negativeZeroBits));
            test[v] = _mm512_mask_mov_pd (_mm512_load_pd (lanes.kMin + 8 * v), atRest, _mm512_setzero_pd());
            e[v] = _mm512_sub_pd (t, c[v]);
        }
    };

    for (size_t v = 0; v < (size_t) V; ++v)
        c[v] = _mm512_load_pd (lanes.current + 8 * v);

    setTests();

    for (int start = 0; start < numSamples; start += samplesPerCheck)
    {
        const auto n = std::min (samplesPerCheck, numSamples - start);
        __m512d next[(size_t) V], least[(size_t) V];

        for (size_t v = 0; v < (size_t) V; ++v)
        {
            next[v] = c[v];
            least[v] = _mm512_set1_pd (INFINITY);
        }

        for (int i = 0; i < n; ++i)
        {
 #pragma GCC unroll 4
            for (size_t v = 0; v < (size_t) V; ++v)
            {
                next[v] = _mm512_add_pd (next[v], _mm512_mul_pd (e[v], _mm512_load_pd (lanes.k + 8 * v)));
                e[v] = _mm512_sub_pd (_mm512_load_pd (lanes.target + 8 * v), next[v]);
                least[v] = _mm512_min_pd (_mm512_abs_pd (e[v]), least[v]);
            }
        }

        __mmask8 within = 0;

        for (size_t v = 0; v < (size_t) V; ++v)
            within |= _mm512_cmp_pd_mask (least[v], test[v], _CMP_LT_OQ);

        if (within == 0)
        {
            for (size_t v = 0; v < (size_t) V; ++v)
                c[v] = next[v];

            continue;
        }

        for (int i = 0; i < n; ++i)
        {
 #pragma GCC unroll 4
            for (size_t v = 0; v < (size_t) V; ++v)
            {
                const auto t = _mm512_load_pd (lanes.target + 8 * v);
                const auto stepped = _mm512_add_pd (c[v], _mm512_mul_pd (_mm512_sub_pd (t, c[v]), _mm512_load_pd (lanes.k + 8 * v)));
                const auto distance = _mm512_abs_pd (_mm512_sub_pd (t, stepped));
                const auto snap = _mm512_cmp_pd_mask (distance, _mm512_load_pd (lanes.kMin + 8 * v), _CMP_LT_OQ);
                c[v] = _mm512_mask_mov_pd (stepped, snap, t);
            }
        }

        setTests(); // lanes that snapped rest now
    }

    for (size_t v = 0; v < (size_t) V; ++v)
        _mm512_store_pd (lanes.current + 8 * v, c[v]);

    _mm256_zeroupper();
}

/** Up to GlideLanes::maxFilters filters' glides side by side, four or eight lanes per vector. Their
    steps overlap: a step waits on the one before (three operations from working value to working
    value without the snap), so a single filter is bound by that wait and several by the operations. */
void stepGlidesVector (MSIIR* const* filters, int count, int numSamples, bool eightLanes) noexcept
{
    GlideLanes lanes;
    lanes.read (filters, count, eightLanes ? 8 : 4);

    if (eightLanes)
    {
        switch ((count + 1) / 2)
        {
            case 1: stepLanesAvx512<1> (lanes, numSamples); break;
            case 2: stepLanesAvx512<2> (lanes, numSamples); break;
            case 3: stepLanesAvx512<3> (lanes, numSamples); break;
            default: stepLanesAvx512<4> (lanes, numSamples); break;
        }
    }
    else
    {
        switch (count)
        {
            case 1: stepLanesAvx<1> (lanes, numSamples); break;
            case 2: stepLanesAvx<2> (lanes, numSamples); break;
            case 3: stepLanesAvx<3> (lanes, numSamples); break;
            case 4: stepLanesAvx<4> (lanes, numSamples); break;
            case 5: stepLanesAvx<5> (lanes, numSamples); break;
            case 6: stepLanesAvx<6> (lanes, numSamples); break;
            case 7: stepLanesAvx<7> (lanes, numSamples); break;
            default: stepLanesAvx<8> (lanes, numSamples); break;
        }
    }

    lanes.write (filters, count);
}
#endif
} // namespace

bool CancellingBand::glidesOnly (const MSIIR& filter) noexcept
{
    for (const auto& section : filter.filters)
    {
        const auto& c = section.coefficients;
        const auto& b1 = section.smoothers[1];
        const auto& b2 = section.smoothers[2];

        if (! sameBits (c[0], 1.0) || ! sameBits (section.smoothers[0].current, 1.0) || section.stateSize != 2
            || ! sameBits (section.state[0], 0.0) || ! sameBits (section.state[1], 0.0) || ! glidesAlike (section, 1, 3, 1, 4)
            || ! glidesAlike (section, 2, 4, 2, 5))
            return false;

        if (! (negativeThroughout (b1.current, c[1]) && boundedThroughout (b2.current, c[2]))
            && ! (negativeThroughout (b2.current, c[2]) && boundedThroughout (b1.current, c[1])))
            return false;
    }

    return true;
}

void CancellingBand::stepGlides (MSIIR* const* filters, int count, int numSamples, Form form) noexcept
{
#if SKYLOOP_X86_VECTORS
    if (form != Form::scalar && CpuFeatures::hasAvx())
    {
        const auto eightLanes = form == Form::automatic && CpuFeatures::doublesPerVector() >= 8;

        for (int start = 0; start < count; start += GlideLanes::maxFilters)
            stepGlidesVector (filters + start, std::min (count - start, GlideLanes::maxFilters), numSamples, eightLanes);

        return;
    }
#else
    (void) form;
#endif

    stepGlidesScalar (filters, count, numSamples);
}
