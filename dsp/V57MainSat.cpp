/*
 * Sets up and drives a pair of clip-cascade saturators. setAmount splits one amount between them,
 * so the second starts working only once the first is at full volume.
 */
#include "dsp/V57MainSat.h"

V57MainSat::V57MainSat (stk::Stk& sharedContext)
    : context (sharedContext), firstSat (sharedContext), secondSat (sharedContext)
{
}

void V57MainSat::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* sat : { &firstSat, &secondSat })
    {
        sat->prepare (spec.sampleRate);
        sat->setStageType (R_515::clipCascade);
        sat->setDCBlockerCutoff (dcCutoff);
        sat->setVolume (0.0f);
    }
}

void V57MainSat::reset() noexcept
{
    firstSat.reset();
    secondSat.reset();
}

void V57MainSat::setAmount (float a)
{
    firstSat.setVolume (juce::jmin (a, 1.0f));
    // For example, a = 1.5 gives volumes 1 and 0.5, and a = 0.7 gives 0.7 and 0.
    secondSat.setVolume (a > 1.0f ? a - 1.0f : 0.0f);
}
