#pragma once

#include <juce_dsp/juce_dsp.h>

/** One coefficient that glides towards its target with a one-pole step and snaps once it is within
    kMin of it:

        current := current + (target - current) * k;   if |target - current| < kMin: current := target

    k = clamp (k0, kMin, kMax) rounded to float, times fs / 44100. A larger k at a higher rate means
    fewer samples per glide, each of them shorter, so the glide's time falls with the square of the
    rate: 63 % of a change takes 1000 samples (22.7 ms) at 44.1 kHz, about 230 samples (1.2 ms) for a
    band run at 2 x 96 kHz. A plain value (it was a component by lineage only): a filter's seven
    smoothers sit in a few cache lines, which the band cascade reads and writes once per block. */
class MSmoother
{
public:
    MSmoother() = default;

    /** Stores the rate, block size and channel count and computes k for that rate. */
    void prepare (double newSampleRate, const juce::dsp::ProcessSpec& newSpec);

    /** One glide step towards target; returns the new current value. */
    double getNextValue (double target) noexcept
    {
        current = current + (target - current) * k;

        if (std::abs (target - current) < kMin)
            current = target;

        return current;
    }

    double sampleRate = 44100.0;
    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };
    double current = 0.0;
    double k0 = 0.001;
    double k = 0.001;
    double kMin = static_cast<double> (1.0e-6f);
    double kMax = static_cast<double> (0.1f);
};
