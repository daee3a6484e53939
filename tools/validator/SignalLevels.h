#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Peak and RMS level of every channel of a buffer, in dBFS (-100 dB standing for silence), and
    whether every sample is finite. */
struct SignalLevels
{
    struct Channel
    {
        double peakDb = -100.0;
        double rmsDb = -100.0;
    };

    std::vector<Channel> channels;
    bool allFinite = true;

    template <typename Sample>
    static SignalLevels measure (const juce::AudioBuffer<Sample>& buffer, int startSample = 0, int numSamples = -1);

    double getLoudestPeakDb() const noexcept;

    /** "L peak -6.0 dBFS rms -9.0 dBFS | R ..." */
    juce::String toString() const;

    static double toDecibels (double gain) noexcept;
};
