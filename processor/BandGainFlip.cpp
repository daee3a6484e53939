#include "processor/BandGainFlip.h"

#include "processor/Globals.h"

BandGainFlip::BandGainFlip (juce::AudioProcessorValueTreeState& parameters, const StateRestoreTracker& restores)
    : apvts (parameters), stateRestores (restores)
{
    apvts.addParameterListener (Globals::pFlipEqBtn, this);
}

BandGainFlip::~BandGainFlip()
{
    apvts.removeParameterListener (Globals::pFlipEqBtn, this);
}

void BandGainFlip::parameterChanged (const juce::String&, float)
{
    if (stateRestores.isSweepingOnThisThread())
        return;

    pendingFlips.fetch_add (1);

    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPending();
}

void BandGainFlip::applyPending()
{
    if (pendingFlips.exchange (0) % 2 == 0)
        return;

    for (const auto& id : Globals::pEqGainArray)
    {
        if (auto* gain = apvts.getParameter (id))
        {
            const auto mirrored = gain->convertTo0to1 (-gain->convertFrom0to1 (gain->getValue()));
            gain->beginChangeGesture();
            gain->setValueNotifyingHost (mirrored);
            gain->endChangeGesture();
        }
    }
}
