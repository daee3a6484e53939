#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/HalfBandOversampler.h"

#include <memory>

/** Gives the part of the signal that the chain does not process (the dry side of the L, R, Mid and
    Side modes) the chain's own phase, so the two parts meet again in step at every frequency.

    The chain's 2x half-band filters are not linear-phase: their delay grows from the whole-sample
    latency at low frequencies to most of a sample more near the top of the band, so a dry part
    delayed by the whole samples alone cancels badly against the processed part. Passing it through
    the same up- and down-sampling filters, with nothing in between, gives it exactly their phase.

    While nothing listens (the Stereo mode), hold records the input instead of filtering it, which
    costs a copy instead of the two filters; the next process first runs the filters over what was
    held, so they come back current. Up to historyLength held samples that gives exactly the samples
    of filters that ran all along; after a longer hold the filters start from rest on the last
    historyLength samples, whose start has decayed below double precision's reach by the block.

    prepare sizes and allocates (message thread); hold and process never allocate (audio thread). The
    block may have at most the prepared channels and samples. */
class DryPathAligner
{
public:
    /** Builds the filters for the channels and the largest block, then clears them. */
    void prepare (int numChannels, int maximumBlockSize);

    /** Clears the filters' state and what was held. */
    void reset() noexcept;

    /** Delays the block in place as the chain's 2x filters do, after catching up with what was held.
        Does nothing before prepare. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** Records the block as input the filters have not run over yet; the block stays as it is. */
    void hold (const juce::AudioBuffer<double>& buffer) noexcept;

    /** Held samples the filters run over exactly when they catch up (at 48 kHz, 43 ms). */
    static constexpr int historyLength = 2048;

private:
    void catchUp() noexcept;

    std::unique_ptr<HalfBandOversampler> filters;
    int preparedChannels = 0;
    int preparedBlockSize = 0;

    juce::AudioBuffer<double> history; // a ring of the last historyLength held samples
    juce::AudioBuffer<double> scratch;
    int historyWrite = 0;
    juce::int64 heldSamples = 0;
};
