#pragma once

#include "pages/PathProducer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

/** Drains the processor's output-analysis FIFO every 16 ms into its PathProducer. It draws nothing
    and is never shown: the band bars read its spectrum. While nothing shows the bars (inSight says
    so), a tick transforms nothing and only lets go of the blocks that could no longer reach the
    window, so the first tick in sight transforms the newest audio. Message thread only. */
class SpectAnalyserComponent : public juce::Component,
                               private juce::Timer
{
public:
    static constexpr int intervalMs = 16;

    explicit SpectAnalyserComponent (PluginProcessor& p);
    ~SpectAnalyserComponent() override;

    /** The producer whose spectrum the bars read. */
    PathProducer& getProducer() noexcept { return producer; }
    const PathProducer& getProducer() const noexcept { return producer; }

    /** One drain at the processor's current rate (the timer's work; tests call it directly). */
    void update();

    /** True while the spectrum is in sight (wired by the spectrum view); none: always. */
    std::function<bool()> inSight;

private:
    void timerCallback() override;

    PluginProcessor& processor;
    PathProducer producer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectAnalyserComponent)
};
