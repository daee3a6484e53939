#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The signals the validator feeds through the plug-in. Deterministic: noise comes from a seeded
    generator, so two runs render the same samples. */
struct TestSignals
{
    /** A stereo demo phrase: a decaying three-note chord per side over soft noise, peaking near -6 dBFS. */
    static juce::AudioBuffer<float> makeDemo (double sampleRate, double seconds);

    /** Stereo white noise, uniform in [-amplitude, amplitude]. */
    static juce::AudioBuffer<float> makeNoise (int numSamples, float amplitude, juce::int64 seed);

    /** A unit impulse at sample 0 on every channel. */
    static juce::AudioBuffer<float> makeImpulse (int numSamples);

    /** The same samples in another precision. */
    template <typename Target, typename Source>
    static juce::AudioBuffer<Target> convert (const juce::AudioBuffer<Source>& source)
    {
        juce::AudioBuffer<Target> result (source.getNumChannels(), source.getNumSamples());

        for (auto ch = 0; ch < source.getNumChannels(); ++ch)
            for (auto i = 0; i < source.getNumSamples(); ++i)
                result.setSample (ch, i, (Target) source.getSample (ch, i));

        return result;
    }
};
