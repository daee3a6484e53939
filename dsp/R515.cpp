#include "dsp/R515.h"

#include "dsp/CpuFeatures.h"
#include "dsp/VectorSine.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

R_515::R_515 (stk::Stk& sharedContext)
    : dcFilter { OnePoleLP (sharedContext), OnePoleLP (sharedContext) }
{
}

void R_515::prepare (double newSampleRate)
{
    sampleRate = static_cast<int> (newSampleRate);

    for (auto& filter : dcFilter)
        filter.setCutoff (dcBlockerFc);

    const auto rampSteps = static_cast<int> (std::floor (sampleRate * 0.05));

    for (auto& ramp : mixRamp)
    {
        ramp.reset (rampSteps);
        ramp.setCurrentAndTargetValue (0.0);
    }
}

void R_515::reset() noexcept
{
    for (auto& filter : dcFilter)
        filter.reset();
}

void R_515::rest() noexcept
{
    reset();
    settle();
}

void R_515::settle() noexcept
{
    for (auto& ramp : mixRamp)
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());
}

void R_515::setVolume (float amount)
{
    if (amount <= 0.0001f)
    {
        volume = 0.0f;
        render = Render::clean;
    }
    else
    {
        volume = juce::jmin (amount, 1.0f);
        render = Render::sat;
    }

    for (auto& ramp : mixRamp)
        ramp.setTargetValue (static_cast<double> (volume));
}

void R_515::setDCBlockerCutoff (float cornerHz)
{
    dcBlockerFc = cornerHz;

    for (auto& filter : dcFilter)
        filter.setCutoff (cornerHz);
}

double R_515::satStageCascade (double s, int channel) noexcept
{
    const auto b = VectorSine::sine (static_cast<float> (s));
    const auto b2 = b * b;
    const auto b4 = b2 * b2;
    const auto c = VectorSine::sine (b + b4 * b4 - 0.1f);
    const auto c2 = c * c;
    const auto d = VectorSine::sine (c + c2 * c2 - 0.1f);
    auto e = d * d + d - 0.1f;

    if (channel == 0 || channel == 1)
    {
        const auto dc = dcFilter[(size_t) channel].tick (static_cast<double> (e));
        e = static_cast<float> (static_cast<double> (e) - dc);
    }

    return static_cast<double> (e * kAltGainCompensate);
}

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
void clipCascadeBlock (double* samples, const float* mix, int numSamples) noexcept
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
/** x^4 and x^8 by squaring, in single precision (scalar and four lanes). */
float pow4 (float x) noexcept
{
    const auto x2 = x * x;
    return x2 * x2;
}

float pow8 (float x) noexcept
{
    const auto x4 = pow4 (x);
    return x4 * x4;
}

#if defined(__SSE2__)
__m128 pow4 (__m128 x) noexcept
{
    const auto x2 = _mm_mul_ps (x, x);
    return _mm_mul_ps (x2, x2);
}

__m128 pow8 (__m128 x) noexcept
{
    const auto x4 = pow4 (x);
    return _mm_mul_ps (x4, x4);
}
#endif

/** values[i] := step (values[i]) - 0.1f, the step between two sines of the sine stage, four values at
    a time where SSE is available: the same single-precision operations in the same order as the scalar
    step, so the same values. */
template <typename Step>
void sineStageBetween (float* values, int numValues, Step step) noexcept
{
    int i = 0;

#if defined(__SSE2__)
    const auto offset = _mm_set1_ps (0.1f);

    for (; i + 4 <= numValues; i += 4)
        _mm_storeu_ps (values + i, _mm_sub_ps (step (_mm_loadu_ps (values + i)), offset));
#endif

    for (; i < numValues; ++i)
        values[i] = step (values[i]) - 0.1f;
}

/** stage[i] := float (double (mix[i]) * x[i]): the sine stage's input, two at a time where SSE2 is
    available (the same operations). */
