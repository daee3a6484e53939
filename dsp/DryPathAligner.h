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

    prepare sizes and allocates (message thread); process never allocates (audio thread). The
    block may have at most the prepared channels and samples. */
class DryPathAligner
{
public:
    /** Builds the filters for the channels and the largest block, then clears them. */
    void prepare (int numChannels, int maximumBlockSize);

    /** Clears the filters' state. */
    void reset() noexcept;

    /** Delays the block in place as the chain's 2x filters do. Does nothing before prepare. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

private:
    std::unique_ptr<HalfBandOversampler> filters;
    int preparedChannels = 0;
    int preparedBlockSize = 0;
};
