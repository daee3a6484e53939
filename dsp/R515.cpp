#include "dsp/R515.h"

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
    const auto b = std::sin (static_cast<float> (s));
    const auto b2 = b * b;
    const auto b4 = b2 * b2;
    const auto c = std::sin (b + b4 * b4 - 0.1f);
    const auto c2 = c * c;
    const auto d = std::sin (c + c2 * c2 - 0.1f);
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
/** The clip-cascade render of n samples with their mix values: the same operations, in the same
    order and precision, as satRender, two samples at a time where SSE2 is available. */
void clipCascadeBlock (double* samples, const float* mix, int numSamples) noexcept
{
    int i = 0;

#if defined(__SSE2__)
    const auto lower = _mm_set1_ps (-1.0f);
    const auto upper = _mm_set1_ps (1.0f);
    const auto onePointFive = _mm_set1_pd (1.5);
    const auto one = _mm_set1_pd (1.0);
    const auto three = _mm_set1_pd (3.0);
    const auto oneFloat = _mm_set1_ps (1.0f);
    const auto compensate = _mm_set1_ps (R_515::kGainCompensate);

    for (; i + 2 <= numSamples; i += 2)
    {
        const auto x = _mm_loadu_pd (samples + i);
        const auto m = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (mix + i))); // m0, m1
        const auto s = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (m), x));

        // jlimit (-1, 1, s): a value below -1 becomes -1, above 1 becomes 1, NaN stays NaN.
        auto a = _mm_min_ps (upper, _mm_max_ps (lower, s));

        for (int pass = 0; pass < 3; ++pass)
        {
            const auto ad = _mm_cvtps_pd (a);
            const auto inner = _mm_sub_pd (one, _mm_div_pd (_mm_mul_pd (ad, ad), three));
            a = _mm_cvtpd_ps (_mm_mul_pd (_mm_mul_pd (onePointFive, ad), inner));
        }

        const auto y = _mm_cvtps_pd (_mm_mul_ps (a, compensate));
        const auto dry = _mm_cvtps_pd (_mm_sub_ps (oneFloat, m));
        _mm_storeu_pd (samples + i, _mm_add_pd (_mm_mul_pd (dry, x), y));
    }
#endif

    for (; i < numSamples; ++i)
        samples[i] = R_515::clipMix (samples[i], mix[i]);
}
} // namespace

void R_515::renderBlock (double* samples, int numSamples, int channel) noexcept
{
    if (render != Render::sat || (channel != 0 && channel != 1))
        return;

    auto& ramp = mixRamp[(size_t) channel];

    if (stageType == stageCascade)
    {
        for (int i = 0; i < numSamples; ++i)
            satRender (samples[i], channel);

        return;
    }

    constexpr int chunkSize = 64;
    float mix[chunkSize];

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);

        for (int i = 0; i < n; ++i)
            mix[i] = static_cast<float> (ramp.getNextValue());

        clipCascadeBlock (samples + start, mix, n);
    }
}
