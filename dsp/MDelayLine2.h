#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** An integer delay line of up to one second (capacity = the prepared rate) for channels 0 and 1:
    y(n) = x(n - d). Further channels pass undelayed.

    Thread: prepared and set while no audio runs, processed on the audio thread. */
class MDelayLine2
{
public:
    MDelayLine2() = default;

    /** Sizes (reallocating only on a change of shape) and clears the buffer; keeps the delay. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Empties the line (silence comes out for the next d samples); the delay stays. */
    void reset() noexcept;

    /** Delay in samples for both channels, limited to 0 ... capacity - 1. */
    void setDelay (int delayInSamples) noexcept;

    /** Delays channels 0 and 1 of the buffer in place. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** Feeds channels 0 and 1 of the buffer into the line without reading it out: the line then gives
        what process would have given from then on, at the delay set now (only the samples that delay
        reads are kept). For a stretch whose delayed output nobody hears. */
    void push (const juce::AudioBuffer<double>& buffer) noexcept;

    int getDelay() const noexcept { return static_cast<int> (delaySamples[0]); }

    double sampleRate = 44100.0;
    juce::AudioBuffer<double> delayBuffer;
    std::array<int, 2> writePosition {};
    std::array<int, 2> readPosition {};
    std::array<double, 2> delaySamples {};
    int capacity = 501;
};
