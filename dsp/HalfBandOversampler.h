#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

/** One 2x half-band polyphase IIR stage at maximum quality, without integer-latency compensation:
    the same filters as juce::dsp::Oversampling<double> (filterHalfBandPolyphaseIIR, one stage,
    maximum quality, no integer latency) with the same coefficients and the same operations in the
    same order on every sample, so its samples are bit-identical to JUCE's. Two channels run side
    by side in one vector, with AVX both filter paths too (each lane repeats the scalar operations
    exactly); the filter states stay in registers for the whole block.

    The interface mirrors the parts of JUCE's class the engine uses. Thread: construct and
    initProcessing while no audio runs; process and reset on the processing thread. */
class HalfBandOversampler
{
public:
    /** Which form runs: automatic puts both filter paths of both channels in one AVX vector where the
        processor has AVX; sse2 (for processors without it, and for tests on any machine) runs the
        two channels side by side, one path after the other. Both give the same samples. */
    enum class Form
    {
        automatic,
        sse2
    };

    /** Designs the filters for numChannels channels (at least one). */
    explicit HalfBandOversampler (size_t numChannels, Form form = Form::automatic);

    /** Allocates the working buffer for blocks of up to maximumNumberOfSamplesBeforeOversampling
        and clears the state. Before it, processing does nothing. */
    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);

    /** Clears the filter states. */
    void reset() noexcept;

    /** Interpolates the block's channels into the internal buffer; returns its first 2 n samples
        (all channels the oversampler was built with), or an empty block before initProcessing. */
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& inputBlock) noexcept;

    /** Filters the internal buffer and decimates it into the block's channels. */
    void processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept;

    /** Latency of one up-and-down pass in base-rate samples (JUCE's figure). */
    double getLatencyInSamples() const noexcept { return latency; }

private:
    /** Copies a channel's states into the spare slot and gives its index, for a second lane of its own. */
    int spareLane (std::vector<double>& states, int stages, int channel) noexcept;

    int numChannels = 1;
    bool useAvx = false;
    bool ready = false;
    double latency = 0.0;
    std::vector<double> coefficientsUp, coefficientsDown;
    std::vector<double> stateUp, stateDown; // numChannels x number of coefficients
    std::vector<double> delayDown;          // one per channel
    juce::AudioBuffer<double> buffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfBandOversampler)
};
