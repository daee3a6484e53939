#pragma once

#include "pages/Graph.h"

#include <array>
#include <optional>
#include <vector>

/** The response curve: magnitudes (linear, one per bin i at i * rate / (2 * count)) drawn in dB over
    1 Hz ... rate / 2, as a glowing line, with a level range that glides towards +-(largest |dB| + 2)
    and level labels on the left. While the mouse is held on the plot, a dot marks the curve at the
    pressed frequency and that frequency and the curve's level there are written above the plot.
    Every 28 ms the curve is rebuilt from the data source (when anything it is drawn from changed) and,
    when the parent is visible and the picture would differ from the one last asked for, repainted.
    The curve's stroke outlines are kept until the curve changes. Message thread only. */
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

    /** The level, in dB, that the drawn curve shows at a point of the scope given as a fraction of its
        width (between two bins, on the straight line drawn between them; before the first and after the
        last, theirs); none while no curve is drawn. */
    std::optional<float> curveLevelAt (float x) const;

    /** The frequency, in Hz, at a point of the scope given as a fraction of its width (limited to the
        scope): the inverse of the skewed logarithmic axis the curve is drawn on. */
    float frequencyAt (float x) const;

    /** The point of the drawn curve at the mouse's x (limited to the scope); the read-out marks it. */
    juce::Point<float> readOutPoint() const;

    /** The mouse is held on the plot and there is a curve: the read-out is shown. */
    bool isShowingReadOut() const;

    /** The read-out, if shown: a dot on the curve at the mouse's x, and the frequency there and the
        curve's level there above the plot on a dark plate. The EQ page draws it again over the band
        faders. */
    void drawReadOut (juce::Graphics&);

    /** No curve yet (no measurement, or no usable rate): the waiting message is shown instead. */
    bool isWaitingForData() const;

    /** The waiting message, centred in a graph's area on a dark plate. The EQ page draws it again over
        the band faders that stand in front of the graph, at the same place. */
    static void drawWaitingMessage (juce::Graphics&, juce::Rectangle<int> graphArea);

    static inline const juce::String waitingText { "Waiting for input signal..." };
    static constexpr float waitingPlateAlpha = 0.8f;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> upperRange;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowerRange;
    float minFrequency = 1.0f;
    float peakAbsDb = 0.0f;

    /** Increases whenever the curve's path changes. */
    int curveChanges() const noexcept { return curveVersion; }

private:
    static void setTargetIfChanged (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>&, float target);

    /** Everything a paint draws from: equal pictures need no repaint. */
    struct Picture
    {
        int curveVersion = -1;
        float lower = 0.0f;
        float upper = 0.0f;
        bool readOut = false;
        juce::Point<int> mouse;
        juce::Rectangle<int> bounds;

        bool operator== (const Picture&) const noexcept;
        bool operator!= (const Picture& other) const noexcept { return ! operator== (other); }
    };

    /** What the curve was last built from: the same again builds the same curve. */
    struct CurveInputs
    {
        std::vector<double> data;
        float sampleRate = 0.0f;
        float minFrequency = 0.0f;
        double logBase = 0.0;
        double axisSkew = 0.0;
        float lower = 0.0f;
        float upper = 0.0f;
        juce::Rectangle<int> scope;

        bool operator== (const CurveInputs&) const noexcept;
    };

    Picture currentPicture() const;
    void strokeCurve (juce::Graphics&);

    CurveInputs builtFrom;
    int curveVersion = 0;
    /** Per bin, the curve's x (fraction of the scope's width) and level in dB. */
    std::vector<float> curveX, curveDb;
    Picture lastPicture;

    /** The three strokes' outlines for the curve of strokedVersion at strokedScale. */
    std::array<juce::Path, 3> strokeOutlines;
    int strokedVersion = -1;
    float strokedScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRGraph)
};
