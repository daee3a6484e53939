/*
 * Builds and drives the parallel saturation path. Every member shares one stk context; prepare
 * sets stage types, volumes and DC corners, reset and rest reach the saturators, and update routes
 * one control value to the DGSoul, the four cross saturators or the main pair.
 */
#include "dsp/SubFlow.h"

SubFlow::SubFlow (stk::Stk& sharedContext)
    : context (sharedContext),
      soul (sharedContext),
      mainSat (sharedContext),
      crossContext (sharedContext),
      referenceFirst (sharedContext),
      drivenFirst (sharedContext),
      referenceSecond (sharedContext),
      drivenSecond (sharedContext)
{
}

void SubFlow::prepare (const juce::dsp::ProcessSpec& spec, float controlMin)
{
    soul.prepare (spec, controlMin);
    soul.lightMode = false;
    mainSat.prepare (spec);

    for (auto* sat : { &referenceFirst, &drivenFirst, &referenceSecond, &drivenSecond })
        sat->prepare (spec.sampleRate);

    referenceFirst.setStageType (R_515::clipCascade);
    drivenFirst.setStageType (R_515::clipCascade);
    referenceSecond.setStageType (R_515::stageCascade);
    drivenSecond.setStageType (R_515::stageCascade);

    // The cross saturators stay off until the first Flow update sets their volumes.
    for (auto* sat : { &referenceFirst, &drivenFirst, &referenceSecond, &drivenSecond })
        sat->setVolume (0.0f);

    for (auto* sat : { &soul.satA, &soul.satB, &referenceFirst, &drivenFirst, &referenceSecond, &drivenSecond,
                       &mainSat.firstSat, &mainSat.secondSat })
        sat->setDCBlockerCutoff (25.0f);
}

void SubFlow::reset() noexcept
{
    soul.reset();
    mainSat.reset();

    for (auto* sat : { &referenceFirst, &drivenFirst, &referenceSecond, &drivenSecond })
        sat->reset();
}

void SubFlow::rest() noexcept
{
    for (auto* sat : { &soul.satA, &soul.satB, &referenceFirst, &drivenFirst, &referenceSecond, &drivenSecond,
                       &mainSat.firstSat, &mainSat.secondSat })
        sat->rest();
}

void SubFlow::update (Globals::Circuits which, float a)
{
    switch (which)
    {
        case Globals::Soul:
            soul.update (0.0f);
            break;

        case Globals::Flow:
        {
            // The cross volumes come from the DGSoul's satA and satB, so a Soul update must come
            // before Flow for a new voicing to reach them.
            const auto vA = soul.satA.volume;
            const auto vB = soul.satB.volume;
            referenceFirst.setVolume (vB);
            referenceSecond.setVolume (vA);
            // Driven adds 0.1342 * a / 100 to its reference: a = 50 adds 0.0671, a = 0 gives it
            // the reference's volume. satB feeds the first pair, satA the second.
            drivenFirst.setVolume (vB + ((vB + 0.1342f) - vB) * a / 100.0f);
            drivenSecond.setVolume (vA + ((vA + 0.1342f) - vA) * a / 100.0f);
            break;
        }

        case Globals::MainSat:
            mainSat.setAmount (a);
            // processFlow rests the path instead of running it while this stays 0.
            amount = a;
            break;
    }
}
