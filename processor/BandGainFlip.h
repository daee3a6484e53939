#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/StateRestoreTracker.h"

#include <atomic>

/** Mirrors the ten band gains around 0 dB each time Flip Eq changes, whoever changes it: a click on
    the panel, the host's automation, or a host that sets the parameter with no editor open.

    It listens to the Flip Eq parameter only. The listener runs on any thread, the audio thread
    included, so it just counts the change (no lock, no allocation); the gains are written on the
    message thread, at once when the change arrives there, otherwise by applyPending() on the
    processor's next timer tick or before the next save, whichever comes first. Two changes before
    that cancel out. A change that a whole state
    brings (host restore, preset, A/B slot, Default preset) is not counted: the state carries its own
    gains, already flipped (StateRestoreTracker's sweep marks the thread that applies it). */
class BandGainFlip : private juce::AudioProcessorValueTreeState::Listener
{
public:
    BandGainFlip (juce::AudioProcessorValueTreeState& parameters, const StateRestoreTracker& restores);
    ~BandGainFlip() override;

    /** Negates the band gains once when an odd number of flips is pending. The processor calls it
        on its message-thread timer and before a save (on the host's thread, never the audio
        thread), so that a save holds the gains the flip gives. */
    void applyPending();

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState& apvts;
    const StateRestoreTracker& stateRestores;
    std::atomic<int> pendingFlips { 0 };

    JUCE_DECLARE_NON_COPYABLE (BandGainFlip)
};
