#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Tells whether a parameter tree is in the middle of taking on a whole new state (host restore,
    preset load, A/B switch all replace the tree's state object).

    While the tree sweeps the new values into its parameters, the attachments move the controls and
    their listeners run; rules that react to control changes ask isApplying() to stay out of the way,
    so the state arrives exactly as stored. Applying starts when the state object is replaced (JUCE
    tells this watch before or after the tree's own sweep, depending on its listener order) and ends
    when the message loop next turns, after the sweep's synchronous control updates. For a restore on
    another thread the attachments defer their updates to the message loop; the window then stays open
    for one more turn of the loop, so the deferred updates posted during the sweep arrive inside it.
    Build and query on the message thread. */
class StateApplyWatch : private juce::ValueTree::Listener,
                        private juce::AsyncUpdater
{
public:
    explicit StateApplyWatch (juce::AudioProcessorValueTreeState& tree);
    ~StateApplyWatch() override;

    bool isApplying() const noexcept { return applying.load(); }

private:
    void valueTreeRedirected (juce::ValueTree&) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& apvts;
    std::atomic<bool> applying { false };
    std::atomic<int> extraTurns { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateApplyWatch)
};
