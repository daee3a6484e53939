#include "dsp/ClipCascade.h"

#include "dsp/CpuFeatures.h"
#include "dsp/R515.h"

#include <type_traits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
#if SKYLOOP_X86_VECTORS
/** The clip-cascade render four samples at a time with AVX: the same IEEE operations in the same order
    as the scalar render (no fused multiply-add), so the samples are identical. Four groups of four run
    pass by pass side by side: one sample's three passes are a long chain of dependent operations, and
    the groups give the processor independent work to overlap. Returns the number of samples done (a
    multiple of 4). */
__attribute__ ((target ("avx"))) int clipCascadeBlockAvx (double* samples, const float* mix, int numSamples) noexcept
{
    const auto lower = _mm_set1_ps (-1.0f);
    const auto upper = _mm_set1_ps (1.0f);
    const auto onePointFive = _mm256_set1_pd (1.5);
    const auto one = _mm256_set1_pd (1.0);
    const auto three = _mm256_set1_pd (3.0);
    const auto oneFloat = _mm_set1_ps (1.0f);
    const auto compensate = _mm_set1_ps (R_515::kGainCompensate);

    auto pass = [&](__m128 a) __attribute__ ((target ("avx"), always_inline))
    {
        const auto ad = _mm256_cvtps_pd (a);
        const auto inner = _mm256_sub_pd (one, _mm256_div_pd (_mm256_mul_pd (ad, ad), three));
        return _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_mul_pd (onePointFive, ad), inner));
    };

    auto render = [&](int index, auto groupCount) __attribute__ ((target ("avx"), always_inline))
    {
        constexpr int groups = decltype (groupCount)::value;
        constexpr auto slots = static_cast<size_t> (groups);
        __m256d x[slots];
        __m128 m[slots], a[slots];

        for (int g = 0; g < groups; ++g)
        {
            x[g] = _mm256_loadu_pd (samples + index + 4 * g);
            m[g] = _mm_loadu_ps (mix + index + 4 * g);
            const auto s = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (m[g]), x[g]));
            a[g] = _mm_min_ps (upper, _mm_max_ps (lower, s));
        }

        // Unrolled so the groups stay in registers: as loops, GCC keeps them on the stack and every
        // pass waits for a store and a reload.
 #pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
 #pragma GCC unroll 8
            for (int g = 0; g < groups; ++g)
                a[g] = pass (a[g]);

        for (int g = 0; g < groups; ++g)
        {
            const auto y = _mm256_cvtps_pd (_mm_mul_ps (a[g], compensate));
            const auto dry = _mm256_cvtps_pd (_mm_sub_ps (oneFloat, m[g]));
            _mm256_storeu_pd (samples + index + 4 * g, _mm256_add_pd (_mm256_mul_pd (dry, x[g]), y));
        }
    };

    int i = 0;

    for (; i + 16 <= numSamples; i += 16)
        render (i, std::integral_constant<int, 4>());

    for (; i + 4 <= numSamples; i += 4)
        render (i, std::integral_constant<int, 1>());

    _mm256_zeroupper();
    return i;
}
#endif

#if SKYLOOP_X86_VECTORS
// GCC 12's own AVX-512 conversion intrinsics start from an undefined register and warn about it.
 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic push
  #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #endif
/** The clip-cascade render eight samples at a time with AVX-512F, eight groups side by side (one
    sample's three passes are a long chain of dependent operations, and it takes that many groups to
    keep the processor busy): the same operations as the AVX render on wider vectors, so the same
    samples. Returns the number of samples done (a multiple of 8). */
