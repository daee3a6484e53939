#include "dsp/R515.h"

#include "dsp/ClipCascade.h"
#include "dsp/VectorSine.h"

#include <algorithm>
#include <cstring>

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
                ClipCascade::render (samples[c] + start, mix, n);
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
    const auto& ramp = mixRamp[(size_t) channel];

    // A mix that stands still is one value for every sample: the clip cascade then takes it once.
    if (stageType == clipCascade && ! ramp.isSmoothing())
    {
        ClipCascade::SettledRun run;
        run.mix[0] = static_cast<float> (ramp.getTargetValue());
        run.count = 1;
        ClipCascade::renderSettled (channelSamples, 1, numSamples, run);
        return;
    }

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

    if (isSettledClip (true))
    {
        ClipCascade::SettledRun run;
        run.mix[0] = static_cast<float> (mixRamp[0].getTargetValue());
        run.count = 1;
        ClipCascade::renderSettled (channelSamples, 2, numSamples, run);
        return;
    }

    const int channels[2] { 0, 1 };
    renderChannels (*this, channelSamples, channels, numSamples);
}

void R_515::renderChain (R_515* const* saturators, int count, double* left, double* right, int numSamples,
                         ChainStep step, void* stepContext, ClipCascade::Form form) noexcept
{
    ClipCascade::Steps steps { step, stepContext, 0 };
    const auto stereo = right != nullptr;
    double* const both[2] { left, right };
    double* const leftOnly[1] { left };

    for (int k = 0; k < count;)
    {
        // The settled clip cascades from here on, up to the first that is not one; saturators that
        // are off leave the samples as they are, so the run goes on past them.
        ClipCascade::SettledRun run;
        run.steps = &steps;

        for (; k < count && run.count < ClipCascade::SettledRun::maxLength; ++k)
        {
            const auto& saturator = *saturators[k];

            if (! saturator.isOn())
                continue;

            if (! saturator.isSettledClip (stereo))
                break;

            run.mix[run.count] = static_cast<float> (saturator.mixRamp[0].getTargetValue());
            run.listIndex[run.count++] = k;
        }

        if (run.count > 0)
            ClipCascade::renderSettled (stereo ? both : leftOnly, stereo ? 2 : 1, numSamples, run, form);

        if (k < count && run.count < ClipCascade::SettledRun::maxLength)
        {
            // A saturator whose mix moves (or on the sine stage) renders on its own.
            steps.upTo (k);

            if (stereo)
                saturators[k]->renderStereo (left, right, numSamples);
            else
                saturators[k]->renderBlock (left, numSamples, 0);

            ++k;
        }
    }

    steps.upTo (count - 1);
}
