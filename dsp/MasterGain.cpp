#include "dsp/MasterGain.h"

void MasterGain::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const auto start = current;
    const auto end = target.load();
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels >= 1 && numSamples >= 1 && ! buffer.hasBeenCleared())
    {
        const auto step = (end - start) / numSamples;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            if (step == 0.0)
            {
                if (start != 1.0)
                    for (int i = 0; i < numSamples; ++i)
                        samples[i] *= start;
            }
            else
            {
                for (int i = 0; i < numSamples; ++i)
                    samples[i] *= start + i * step;
            }
        }
    }

    // The next block starts where this ramp ended, so a target that moves mid-block never steps.
    current = end;
}
