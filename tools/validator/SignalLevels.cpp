/*
 * Measures the peak and RMS of each channel of a float or double buffer in dBFS, flags any
 * non-finite sample, and formats the result for reports; the template is defined here, so only the
 * two sample types instantiated below can be measured from other files.
 */
#include "SignalLevels.h"

double SignalLevels::toDecibels (double gain) noexcept
{
    // Gains at or below 0.00001 map to the -100 dB floor, so silence never reaches log10 (0); for
    // example, a gain of 0.5 gives about -6.0 dB.
    return gain > 0.00001 ? 20.0 * std::log10 (gain) : -100.0;
}

template <typename Sample>
SignalLevels SignalLevels::measure (const juce::AudioBuffer<Sample>& buffer, int startSample, int numSamples)
{
    // A negative count means "to the end of the buffer": with 512 samples and a start of 100, 412
    // samples are measured.
    if (numSamples < 0)
        numSamples = buffer.getNumSamples() - startSample;

    SignalLevels levels;

    for (auto ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch, startSample);
        double peak = 0.0, sumSquares = 0.0;

        for (auto i = 0; i < numSamples; ++i)
        {
            const auto x = (double) data[i];

            // A NaN or infinity clears allFinite for the whole buffer and is left out of the peak
            // and the sum, but the RMS below still divides by all numSamples.
            if (! std::isfinite (x))
            {
                levels.allFinite = false;
                continue;
            }

            peak = std::max (peak, std::abs (x));
            sumSquares += x * x;
        }

        // Zero samples give a gain of 0, which is reported as -100 dB.
        const auto rms = numSamples > 0 ? std::sqrt (sumSquares / numSamples) : 0.0;
        levels.channels.push_back ({ toDecibels (peak), toDecibels (rms) });
    }

    return levels;
}

template SignalLevels SignalLevels::measure (const juce::AudioBuffer<float>&, int, int);
template SignalLevels SignalLevels::measure (const juce::AudioBuffer<double>&, int, int);

double SignalLevels::getLoudestPeakDb() const noexcept
{
    // With no channels, the result stays at the -100 dB floor.
    auto loudest = -100.0;

    for (const auto& channel : channels)
        loudest = std::max (loudest, channel.peakDb);

    return loudest;
}

juce::String SignalLevels::toString() const
{
    juce::StringArray parts;

    for (size_t ch = 0; ch < channels.size(); ++ch)
    {
        // Two channels are named L and R; any other count is named ch1, ch2 and so on.
        const auto name = channels.size() == 2 ? juce::String (ch == 0 ? "L" : "R") : "ch" + juce::String ((int) ch + 1);
        parts.add (name + " peak " + juce::String (channels[ch].peakDb, 1) + " dBFS, rms " + juce::String (channels[ch].rmsDb, 1)
                   + " dBFS");
    }

    return parts.joinIntoString (" | ") + (allFinite ? "" : " | NON-FINITE SAMPLES");
}
