#include "dsp/CancellingBand.h"

#include "dsp/CpuFeatures.h"
#include "dsp/MSIIR.h"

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

#if SKYLOOP_X86_VECTORS
/** N filters' glides side by side, one vector each: b1 and b2 of both sections. */
template <int N>
__attribute__ ((target ("avx"))) void stepGlidesAvx (MSIIR* const* filters, int numSamples) noexcept
{
    __m256d c[(size_t) N], t[(size_t) N], k[(size_t) N], kMin[(size_t) N];

    for (size_t f = 0; f < (size_t) N; ++f)
    {
        const auto& s0 = filters[f]->filters[0];
        const auto& s1 = filters[f]->filters[1];
        c[f] = _mm256_set_pd (s1.smoothers[2].current, s0.smoothers[2].current, s1.smoothers[1].current, s0.smoothers[1].current);
        t[f] = _mm256_set_pd (s1.coefficients[2], s0.coefficients[2], s1.coefficients[1], s0.coefficients[1]);
        k[f] = _mm256_set_pd (s1.smoothers[2].k, s0.smoothers[2].k, s1.smoothers[1].k, s0.smoothers[1].k);
        kMin[f] = _mm256_set_pd (s1.smoothers[2].kMin, s0.smoothers[2].kMin, s1.smoothers[1].kMin, s0.smoothers[1].kMin);
    }

    const auto signMask = _mm256_set1_pd (-0.0);

    // Unrolled, so every vector stays in a register.
    for (int i = 0; i < numSamples; ++i)
    {
 #pragma GCC unroll 8
        for (size_t f = 0; f < (size_t) N; ++f)
        {
            const auto v = _mm256_add_pd (c[f], _mm256_mul_pd (_mm256_sub_pd (t[f], c[f]), k[f]));
            const auto distance = _mm256_andnot_pd (signMask, _mm256_sub_pd (t[f], v));
            const auto snap = _mm256_cmp_pd (distance, kMin[f], _CMP_LT_OQ);
            c[f] = _mm256_or_pd (_mm256_and_pd (snap, t[f]), _mm256_andnot_pd (snap, v));
        }
    }

    for (size_t f = 0; f < (size_t) N; ++f)
    {
        alignas (32) double values[4];
        _mm256_store_pd (values, c[f]);

        for (size_t section = 0; section < 2; ++section)
        {
            auto& smoothers = filters[f]->filters[section].smoothers;
            smoothers[1].current = smoothers[4].current = values[section];
            smoothers[2].current = smoothers[5].current = values[2 + section];
        }
    }

    _mm256_zeroupper();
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

void CancellingBand::stepGlides (MSIIR* const* filters, int count, int numSamples) noexcept
{
#if SKYLOOP_X86_VECTORS
    if (CpuFeatures::hasAvx())
    {
        // Up to eight filters' glides interleaved: a step waits on the one before (about 20 cycles
        // from working value to working value), so their steps overlap. Only the working values need
        // registers; targets and rates are read.
        for (int start = 0; start < count; start += 8)
        {
            switch (count - start)
            {
                case 1: stepGlidesAvx<1> (filters + start, numSamples); break;
                case 2: stepGlidesAvx<2> (filters + start, numSamples); break;
                case 3: stepGlidesAvx<3> (filters + start, numSamples); break;
                case 4: stepGlidesAvx<4> (filters + start, numSamples); break;
                case 5: stepGlidesAvx<5> (filters + start, numSamples); break;
                case 6: stepGlidesAvx<6> (filters + start, numSamples); break;
                case 7: stepGlidesAvx<7> (filters + start, numSamples); break;
                default: stepGlidesAvx<8> (filters + start, numSamples); break;
            }
        }

        return;
    }
#endif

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
