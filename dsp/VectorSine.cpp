#include "dsp/VectorSine.h"

#include "dsp/CpuFeatures.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
// pi = piHigh + piMiddle + piLow; the first two carry 36 significant bits each, so k * piHigh and
// k * piMiddle are exact for |k| < 2^15 (|x| <= 65536 gives |k| <= 20861).
constexpr double invPi = 0.3183098861837907;
constexpr double piHigh = 3.1415926535846666;
constexpr double piMiddle = 5.1266883031679116e-12;
constexpr double piLow = 2.1125998133974855e-23;

// (-1)^n / (2n + 1)! for n = 1 ... 9.
constexpr double c3 = -0.16666666666666666;
constexpr double c5 = 0.008333333333333333;
constexpr double c7 = -0.0001984126984126984;
constexpr double c9 = 2.7557319223985893e-06;
constexpr double c11 = -2.505210838544172e-08;
constexpr double c13 = 1.6059043836821613e-10;
constexpr double c15 = -7.647163731819816e-13;
constexpr double c17 = 2.8114572543455206e-15;
constexpr double c19 = -8.22063524662433e-18;

constexpr int wideGroups = 8; ///< groups of eight side by side in the AVX-512F path

/** The reduced form for |x| <= reducedLimit; the AVX lanes below repeat it operation by operation. */
float reducedSine (float value) noexcept
{
    const auto x = static_cast<double> (value);
    const auto k = std::nearbyint (x * invPi);
    const auto r = ((x - k * piHigh) - k * piMiddle) - k * piLow;
    const auto r2 = r * r;

    auto p = c19;
    p = p * r2 + c17;
    p = p * r2 + c15;
    p = p * r2 + c13;
    p = p * r2 + c11;
    p = p * r2 + c9;
    p = p * r2 + c7;
    p = p * r2 + c5;
    p = p * r2 + c3;
    auto s = r + (r * r2) * p;

    // sin (r + k pi) = (-1)^k sin (r)
    const auto half = k * 0.5;
    if (std::nearbyint (half) != half)
        s = -s;

    return static_cast<float> (s);
}

#if SKYLOOP_X86_VECTORS
/** The reduced form on n groups of four values in place, stage by stage across the groups. small:
    every value's magnitude is at most smallLimit, where the reduction and the sign step change
    nothing (see sineEightSmall), so they are left out. */
template <int n, bool small>
__attribute__ ((target ("avx"))) inline void sineGroups (__m128* values) noexcept
{
    constexpr int nearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    constexpr auto slots = static_cast<size_t> (n);
    __m256d x[slots], k[slots], r[slots], r2[slots], p[slots];

    for (int g = 0; g < n; ++g)
    {
        x[g] = _mm256_cvtps_pd (values[g]);

        if constexpr (small)
        {
            r[g] = x[g];
        }
        else
        {
            k[g] = _mm256_round_pd (_mm256_mul_pd (x[g], _mm256_set1_pd (invPi)), nearest);
            r[g] = _mm256_sub_pd (x[g], _mm256_mul_pd (k[g], _mm256_set1_pd (piHigh)));
            r[g] = _mm256_sub_pd (r[g], _mm256_mul_pd (k[g], _mm256_set1_pd (piMiddle)));
            r[g] = _mm256_sub_pd (r[g], _mm256_mul_pd (k[g], _mm256_set1_pd (piLow)));
        }

        r2[g] = _mm256_mul_pd (r[g], r[g]);
        p[g] = _mm256_set1_pd (c19);
    }

    // Unrolled, so that the coefficients are constants (as a loop, GCC walked the list, fetching and
    // broadcasting one coefficient in every turn).
 #pragma GCC unroll 8
    for (const auto c : { c17, c15, c13, c11, c9, c7, c5, c3 })
        for (int g = 0; g < n; ++g)
            p[g] = _mm256_add_pd (_mm256_mul_pd (p[g], r2[g]), _mm256_set1_pd (c));

    for (int g = 0; g < n; ++g)
    {
        auto s = _mm256_add_pd (r[g], _mm256_mul_pd (_mm256_mul_pd (r[g], r2[g]), p[g]));

        if constexpr (! small)
        {
            const auto half = _mm256_mul_pd (k[g], _mm256_set1_pd (0.5));
            const auto odd = _mm256_cmp_pd (_mm256_round_pd (half, nearest), half, _CMP_NEQ_UQ);
            s = _mm256_xor_pd (s, _mm256_and_pd (odd, _mm256_set1_pd (-0.0)));
        }

        values[g] = _mm256_cvtpd_ps (s);
    }
}