__attribute__ ((target ("avx512f"))) int clipCascadeBlockAvx512 (double* samples, const float* mix, int numSamples) noexcept
{
    const auto lower = _mm256_set1_ps (-1.0f);
    const auto upper = _mm256_set1_ps (1.0f);
    const auto onePointFive = _mm512_set1_pd (1.5);
    const auto one = _mm512_set1_pd (1.0);
    const auto three = _mm512_set1_pd (3.0);
    const auto third = _mm512_set1_pd (1.0 / 3.0);
    const auto oneFloat = _mm256_set1_ps (1.0f);
    const auto compensate = _mm256_set1_ps (R_515::kGainCompensate);

    // q / 3 without the divider, whose long latency held up every pass: q times the rounded 1/3 is
    // within one unit in the last place of q / 3, and one fused correction step with the exact
    // remainder then gives the correctly rounded quotient (Markstein's theorem), so exactly what
    // the division gives. Squares of floats are exact in double, never near under- or overflow.
    auto divideByThree = [&](__m512d q) __attribute__ ((target ("avx512f"), always_inline))
    {
        const auto estimate = _mm512_mul_pd (q, third);
        const auto remainder = _mm512_fnmadd_pd (estimate, three, q);
        return _mm512_fmadd_pd (remainder, third, estimate);
    };

    auto pass = [&](__m256 a) __attribute__ ((target ("avx512f"), always_inline))
    {
        const auto ad = _mm512_cvtps_pd (a);
        const auto inner = _mm512_sub_pd (one, divideByThree (_mm512_mul_pd (ad, ad)));
        return _mm512_cvtpd_ps (_mm512_mul_pd (_mm512_mul_pd (onePointFive, ad), inner));
    };

    auto render = [&](int index, auto groupCount) __attribute__ ((target ("avx512f"), always_inline))
    {
        constexpr int groups = decltype (groupCount)::value;
        constexpr auto slots = static_cast<size_t> (groups);
        __m256 a[slots];

        for (int g = 0; g < groups; ++g)
        {
            const auto x = _mm512_loadu_pd (samples + index + 8 * g);
            const auto m = _mm512_cvtps_pd (_mm256_loadu_ps (mix + index + 8 * g));
            a[g] = _mm256_min_ps (upper, _mm256_max_ps (lower, _mm512_cvtpd_ps (_mm512_mul_pd (m, x))));
        }

        // Unrolled so the groups stay in registers: as loops, GCC keeps them on the stack and every
        // pass waits for a store and a reload.
 #pragma GCC unroll 3
        for (int p = 0; p < 3; ++p)
 #pragma GCC unroll 8
            for (int g = 0; g < groups; ++g)
                a[g] = pass (a[g]);

        // The input and the mix are read again rather than held: the eight groups' passes need
        // nearly every register.
        for (int g = 0; g < groups; ++g)
        {
            const auto x = _mm512_loadu_pd (samples + index + 8 * g);
            const auto y = _mm512_cvtps_pd (_mm256_mul_ps (a[g], compensate));
            const auto dry = _mm512_cvtps_pd (_mm256_sub_ps (oneFloat, _mm256_loadu_ps (mix + index + 8 * g)));
            _mm512_storeu_pd (samples + index + 8 * g, _mm512_add_pd (_mm512_mul_pd (dry, x), y));
        }
    };

    int i = 0;

    for (; i + 64 <= numSamples; i += 64)
        render (i, std::integral_constant<int, 8>());

    for (; i + 8 <= numSamples; i += 8)
        render (i, std::integral_constant<int, 1>());

    _mm256_zeroupper();
    return i;
}
 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic pop
 #endif
#endif

/** The clip-cascade render of n samples with their mix values: the same operations, in the same
    order and precision, as satRender, two samples at a time where SSE2 is available. */
void renderMixed (double* samples, const float* mix, int numSamples) noexcept
{
    int i = 0;

#if SKYLOOP_X86_VECTORS
    if (CpuFeatures::doublesPerVector() >= 8)
        i = clipCascadeBlockAvx512 (samples, mix, numSamples);

    if (CpuFeatures::hasAvx())
        i += clipCascadeBlockAvx (samples + i, mix + i, numSamples - i);
#endif

#if defined(__SSE2__)
    const auto lower = _mm_set1_ps (-1.0f);
    const auto upper = _mm_set1_ps (1.0f);
    const auto onePointFive = _mm_set1_pd (1.5);
    const auto one = _mm_set1_pd (1.0);
    const auto three = _mm_set1_pd (3.0);
    const auto oneFloat = _mm_set1_ps (1.0f);
    const auto compensate = _mm_set1_ps (R_515::kGainCompensate);

    auto pass = [&] (__m128 a) {
        const auto ad = _mm_cvtps_pd (a);
        const auto inner = _mm_sub_pd (one, _mm_div_pd (_mm_mul_pd (ad, ad), three));
        return _mm_cvtpd_ps (_mm_mul_pd (_mm_mul_pd (onePointFive, ad), inner));
    };

    auto renderPair = [&] (int index) {
        const auto x = _mm_loadu_pd (samples + index);
        const auto m = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (mix + index))); // m0, m1
        const auto s = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (m), x));

        // jlimit (-1, 1, s): a value below -1 becomes -1, above 1 becomes 1, NaN stays NaN.
        const auto a = pass (pass (pass (_mm_min_ps (upper, _mm_max_ps (lower, s)))));
        const auto y = _mm_cvtps_pd (_mm_mul_ps (a, compensate));
        const auto dry = _mm_cvtps_pd (_mm_sub_ps (oneFloat, m));
        _mm_storeu_pd (samples + index, _mm_add_pd (_mm_mul_pd (dry, x), y));
    };

    for (; i + 4 <= numSamples; i += 4)
    {
        renderPair (i);
        renderPair (i + 2);
    }

    for (; i + 2 <= numSamples; i += 2)
        renderPair (i);
