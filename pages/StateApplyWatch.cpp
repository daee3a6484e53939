#include "pages/StateApplyWatch.h"

StateApplyWatch::StateApplyWatch (juce::AudioProcessorValueTreeState& tree)
    : apvts (tree)
{
    apvts.state.addListener (this);
}

StateApplyWatch::~StateApplyWatch()
{
    apvts.state.removeListener (this);
    cancelPendingUpdate();
}

void StateApplyWatch::valueTreeRedirected (juce::ValueTree&)
{
    applying = true;

    if (! juce::MessageManager::existsAndIsCurrentThread())
        extraTurns = 1;

    triggerAsyncUpdate();
}

void StateApplyWatch::handleAsyncUpdate()
{
    if (extraTurns.load() > 0)
    {
        --extraTurns;
        triggerAsyncUpdate();
        return;
    }

    applying = false;
}
