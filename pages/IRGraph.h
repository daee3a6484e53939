#pragma once

#include "pages/Graph.h"

#include <vector>

/** The response curve: magnitudes (linear, one per bin i at i * rate / (2 * count)) drawn in dB over
    1 Hz ... rate / 2, as a glowing line, with a level range that glides towards +-(largest |dB| + 2)
    and level labels on both sides. While the mouse is held on the plot, a dot marks the nearest curve
    point and its frequency and level are written above the plot. Every 28 ms the curve is rebuilt and,
    when the parent is visible, repainted. Message thread only. */
class IRGraph : public Graph,
                public juce::Timer,
                public juce::Button::Listener
{
public:
    static constexpr int intervalMs = 28;
    static constexpr int rangeSteps = 100;
    static constexpr int rangeStepsPerUpdate = 20;
    static constexpr float startRangeDb = 3.0f;
    static constexpr float rangeMarginDb = 2.0f;
    static constexpr float floorDb = -100.0f;

    IRGraph();
    ~IRGraph() override;

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override {}

    void updateCalculation() override;
    void drawYAxisGuides (juce::Graphics&) override;
    juce::String getPopupTextForNormalizedScopePosition (float x, float y) override;

    /** One level label of the axis guides: its text and the top of its row, in scope coordinates. */
    struct AxisLabel
    {
        juce::String text;
        int row = 0;
    };

    /** The six level labels (bottom, thirds, top) for a scope of scopeHeight pixels, from the current
        range; none while the range is empty. */
    std::vector<AxisLabel> axisLabels (float scopeHeight) const;

    /** The mouse is held on the plot and there is a curve: the read-out is shown. */
    bool isShowingReadOut() const;

    /** The read-out, if shown: a dot on the curve point nearest the mouse, and its frequency and level
        above the plot on a dark plate. The EQ page draws it again over the band faders. */
    void drawReadOut (juce::Graphics&);

    /** No curve yet (no measurement, or no usable rate): the waiting message is shown instead. */
    bool isWaitingForData() const;

    /** The waiting message, centred in a graph's area on a dark plate. The EQ page draws it again over
        the band faders that stand in front of the graph, at the same place. */
    static void drawWaitingMessage (juce::Graphics&, juce::Rectangle<int> graphArea);

    static inline const juce::String waitingText { "Waiting for input signal..." };
    static constexpr float waitingPlateAlpha = 0.8f;

    /** The curve point nearest to p (the path flattened at tolerance 0.6). */
    juce::Point<float> nearestCurvePoint (juce::Point<float> p) const;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> upperRange;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowerRange;
    float minFrequency = 1.0f;
    float peakAbsDb = 0.0f;

private:
    static void setTargetIfChanged (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>&, float target);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRGraph)
};
