#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/SMACore.h"

#include <array>

/** A second-order IIR with two independently designed sections: section 0 filters channel 0, section 1
    channel 1, so the two channels of a band can run with slightly different Q. Owners write frequency,
    q and gain (Hz, Q, linear amplitude) and call updateCoefficients(); the sections glide to the new
    design (smacore::Filter). Further channels are left alone.

    Thread: designs and processing run on the thread that processes the owning engine. */
class MSIIR
{
public:
    enum FilterType
    {
        lowPass = 1,
        highPass = 3,
        peak = 4,
        bandPass = 5,
        lowShelf = 7,
        highShelf = 8
    };

    MSIIR (FilterType filterType, int bandIndex);
    ~MSIIR();

    /** Stores the rate, block size and channel count, prepares both sections, designs and clears the states. */
    void prepare (juce::dsp::ProcessSpec newSpec);

    /** Zeroes both sections' states (smacore::Filter::reset); designs and coefficient glides stay. */
    void reset() noexcept;

    /** Designs both sections from frequency, q, gain, type and the prepared rate. */
    void updateCoefficients();

    /** Designs one section's raw (b0, b1, b2, a0, a1, a2); false for a type without design. */
    static bool designRaw (int filterType, double sampleRate, float frequencyHz, float quality, float linearGain,
                           double* raw) noexcept;

    void process (juce::AudioBuffer<double>& buffer) noexcept;
    void process (juce::dsp::AudioBlock<double>& block) noexcept;

    bool bypassed = false;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 1 };
    float frequency[2] { 100.0f, 100.0f };
    float q[2] { 0.707f, 0.707f };
    float gain[2] { 1.0f, 1.0f };
    FilterType type;
    std::array<smacore::Filter, 2> filters;
    int index;

    /** Filters channel 0 with section 0 and channel 1 with section 1 in one pass, both sections'
        coefficient glides computed side by side. Gives exactly the samples, glide values and states
        that two per-channel passes give; used when both sections are second order and not bypassed.
        Returns false (and does nothing) otherwise. */
    bool processStereo (double* channel0, double* channel1, int numSamples) noexcept;

private:
    void processChannel (int section, double* samples, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSIIR)
};
