#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/StateRestoreTracker.h"

#include <atomic>
#include <thread>
#include <vector>

class SubProcessor;

/** Mirrors every band gain around 0 dB each time Flip Eq changes, whoever changes it: a click on
    the panel, the host's automation, or a host that sets the parameter with no editor open.

    It listens to the Flip Eq parameter only. The listener runs on any thread, the audio thread
    included, so it does no more than atomics allow (no lock, no allocation): it tells the engines,
    which play the gains mirrored from their next block on, so a flip is heard in the block it
    arrives in at any render speed; and it counts the change. The parameters are written on the
    message thread, at once when the change arrives there, otherwise by applyPending() on the
    processor's next timer tick or before the next save, whichever comes first; the engines then
    take the mirrored value as the one they already play. Two changes before that cancel out.

    A change that a whole state brings (host restore, preset, A/B slot, Default preset) is not
    counted: the state carries its own gains, already flipped (StateRestoreTracker's sweep marks the
    thread that applies it). A flip counted before such a state arrives belonged to the state it
    replaces and is dropped (forgetPending). */
class BandGainFlip : private juce::AudioProcessorValueTreeState::Listener
{
public:
    BandGainFlip (juce::AudioProcessorValueTreeState& parameters, const StateRestoreTracker& restores,
                  std::vector<SubProcessor*> enginesToTell);
    ~BandGainFlip() override;

    /** Negates the band gains once when an odd number of flips is pending. The processor calls it
        on its message-thread timer and before a save (on the host's thread, never the audio
        thread), so that a save holds the gains the flip gives. A save waits for a mirroring that
        another thread is carrying out; the message thread leaves it to its next tick. */
    void applyPending();

    /** Drops the flips not yet carried out: a whole state is about to replace the gains they were
        for. Call before the new state reaches the parameters; never on the audio thread. */
    void forgetPending() noexcept;

    /** True while applyPending writes this parameter on the calling thread: the engines are told
        of that write by applyPending itself, with the mirroring it pays. */
    bool isMirroring (const juce::String& parameterID) const noexcept;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void mirrorOnce();

    juce::AudioProcessorValueTreeState& apvts;
    const StateRestoreTracker& stateRestores;
    const std::vector<SubProcessor*> engines;
    std::atomic<int> pendingFlips { 0 };

    std::atomic<std::thread::id> mirroringThread {};
    std::atomic<int> mirroringBand { -1 };
    juce::CriticalSection mirroring;

    JUCE_DECLARE_NON_COPYABLE (BandGainFlip)
};