#endif

    for (; i < numSamples; ++i)
        samples[i] = R_515::clipMix (samples[i], mix[i]);
}

#if SKYLOOP_X86_VECTORS
/** The settled run with AVX over numChannels channels from sample index on: four samples a vector,
    four vectors side by side (spread over the channels), each vector going through every saturator of
    the run before it is stored. The operations are those of clipCascadeBlockAvx with the mix value of
    each saturator in every lane, so the samples are the same. Returns the end of the samples done. */
template <int numChannels>
__attribute__ ((target ("avx"))) int settledRunAvx (double* const* channels, int index, int numSamples, ClipCascade::SettledRun& run) noexcept
{
    const auto lower = _mm_set1_ps (-1.0f);
    const auto upper = _mm_set1_ps (1.0f);
    const auto onePointFive = _mm256_set1_pd (1.5);
    const auto one = _mm256_set1_pd (1.0);
    const auto three = _mm256_set1_pd (3.0);
    const auto compensate = _mm_set1_ps (R_515::kGainCompensate);

    auto pass = [&](__m128 a) __attribute__ ((target ("avx"), always_inline))
    {
        const auto ad = _mm256_cvtps_pd (a);
        const auto inner = _mm256_sub_pd (one, _mm256_div_pd (_mm256_mul_pd (ad, ad), three));
        return _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_mul_pd (onePointFive, ad), inner));
    };

    // Each saturator's mix value and dry factor in every lane, once for the block.
    constexpr auto maxRun = static_cast<size_t> (ClipCascade::SettledRun::maxLength);
    __m256d mixes[maxRun], dries[maxRun];

    for (int k = 0; k < run.count; ++k)
    {
        mixes[k] = _mm256_set1_pd (static_cast<double> (run.mix[k]));
        dries[k] = _mm256_set1_pd (static_cast<double> (1.0f - run.mix[k]));
    }

    auto render = [&](int at, auto groupsPerChannel, auto announce) __attribute__ ((target ("avx"), always_inline))
    {
        constexpr int perChannel = decltype (groupsPerChannel)::value;
        constexpr int groups = perChannel * numChannels;
        constexpr auto slots = static_cast<size_t> (groups);
        __m256d x[slots];
        __m128 a[slots];

 #pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
            x[g] = _mm256_loadu_pd (channels[g / perChannel] + at + 4 * (g % perChannel));

        for (int k = 0; k < run.count; ++k)
        {
            if constexpr (decltype (announce)::value)
                run.begins (k);

            const auto m = mixes[k];
            const auto dry = dries[k];

 #pragma GCC unroll 8
            for (int g = 0; g < groups; ++g)
                a[g] = _mm_min_ps (upper, _mm_max_ps (lower, _mm256_cvtpd_ps (_mm256_mul_pd (m, x[g]))));

 #pragma GCC unroll 3
            for (int p = 0; p < 3; ++p)
 #pragma GCC unroll 8
                for (int g = 0; g < groups; ++g)
                    a[g] = pass (a[g]);

 #pragma GCC unroll 8
            for (int g = 0; g < groups; ++g)
                x[g] = _mm256_add_pd (_mm256_mul_pd (dry, x[g]), _mm256_cvtps_pd (_mm_mul_ps (a[g], compensate)));
        }

 #pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
            _mm256_storeu_pd (channels[g / perChannel] + at + 4 * (g % perChannel), x[g]);
    };

    // The first step of each kind announces the saturators if nothing has yet; the loops then run
    // without the calls.
    auto runAll = [&](auto groupsPerChannel) __attribute__ ((target ("avx"), always_inline))
    {
        constexpr int length = 4 * decltype (groupsPerChannel)::value;

        if (run.announcing() && index + length <= numSamples)
        {
            render (index, groupsPerChannel, std::true_type());
            index += length;
        }

        for (; index + length <= numSamples; index += length)
            render (index, groupsPerChannel, std::false_type());
    };

    runAll (std::integral_constant<int, 4 / numChannels>());
    runAll (std::integral_constant<int, 1>());

    _mm256_zeroupper();
    return index;
}

 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic push
  #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
 #endif
