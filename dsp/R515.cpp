#include "dsp/R515.h"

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
