#include "processor/BandGainFlip.h"

#include "dsp/SubProcessor.h"
#include "processor/Globals.h"

BandGainFlip::BandGainFlip (juce::AudioProcessorValueTreeState& parameters, const StateRestoreTracker& restores,
                            std::vector<SubProcessor*> enginesToTell)
    : apvts (parameters), stateRestores (restores), engines (std::move (enginesToTell))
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

    // The engines first: the block after this call already plays the mirrored gains.
    for (auto* engine : engines)
        engine->flipBandGains();

    pendingFlips.fetch_add (1);

    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPending();
}

void BandGainFlip::forgetPending() noexcept
{
    pendingFlips.store (0);

    for (auto* engine : engines)
        engine->forgetBandGainFlips();
}

bool BandGainFlip::isMirroring (const juce::String& parameterID) const noexcept
{
    if (mirroringThread.load() != std::this_thread::get_id())
        return false;

    const auto band = mirroringBand.load();
    return juce::isPositiveAndBelow (band, Globals::numBands) && parameterID == Globals::pEqGainArray[band];
}

void BandGainFlip::applyPending()
{
    // One thread mirrors at a time (the engines learn which write is the mirroring by its thread).
    // The message thread never waits: what it leaves pending now, its next tick carries out.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const juce::ScopedTryLock guard (mirroring);

        if (guard.isLocked())
            mirrorOnce();
    }
    else
    {
        const juce::ScopedLock guard (mirroring);
        mirrorOnce();
    }
}

void BandGainFlip::mirrorOnce()
{
    if (pendingFlips.exchange (0) % 2 == 0)
        return;

    for (int band = 0; band < Globals::numBands; ++band)
    {
        const auto& id = Globals::pEqGainArray[band];
        auto* gain = apvts.getParameter (id);
        auto* held = apvts.getRawParameterValue (id);

        if (gain == nullptr || held == nullptr)
            continue;

        // The engines already play the mirrored value; the processor does not forward this write
        // to them (isMirroring), they take it below together with the end of the mirroring owed,
        // so no block hears the new value still mirrored. Also when the value does not change
        // (0 dB), the mirroring is paid.
        const auto mirrored = gain->convertTo0to1 (-gain->convertFrom0to1 (gain->getValue()));
        mirroringBand.store (band);
        mirroringThread.store (std::this_thread::get_id());
        gain->beginChangeGesture();
        gain->setValueNotifyingHost (mirrored);
        gain->endChangeGesture();
        mirroringThread.store (std::thread::id());
        mirroringBand.store (-1);

        for (auto* engine : engines)
            engine->storeMirroredBandGain (band, held->load());
    }
}