void scaleIntoStage (float* stage, const float* mix, const double* x, int n) noexcept
{
    int i = 0;

#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
    {
        const auto m = _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (mix + i))));
        const auto s = _mm_cvtpd_ps (_mm_mul_pd (m, _mm_loadu_pd (x + i)));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (stage + i), _mm_castps_si128 (s));
    }
#endif

    for (; i < n; ++i)
        stage[i] = static_cast<float> (static_cast<double> (mix[i]) * x[i]);
}

/** e[i] := double (d[i] * d[i] + d[i] - 0.1f), the squared stage after the last sine, in single
    precision and then widened; four at a time where SSE2 is available (the same operations). */
void squaredStage (double* e, const float* d, int n) noexcept
{
    int i = 0;

#if defined(__SSE2__)
    const auto offset = _mm_set1_ps (0.1f);

    for (; i + 4 <= n; i += 4)
    {
        const auto v = _mm_loadu_ps (d + i);
        const auto sum = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (v, v), v), offset);
        _mm_storeu_pd (e + i, _mm_cvtps_pd (sum));
        _mm_storeu_pd (e + i + 2, _mm_cvtps_pd (_mm_movehl_ps (sum, sum)));
    }
#endif

    for (; i < n; ++i)
        e[i] = static_cast<double> (d[i] * d[i] + d[i] - 0.1f);
}

/** x[i] := double (1 - mix[i]) * x[i] + double (float (e[i] - dc[i]) * kAltGainCompensate): the stage's
    output with its DC removed, mixed in; two at a time where SSE2 is available (the same operations). */
void mixStageOut (double* x, const float* mix, const double* e, const double* dc, int n) noexcept
{
    int i = 0;

#if defined(__SSE2__)
    const auto one = _mm_set1_ps (1.0f);
    const auto compensate = _mm_set1_ps (R_515::kAltGainCompensate);

    for (; i + 2 <= n; i += 2)
    {
        const auto removed = _mm_cvtpd_ps (_mm_sub_pd (_mm_loadu_pd (e + i), _mm_loadu_pd (dc + i)));
        const auto wet = _mm_cvtps_pd (_mm_mul_ps (removed, compensate));
        const auto m = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (mix + i)));
        const auto dry = _mm_cvtps_pd (_mm_sub_ps (one, m));
        _mm_storeu_pd (x + i, _mm_add_pd (_mm_mul_pd (dry, _mm_loadu_pd (x + i)), wet));
    }
#endif

    for (; i < n; ++i)
    {
        const auto removed = static_cast<float> (e[i] - dc[i]);
        x[i] = static_cast<double> (1.0f - mix[i]) * x[i] + static_cast<double> (removed * R_515::kAltGainCompensate);
    }
}

/** The block render of channels[0 .. n) of the saturator, whose mix ramps all stand where channel
    channels[0]'s does: the mix values are computed once and serve every channel, and the DC filters'
    recursions of the channels run side by side. Each channel gets exactly what renderBlock gives it
    alone; afterwards every listed ramp stands where the first one does. */