// GCC 12's own AVX-512 conversion intrinsics start from an undefined register and warn about it.
 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic push
  #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #endif
/** The reduced form on n groups of eight values in place with AVX-512F, stage by stage across the
    groups: the same operations as the AVX lanes. small: every value's magnitude is at most
    smallLimit. There the nearest multiple of pi is 0: the reduction subtracts zeros and the sign never
    flips, so both are left out with the same results. The one value they would change is -0, which
    the reduction turns into +0; the polynomial's last step does the same (-0 plus the product +0). */
template <int n, bool small>
__attribute__ ((target ("avx512f"), always_inline)) inline void sineGroups512 (__m256* values) noexcept
{
    constexpr int nearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    constexpr auto slots = static_cast<size_t> (n);
    __m512d k[slots], r[slots], r2[slots], p[slots];

 #pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
    {
        const auto x = _mm512_cvtps_pd (values[g]);

        if constexpr (small)
        {
            r[g] = x;
        }
        else
        {
            k[g] = _mm512_roundscale_pd (_mm512_mul_pd (x, _mm512_set1_pd (invPi)), nearest);
            r[g] = _mm512_sub_pd (x, _mm512_mul_pd (k[g], _mm512_set1_pd (piHigh)));
            r[g] = _mm512_sub_pd (r[g], _mm512_mul_pd (k[g], _mm512_set1_pd (piMiddle)));
            r[g] = _mm512_sub_pd (r[g], _mm512_mul_pd (k[g], _mm512_set1_pd (piLow)));
        }

        r2[g] = _mm512_mul_pd (r[g], r[g]);
        p[g] = _mm512_set1_pd (c19);
    }

 #pragma GCC unroll 8
    for (const auto c : { c17, c15, c13, c11, c9, c7, c5, c3 })
 #pragma GCC unroll 8
        for (int g = 0; g < n; ++g)
            p[g] = _mm512_add_pd (_mm512_mul_pd (p[g], r2[g]), _mm512_set1_pd (c));

 #pragma GCC unroll 8
    for (int g = 0; g < n; ++g)
    {
        auto s = _mm512_add_pd (r[g], _mm512_mul_pd (_mm512_mul_pd (r[g], r2[g]), p[g]));

        if constexpr (! small)
        {
            const auto half = _mm512_mul_pd (k[g], _mm512_set1_pd (0.5));
            const auto odd = _mm512_cmp_pd_mask (_mm512_roundscale_pd (half, nearest), half, _CMP_NEQ_UQ);
            const auto bits = _mm512_castpd_si512 (s);
            s = _mm512_castsi512_pd (
                _mm512_mask_xor_epi64 (bits, odd, bits, _mm512_set1_epi64 (std::numeric_limits<long long>::min())));
        }

        values[g] = _mm512_cvtpd_ps (s);
    }
}

/** Groups of eight side by side with AVX-512F: each sine is a long chain of dependent operations,
    and it takes several groups to keep the processor busy. Returns the number of values done. */
