#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reads and writes WAV files as float buffers (written as 32-bit float, so nothing is clipped). */
struct WavFile
{
    static bool read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error);
    static bool write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error);
};
