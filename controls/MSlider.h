#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The slider of every panel: a juce::Slider with a configurable hit region (so a knob drawn as a circle
    or a fader drawn as a curve takes clicks only on its shape, plus its value box) and a switch for the
    mouse wheel. Owners write the public members after construction. Message thread only.

    Hit-test modes: 1 the rectangle hitRect; 2 the circle, else the value box; 4 the stroked arc, else
    the value box; any other value the whole bounds.
*/
class MSlider : public juce::Slider
{
public:
    MSlider() = default;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override { juce::Slider::paint (g); }

    /** false: wheel gestures over the slider are dropped (neither used nor passed on). */
    bool wheelEnabled = true;

    /** Circle centre as factors of half the width and half the height: (1, 1) is the middle. */
    juce::Point<float> circleCentre { 1.0f, 1.0f };
    /** Circle radius as a factor of the smaller half-size. */
    float circleRadius = 1.0f;
    /** Non-zero: the default arc hugs the right edge; zero: the left edge. */
    float arcRightSide = 0.0f;
    /** Arc thickness as a factor of the width. */
    float arcStrokeWidth = 0.0f;

    int hitTestMode = 0;
    /** Rectangle region as fractions of the width (x, w) and height (y, h). */
    juce::Rectangle<float> hitRect { 0.0f, 0.0f, 1.0f, 1.0f };
    /** Start, first control, second control and end point of the arc as fractions of the width (x) and
        height (y); a negative entry takes its default. */
    std::array<float, 8> arcPoints { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    /** The value box in pixels, recomputed from textBoxArea at every hit test in modes 2 and 4. */
    juce::Rectangle<float> textBoxBounds;
    /** The value box as fractions of the width and height: the lower fifth, 80 % wide, centred. */
    juce::Rectangle<float> textBoxArea { 0.1f, 0.8f, 0.8f, 0.2f };
    /** The arc built by the last mode-4 hit test. */
    juce::Path arcPath;

private:
    bool hitsArc (juce::Point<float>);
    void updateTextBoxBounds();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSlider)
};
