/*
 * Prepares, clears and sets the voicing stage's DGSoul and V57MainSat pair. update sends one
 * control value, chosen by circuit, to the member it concerns.
 */
#include "dsp/Voicing.h"

Voicing::Voicing (stk::Stk& sharedContext)
    : context (sharedContext), soul (sharedContext), mainSat (sharedContext)
{
}

void Voicing::prepare (const juce::dsp::ProcessSpec& spec, float controlMin)
{
    soul.prepare (spec, controlMin);
    soul.lightMode = true;
    mainSat.prepare (spec);

    // This must run after mainSat.prepare, which sets the pair's corners to dcCutoff. Here all
    // four saturators are moved to 25 Hz.
    for (auto* sat : { &soul.satA, &soul.satB, &mainSat.firstSat, &mainSat.secondSat })
        sat->setDCBlockerCutoff (25.0f);
}

void Voicing::reset() noexcept
{
    soul.reset();
    mainSat.reset();
}

void Voicing::update (Globals::Circuits which, float a)
{
    switch (which)
    {
        case Globals::Soul:
            soul.update (a);
            break;
        case Globals::MainSat:
            mainSat.setAmount (a);
            // Kept here because V57MainSat stores no copy of the amount.
            satAmount = a;
            break;
        case Globals::Flow:
            break;
    }
}
