#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One spectrum bar behind a band fader: every 60 ms it reads its level (0 ... 1) from its source,
    jumps up to a higher level at once and falls towards a lower one over 6615 smoother steps
    (1000 steps per tick), and draws frame round(27 * level) of its 28-frame strip. A tick repaints the
    bar (its own rectangle) only when the frame it selects differs from the one last drawn or asked
    for; a bar that has been painted at 0 is not repainted until the tick after it has left 0. Clicks
    pass through to what lies beneath. Message thread only. */
class EQBarMeter : public juce::Component,
                   public juce::MultiTimer
{
public:
    static constexpr int timerId = 0;
    static constexpr int intervalMs = 60;
    static constexpr int stepsToTarget = 6615;
    static constexpr int stepsPerTick = 1000;
    static constexpr int frameCount = 28;

    /** The bar of band type (1 ... 10) with its embedded strip. */
    EQBarMeter (std::function<float()>&& source, int type);

    /** The same with the strip given (tests); an invalid strip draws nothing. */
    EQBarMeter (std::function<float()>&& source, juce::Image strip);

    ~EQBarMeter() override;

    void paint (juce::Graphics&) override;
    void timerCallback (int timerID) override;

    /** The strip frame the current level selects. */
    int currentFrame() const noexcept;

    std::function<float()> levelSource;
    const float numFrames = (float) frameCount;
    juce::Array<juce::Image> barFrames;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> barLevel;
    int lastWasZero = 0;

    /** Repaints asked for by the timer (tests count them). */
    int repaintRequests = 0;

private:
    /** The frame last drawn or asked for (-1: none yet). */
    int shownFrame = -1;

    void cutStrip (const juce::Image& strip);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBarMeter)
};