/** The settled run with AVX-512F: eight samples a vector, eight vectors side by side spread over the
    channels, with the operations of clipCascadeBlockAvx512 (so the same samples). Returns the end of
    the samples done. */
template <int numChannels>
__attribute__ ((target ("avx512f"))) int settledRunAvx512 (double* const* channels, int index, int numSamples, ClipCascade::SettledRun& run) noexcept
{
    const auto lower = _mm256_set1_ps (-1.0f);
    const auto upper = _mm256_set1_ps (1.0f);
    const auto onePointFive = _mm512_set1_pd (1.5);
    const auto one = _mm512_set1_pd (1.0);
    const auto three = _mm512_set1_pd (3.0);
    const auto third = _mm512_set1_pd (1.0 / 3.0);
    const auto compensate = _mm256_set1_ps (R_515::kGainCompensate);

    // As in clipCascadeBlockAvx512: the correctly rounded q / 3 without the divider.
    auto divideByThree = [&](__m512d q) __attribute__ ((target ("avx512f"), always_inline))
    {
        const auto estimate = _mm512_mul_pd (q, third);
        const auto remainder = _mm512_fnmadd_pd (estimate, three, q);
        return _mm512_fmadd_pd (remainder, third, estimate);
    };

    auto pass = [&](__m256 a) __attribute__ ((target ("avx512f"), always_inline))
    {
        const auto ad = _mm512_cvtps_pd (a);
        const auto inner = _mm512_sub_pd (one, divideByThree (_mm512_mul_pd (ad, ad)));
        return _mm512_cvtpd_ps (_mm512_mul_pd (_mm512_mul_pd (onePointFive, ad), inner));
    };

    // Each saturator's mix value and dry factor in every lane, once for the block.
    constexpr auto maxRun = static_cast<size_t> (ClipCascade::SettledRun::maxLength);
    __m512d mixes[maxRun], dries[maxRun];

    for (int k = 0; k < run.count; ++k)
    {
        mixes[k] = _mm512_set1_pd (static_cast<double> (run.mix[k]));
        dries[k] = _mm512_set1_pd (static_cast<double> (1.0f - run.mix[k]));
    }

    auto render = [&](int at, auto groupsPerChannel, auto announce) __attribute__ ((target ("avx512f"), always_inline))
    {
        constexpr int perChannel = decltype (groupsPerChannel)::value;
        constexpr int groups = perChannel * numChannels;
        constexpr auto slots = static_cast<size_t> (groups);
        __m512d x[slots];
        __m256 a[slots];

 #pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
            x[g] = _mm512_loadu_pd (channels[g / perChannel] + at + 8 * (g % perChannel));

        for (int k = 0; k < run.count; ++k)
        {
            if constexpr (decltype (announce)::value)
                run.begins (k);

            const auto m = mixes[k];
            const auto dry = dries[k];

 #pragma GCC unroll 8
            for (int g = 0; g < groups; ++g)
                a[g] = _mm256_min_ps (upper, _mm256_max_ps (lower, _mm512_cvtpd_ps (_mm512_mul_pd (m, x[g]))));

 #pragma GCC unroll 3
            for (int p = 0; p < 3; ++p)
 #pragma GCC unroll 8
                for (int g = 0; g < groups; ++g)
                    a[g] = pass (a[g]);

 #pragma GCC unroll 8
            for (int g = 0; g < groups; ++g)
                x[g] = _mm512_add_pd (_mm512_mul_pd (dry, x[g]), _mm512_cvtps_pd (_mm256_mul_ps (a[g], compensate)));
        }

 #pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
            _mm512_storeu_pd (channels[g / perChannel] + at + 8 * (g % perChannel), x[g]);
    };

    auto runAll = [&](auto groupsPerChannel) __attribute__ ((target ("avx512f"), always_inline))
    {
        constexpr int length = 8 * decltype (groupsPerChannel)::value;

        if (run.announcing() && index + length <= numSamples)
        {
            render (index, groupsPerChannel, std::true_type());
            index += length;
        }

        for (; index + length <= numSamples; index += length)
            render (index, groupsPerChannel, std::false_type());
    };

    runAll (std::integral_constant<int, 8 / numChannels>());
    runAll (std::integral_constant<int, 1>());

    _mm256_zeroupper();
    return index;
}
 #if defined(__GNUC__) && ! defined(__clang__)
  #pragma GCC diagnostic pop
 #endif
