#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A film-strip indicator that follows a value of 0 ... 1: every 60 ms it polls its source and
    repaints only when the value changed; it draws frame round(157 * value) of its 158-frame strip and
    nothing for a value outside 0 ... 1. Clicks pass through it to what lies behind. Message thread only. */
class ExtraComponent : public juce::Component,
                       public juce::MultiTimer
{
public:
    enum ComponentTypes
    {
        ValueIndicator = 4 ///< follows valueSource
    };

    static constexpr int timerId = 0;
    static constexpr int intervalMs = 60;
    static constexpr int stripFrames = 158;

    /** The indicator with the embedded gauge strip. */
    ExtraComponent (ComponentTypes kind, std::function<float()>&& valueSource);

    /** The same with the strip given (tests); an invalid strip draws nothing. */
    ExtraComponent (ComponentTypes kind, std::function<float()>&& valueSource, juce::Image strip);

    ~ExtraComponent() override;

    void paint (juce::Graphics&) override;
    void timerCallback (int timerID) override;

    /** The frame the current value selects (may lie outside the strip). */
    int currentFrame() const noexcept;

    std::function<float()> valueSource;
    const float frameCount = (float) stripFrames;
    juce::Array<juce::Image> indicatorFrames;
    float indicatorValue = 0.0f;
    const ComponentTypes kind;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtraComponent)
};
