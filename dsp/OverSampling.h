#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/Decimator.h"

/** A 2x FIR oversampler (80 taps, cutoff 0.43 times the base rate, Blackman-windowed sinc). The engine
    keeps one prepared as an alternative to JUCE's half-band IIR; the signal path and the reported
    latency use JUCE's. Thread: prepare while no audio runs; process on the processing thread. */
class OverSampling
{
public:
    static constexpr int factor = 2;
    static constexpr unsigned int numTaps = 80;
    static constexpr double cutoffRatio = 0.43;

    OverSampling() = default;
    ~OverSampling();

    /** Designs both filters and sizes the internal buffer for the given block size and channel count, then resets. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears both filters' histories and the internal buffer. */
    void reset() noexcept;

    /** Zero-stuffs and interpolates the block into the internal buffer; returns that block. */
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept;

    /** Filters the internal buffer and decimates it into output. */
    void processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept;

    /** Latency of one up-and-down pass in base-rate samples. */
    double getLatencyInSamples() const noexcept;

private:
    Decimator<double> upFilter, downFilter;
    juce::AudioBuffer<double> buffer;
};
