#pragma once

#include "dsp/DGSoul.h"
#include "dsp/V57MainSat.h"
#include "processor/Globals.h"

#include <algorithm>

/** The parallel saturation path: a heavy-curve DGSoul held at control value 0, two cross-fed saturator
    chains (driven minus reference) and a V57MainSat pair. The chain renders the members itself. */
class SubFlow
{
public:
    explicit SubFlow (stk::Stk& sharedContext);

    /** DGSoul with controlMin, heavy curve; the pair; the cross saturators (first pair clip, second pair
        sine stage) off; every DC corner at 25 Hz. */
    void prepare (const juce::dsp::ProcessSpec& spec, float controlMin);

    /** Clears the signal history of every saturator of the path; the settings stay. */
    void reset() noexcept;

    /** Every saturator of the path at rest (R_515::rest): what the path holds after a long silence. */
    void rest() noexcept;

    /** Soul: the DGSoul at control value 0 (a unused); Flow: the four cross amounts for flow position a
        (0..100); MainSat: the pair's amount. */
    void update (Globals::Circuits which, float a);

    /** One sample of the cross stage: x + driven - reference. */
    void renderCrossSample (double& x, int channel) noexcept
    {
        auto driven = x;
        drivenFirst.renderSample (driven, channel);
        drivenSecond.renderSample (driven, channel);

        auto reference = x;
        referenceFirst.renderSample (reference, channel);
        referenceSecond.renderSample (reference, channel);

        x = x + driven - reference;
    }

    /** The cross stage over a block of one channel, with two scratch arrays of at least n samples:
        exactly renderCrossSample per sample, each saturator running the whole block in turn. */
    void renderCrossBlock (double* samples, double* driven, double* reference, int numSamples, int channel) noexcept
    {
        std::copy (samples, samples + numSamples, driven);
        std::copy (samples, samples + numSamples, reference);
        drivenFirst.renderBlock (driven, numSamples, channel);
        drivenSecond.renderBlock (driven, numSamples, channel);
        referenceFirst.renderBlock (reference, numSamples, channel);
        referenceSecond.renderBlock (reference, numSamples, channel);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = samples[i] + driven[i] - reference[i];
    }

    /** renderCrossBlock of channels 0 and 1, each saturator rendering both at once; four scratch arrays
        of at least n samples (driven and reference, left and right). */
    void renderCrossStereo (double* left, double* right, double* const* scratch, int numSamples) noexcept
    {
        double* const channels[2] { left, right };
        double* const driven[2] { scratch[0], scratch[1] };
        double* const reference[2] { scratch[2], scratch[3] };

        for (int c = 0; c < 2; ++c)
        {
            std::copy (channels[c], channels[c] + numSamples, driven[c]);
            std::copy (channels[c], channels[c] + numSamples, reference[c]);
        }

        drivenFirst.renderStereo (driven[0], driven[1], numSamples);
        drivenSecond.renderStereo (driven[0], driven[1], numSamples);
        referenceFirst.renderStereo (reference[0], reference[1], numSamples);
        referenceSecond.renderStereo (reference[0], reference[1], numSamples);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                channels[c][i] = channels[c][i] + driven[c][i] - reference[c][i];
    }

    stk::Stk& context;
    DGSoul soul;
    V57MainSat mainSat;
    stk::Stk& crossContext;
    R_515 referenceFirst;
    R_515 drivenFirst;
    R_515 referenceSecond;
    R_515 drivenSecond;
    float amount = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubFlow)
};
