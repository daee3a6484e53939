#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A plot of one value per frequency bin over a logarithmic, skewed frequency axis: the axis settings,
    the data source, the curve and the mouse state that a concrete graph draws with. A press inside the
    plotting area (scopeRect) starts a read-out that follows the mouse until release; nothing here
    repaints, the concrete graph's timer does. Message thread only. */
class Graph : public juce::Component
{
public:
    /** The shared curve colour of the graphs. */
    static constexpr juce::uint32 curve1Colour = 0xff04c5ed;

    Graph() = default;
    ~Graph() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Rebuilds curvePath from the data source. */
    virtual void updateCalculation() = 0;
    /** Draws the level labels with the origin at the scope's top-left corner. */
    virtual void drawYAxisGuides (juce::Graphics&) = 0;
    /** The read-out for a point of the scope given as fractions of its width and height. */
    virtual juce::String getPopupTextForNormalizedScopePosition (float x, float y) = 0;

    double logBase = 10.0;
    double axisSkew = 1.5;
    juce::Rectangle<int> scopeRect;
    std::function<std::vector<double>()> dataSource;
    juce::Colour curveColour { curve1Colour };
    juce::Path curvePath;
    bool mouseIsDown = false;
    juce::Point<int> mousePosition;
    float graphSampleRate = 44100.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Graph)
};