#endif

/** The settled run over numChannels channels: at the widest vector the processor offers, then in
    pairs (SSE2), then sample by sample, every width with the same operations as satRender. Every
    saturator of the run is announced before it returns. */
template <int numChannels>
void renderSettledRun (double* const* channels, int numSamples, ClipCascade::SettledRun& run,
                       ClipCascade::Form form) noexcept
{
    using Form = ClipCascade::Form;
    int i = 0;

#if SKYLOOP_X86_VECTORS
    if (form == Form::automatic && CpuFeatures::doublesPerVector() >= 8)
        i = settledRunAvx512<numChannels> (channels, i, numSamples, run);

    if (form != Form::sse2 && CpuFeatures::hasAvx())
        i = settledRunAvx<numChannels> (channels, i, numSamples, run);
#else
    static_cast<void> (form);
#endif

    if (run.announcing())
        run.steps->upTo (run.listIndex[run.count - 1]);

#if defined(__SSE2__)
    const auto lower = _mm_set1_ps (-1.0f);
    const auto upper = _mm_set1_ps (1.0f);
    const auto onePointFive = _mm_set1_pd (1.5);
    const auto one = _mm_set1_pd (1.0);
    const auto three = _mm_set1_pd (3.0);
    const auto compensate = _mm_set1_ps (R_515::kGainCompensate);

    auto pass = [&] (__m128 a) {
        const auto ad = _mm_cvtps_pd (a);
        const auto inner = _mm_sub_pd (one, _mm_div_pd (_mm_mul_pd (ad, ad), three));
        return _mm_cvtpd_ps (_mm_mul_pd (_mm_mul_pd (onePointFive, ad), inner));
    };

    for (; i + 2 <= numSamples; i += 2)
    {
        __m128d x[static_cast<size_t> (numChannels)];

        for (int c = 0; c < numChannels; ++c)
            x[c] = _mm_loadu_pd (channels[c] + i);

        for (int k = 0; k < run.count; ++k)
        {
            const auto m = _mm_set1_pd (static_cast<double> (run.mix[k]));
            const auto dry = _mm_set1_pd (static_cast<double> (1.0f - run.mix[k]));

            for (int c = 0; c < numChannels; ++c)
            {
                const auto a = pass (pass (pass (_mm_min_ps (upper, _mm_max_ps (lower, _mm_cvtpd_ps (_mm_mul_pd (m, x[c])))))));
                x[c] = _mm_add_pd (_mm_mul_pd (dry, x[c]), _mm_cvtps_pd (_mm_mul_ps (a, compensate)));
            }
        }

        for (int c = 0; c < numChannels; ++c)
            _mm_storeu_pd (channels[c] + i, x[c]);
    }
#endif

    for (; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            for (int k = 0; k < run.count; ++k)
                channels[c][i] = R_515::clipMix (channels[c][i], run.mix[k]);
}
} // namespace

void ClipCascade::render (double* samples, const float* mix, int numSamples) noexcept
{
    renderMixed (samples, mix, numSamples);
}

void ClipCascade::renderSettled (double* const* channels, int numChannels, int numSamples, SettledRun& run,
                                 Form form) noexcept
{
    if (numChannels >= 2)
        renderSettledRun<2> (channels, numSamples, run, form);
    else if (numChannels == 1)
        renderSettledRun<1> (channels, numSamples, run, form);
    else if (run.announcing())
        run.steps->upTo (run.listIndex[run.count - 1]);
}
