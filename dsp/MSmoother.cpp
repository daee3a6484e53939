/*
 * Stores the rate and spec and sets k to k0, clamped and rounded to float, times rate / 44100.
 */
#include "dsp/MSmoother.h"

void MSmoother::prepare (double newSampleRate, const juce::dsp::ProcessSpec& newSpec)
{
    sampleRate = newSampleRate;
    spec = newSpec;
    const auto limited = static_cast<float> (juce::jlimit (kMin, kMax, k0));
    k = static_cast<double> (limited) * sampleRate / 44100.0;
}