template <size_t numChannels>
void renderChannels (R_515& sat, double* const (&samples)[numChannels], const int (&channels)[numChannels],
                     int numSamples) noexcept
{
    constexpr auto channelCount = static_cast<int> (numChannels);
    auto& ramp = sat.mixRamp[(size_t) channels[0]];

    constexpr int chunkSize = R_515::mixChunkSize;
    float moving[chunkSize];
    const float* mix = moving;

    // A settled ramp gives its target for every sample (and fillNext leaves it as it is): its values
    // come from the saturator's settled chunk, filled again only when the target moves.
    auto nextMix = [&sat, &ramp, &moving, &mix] (int n) {
        if (ramp.isSmoothing())
        {
            ramp.fillNext (moving, n);
            mix = moving;
            return;
        }

        mix = sat.settledMixFor (static_cast<float> (ramp.getTargetValue()));
    };

    if (sat.stageType == R_515::stageCascade)
    {
        // Stage by stage over a chunk of every channel: the three sines of one sample depend on each
        // other, those of neighbouring samples do not, so computing them a stage at a time lets them
        // overlap.
        float stage[numChannels * static_cast<size_t> (chunkSize)];

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const auto n = juce::jmin (chunkSize, numSamples - start);
            nextMix (n);

            for (int c = 0; c < channelCount; ++c)
                scaleIntoStage (stage + c * n, mix, samples[c] + start, n);

            VectorSine::apply (stage, channelCount * n);
            sineStageBetween (stage, channelCount * n, [] (auto b) { return b + pow8 (b); });
            VectorSine::apply (stage, channelCount * n);
            sineStageBetween (stage, channelCount * n, [] (auto c) { return c + pow4 (c); });
            VectorSine::apply (stage, channelCount * n);

            // Only the DC filters' recursions (OnePoleLP::tick) run sample by sample, on local copies
            // of their states: kept in registers, and the channels' chains interleaved so that one's
            // latency hides the other's. What comes before and after them runs in vectors.
            double squared[numChannels][chunkSize], dc[numChannels][chunkSize];
            double coefficient[numChannels], state[numChannels];

            for (int c = 0; c < channelCount; ++c)
            {
                squaredStage (squared[c], stage + c * n, n);
                const auto& filter = sat.dcFilter[(size_t) channels[c]];
                coefficient[c] = filter.coefficient;
                state[c] = filter.state;
            }

            // Unrolled over the channels so the states stay in registers (as a loop, GCC keeps them
            // on the stack, and every step of the recursion waits for a store and a reload).
            for (int i = 0; i < n; ++i)
            {
#pragma GCC unroll 2
                for (int c = 0; c < channelCount; ++c)
                {
                    state[c] = (1.0 - coefficient[c]) * squared[c][i] + coefficient[c] * state[c];
                    dc[c][i] = state[c];
                }
            }

            for (int c = 0; c < channelCount; ++c)
                mixStageOut (samples[c] + start, mix, squared[c], dc[c], n);

            for (int c = 0; c < channelCount; ++c)
                sat.dcFilter[(size_t) channels[c]].state = state[c];
        }
    }
    else
    {
        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const auto n = juce::jmin (chunkSize, numSamples - start);
            nextMix (n);

            for (int c = 0; c < channelCount; ++c)
                clipCascadeBlock (samples[c] + start, mix, n);
        }
    }

    for (int c = 1; c < channelCount; ++c)
        sat.mixRamp[(size_t) channels[c]] = ramp;
}
} // namespace

const float* R_515::settledMixFor (float value) noexcept
{
    // Compared as bits: -0 and 0 are equal numbers but not the same mix values.
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));

    if (! settledMixFilled || bits != settledMixBits)
    {
        std::fill (settledMix.begin(), settledMix.end(), value);
        settledMixBits = bits;
        settledMixFilled = true;
    }

    return settledMix.data();
}

void R_515::renderBlock (double* samples, int numSamples, int channel) noexcept
{
    if (render != Render::sat || (channel != 0 && channel != 1))
        return;

    double* const channelSamples[1] { samples };
    const int channels[1] { channel };
    renderChannels (*this, channelSamples, channels, numSamples);
}

void R_515::renderStereo (double* left, double* right, int numSamples) noexcept
{
    if (render != Render::sat)
        return;

    // Both ramps always receive the same targets; they stand apart only where one channel was rendered
    // without the other (a mono stretch), and then each channel takes its own.
    if (! (mixRamp[0] == mixRamp[1]))
    {
        renderBlock (left, numSamples, 0);
        renderBlock (right, numSamples, 1);
        return;
    }

    double* const channelSamples[2] { left, right };
    const int channels[2] { 0, 1 };
    renderChannels (*this, channelSamples, channels, numSamples);
}
