#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/R515.h"

/** A pair of clip-cascade saturators sharing one amount a: the first takes min (a, 1), the second
    what exceeds 1. The owner renders firstSat, then secondSat, per sample. */
class V57MainSat
{
public:
    explicit V57MainSat (stk::Stk& sharedContext);

    /** Both saturators on the clip cascade, DC corners at dcCutoff, both off. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears both saturators' signal history (R_515::reset); the amount stays. */
    void reset() noexcept;

    /** Distributes the pair's amount a over the two saturators. */
    void setAmount (float a);

    /** firstSat then secondSat on one sample of a channel. */
    void renderSample (double& x, int channel) noexcept
    {
        firstSat.renderSample (x, channel);
        secondSat.renderSample (x, channel);
    }

    /** firstSat over the block, then secondSat: the same samples as renderSample per sample. */
    void renderBlock (double* samples, int numSamples, int channel) noexcept
    {
        firstSat.renderBlock (samples, numSamples, channel);
        secondSat.renderBlock (samples, numSamples, channel);
    }

    /** renderBlock of channels 0 and 1: both saturators in one pass where their mixes stand still
        (R_515::renderChain). */
    void renderStereo (double* left, double* right, int numSamples) noexcept
    {
        R_515* const pair[] { &firstSat, &secondSat };
        R_515::renderChain (pair, 2, left, right, numSamples);
    }

    stk::Stk& context;
    float dcCutoff = 15.0f;
    R_515 firstSat;
    R_515 secondSat;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V57MainSat)
};