__attribute__ ((target ("avx512f"))) int applyAvx512 (float* values, int numValues) noexcept
{
    const auto limit = _mm256_set1_ps (VectorSine::reducedLimit);
    const auto smallLimit = _mm256_set1_ps (VectorSine::smallLimit);
    const auto magnitudeMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));

    auto run = [&](int index, auto groupCount) __attribute__ ((target ("avx512f"), always_inline))
    {
        constexpr int groups = decltype (groupCount)::value;
        __m256 v[static_cast<size_t> (groups)];
        auto inRange = _mm256_castsi256_ps (_mm256_set1_epi32 (-1));
        auto small = inRange;

        // NaN compares false, so it leaves the fast paths with the large values.
        for (int g = 0; g < groups; ++g)
        {
            v[g] = _mm256_loadu_ps (values + index + 8 * g);
            const auto magnitude = _mm256_and_ps (v[g], magnitudeMask);
            inRange = _mm256_and_ps (inRange, _mm256_cmp_ps (magnitude, limit, _CMP_LE_OQ));
            small = _mm256_and_ps (small, _mm256_cmp_ps (magnitude, smallLimit, _CMP_LE_OQ));
        }

        if (_mm256_movemask_ps (small) == 0xff)
            sineGroups512<groups, true> (v);
        else if (_mm256_movemask_ps (inRange) == 0xff)
            sineGroups512<groups, false> (v);
        else
            return false;

        for (int g = 0; g < groups; ++g)
            _mm256_storeu_ps (values + index + 8 * g, v[g]);

        return true;
    };

    int i = 0;

    for (; i + 8 * wideGroups <= numValues; i += 8 * wideGroups)
        if (! run (i, std::integral_constant<int, wideGroups>()))
            for (int j = i; j < i + 8 * wideGroups; j += 8)
                if (! run (j, std::integral_constant<int, 1>()))
                    for (int m = j; m < j + 8; ++m)
                        values[m] = VectorSine::sine (values[m]);

    for (; i + 8 <= numValues; i += 8)
        if (! run (i, std::integral_constant<int, 1>()))
            for (int m = i; m < i + 8; ++m)
                values[m] = VectorSine::sine (values[m]);

    _mm256_zeroupper();
    return i;
}
 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic pop
 #endif

/** Two groups of four side by side: each sine is a long chain of dependent operations, and the
    groups give the processor independent work to overlap. */
__attribute__ ((target ("avx"))) int applyAvx (float* values, int numValues) noexcept
{
    constexpr int groups = 2;
    const auto limit = _mm_set1_ps (VectorSine::reducedLimit);
    const auto smallLimit = _mm_set1_ps (VectorSine::smallLimit);
    const auto signMask = _mm_set1_ps (-0.0f);
    int i = 0;

    for (; i + 4 * groups <= numValues; i += 4 * groups)
    {
        __m128 v[groups];
        auto allInRange = _mm_castsi128_ps (_mm_set1_epi32 (-1));
        auto allSmall = allInRange;

        // NaN compares false, so it leaves the fast path with the large values.
        for (int g = 0; g < groups; ++g)
        {
            v[g] = _mm_loadu_ps (values + i + 4 * g);
            const auto magnitude = _mm_andnot_ps (signMask, v[g]);
            allInRange = _mm_and_ps (allInRange, _mm_cmple_ps (magnitude, limit));
            allSmall = _mm_and_ps (allSmall, _mm_cmple_ps (magnitude, smallLimit));
        }

        if (_mm_movemask_ps (allInRange) == 0xf)
        {
            if (_mm_movemask_ps (allSmall) == 0xf)
                sineGroups<groups, true> (v);
            else
                sineGroups<groups, false> (v);

            for (int g = 0; g < groups; ++g)
                _mm_storeu_ps (values + i + 4 * g, v[g]);
        }
        else
        {
            for (int j = i; j < i + 4 * groups; ++j)
                values[j] = VectorSine::sine (values[j]);
        }
    }

    _mm256_zeroupper();
    return i;
}
#endif
} // namespace

float VectorSine::sine (float x) noexcept
{
    return std::abs (x) <= reducedLimit ? reducedSine (x) : std::sin (x);
}

void VectorSine::apply (float* values, int numValues) noexcept
{
    int i = 0;

#if SKYLOOP_X86_VECTORS
    if (CpuFeatures::doublesPerVector() >= 8)
        i = applyAvx512 (values, numValues);

    if (CpuFeatures::hasAvx())
        i += applyAvx (values + i, numValues - i);
#endif

    for (; i < numValues; ++i)
        values[i] = sine (values[i]);
}
