#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Calls cameIntoSight when the watched component starts showing: it, or one of its parents, was
    made visible, or it joined a window. JUCE's ComponentMovementWatcher follows the whole parent
    chain, so a timer that rests while its view is out of sight can be woken without polling.
    Message thread only. */
class SightWatcher : private juce::ComponentMovementWatcher
{
public:
    SightWatcher (juce::Component& watched, std::function<void()> onCameIntoSight);

    std::function<void()> cameIntoSight;

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

    juce::Component& component;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SightWatcher)
};
