#pragma once

#include "pages/PathProducer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

/** Drains the processor's output-analysis FIFO every 16 ms into its PathProducer. It draws nothing
    and is never shown: the band bars read its spectrum. While nothing shows the bars (inSight says
    so), a tick transforms nothing and only lets go of the blocks that could no longer reach the
    window, so the first tick in sight transforms the newest audio; out of sight it ticks once a
    second (the FIFO holds 2047 blocks of 512 samples, over 5 s even at 192 kHz), and the view that
    owns it calls cameIntoSight() to tick every 16 ms again. Message thread only. */
class SpectAnalyserComponent : public juce::Component,
                               private juce::Timer
{
public:
    static constexpr int intervalMs = 16;
    static constexpr int outOfSightIntervalMs = 1000;

    explicit SpectAnalyserComponent (PluginProcessor& p);
    ~SpectAnalyserComponent() override;

    /** The producer whose spectrum the bars read. */
    PathProducer& getProducer() noexcept { return producer; }
    const PathProducer& getProducer() const noexcept { return producer; }

    /** One drain at the processor's current rate (the timer's work; tests call it directly). */
    void update();

    /** The timer's work: update() while the spectrum is in sight, otherwise only letting go of the
        blocks that could no longer reach the window. */
    void tick();

    /** True while the spectrum is in sight (wired by the spectrum view); none: always. */
    std::function<bool()> inSight;

    /** Back to a tick every 16 ms (the next one within 16 ms, as before it rested). */
    void cameIntoSight();

    /** The interval the ticks run at now (ms). */
    int getTickIntervalMs() const noexcept { return getTimerInterval(); }

private:
    void timerCallback() override { tick(); }

    PluginProcessor& processor;
    PathProducer producer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectAnalyserComponent)
};
