/*
 * Exercises the custom hit testing of MSlider and MToggleButton through their public hitTestMode
 * field. Mode 1 tests a rectangle given as fractions of the size, mode 2 tests a circle, and mode
 * 4 tests a stroked arc. Any other value takes every point. For the slider, modes 2 and 4 also
 * take its value box. expectHits runs a list of named points through hitTest and reports each
 * failure by name and point. The last two tests drive real mouse events through a TestWindow to
 * show that the wheel switch and the hit region decide which component receives input.
 */
#include "ControlTestSupport.h"

#include "controls/MSlider.h"
#include "controls/MToggleButton.h"

using namespace skyloop::test;

namespace
{
struct HitCase
{
    const char* what;
    juce::Point<int> point;
    bool hits;
};

template <typename Control>
void expectHits (Control& control, std::initializer_list<HitCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " at " + c.point.toString());
        EXPECT_EQ (control.hitTest (c.point.x, c.point.y), c.hits);
    }
}
} // namespace

TEST (HitRegions, UndefinedModesHitEverywhere)
{
    // Modes 0, 3 and 5 lie between the defined modes, and -1 and 99 lie outside them; all must
    // take every point, the far corner included.
    for (const auto mode : { 0, 3, 5, -1, 99 })
    {
        SCOPED_TRACE (mode);
        MSlider slider;
        MToggleButton button;
        slider.setSize (100, 50);
        button.setSize (100, 50);
        slider.hitTestMode = button.hitTestMode = mode;
        expectHits (slider, { { "corner", { 0, 0 }, true }, { "far corner", { 99, 49 }, true } });
        expectHits (button, { { "corner", { 0, 0 }, true }, { "far corner", { 99, 49 }, true } });
    }
}

TEST (HitRegions, RectangleModeIsHalfOpen)
{
    MSlider slider;
    MToggleButton button;
    slider.setSize (100, 40);
    button.setSize (100, 40);
    slider.hitTestMode = button.hitTestMode = 1;

    // Before hitRect is written, the rectangle covers the whole control.
    expectHits (slider, { { "constructed rectangle, top-left", { 0, 0 }, true },
                          { "constructed rectangle, bottom-right", { 99, 39 }, true } });

    // hitRect holds x, y, width and height as fractions: on a 100-wide control this spans x 25 to
    // 75, and 25 and 74 hit while 24 and 75 miss, so the right edge is excluded.
    slider.hitRect = button.hitRect = { 0.25f, 0.0f, 0.5f, 1.0f };
    // Calling through juce::Component* reaches the overrides through the virtual hitTest, as the
    // window does.
    for (auto* control : { static_cast<juce::Component*> (&slider), static_cast<juce::Component*> (&button) })
    {
        SCOPED_TRACE (control == &slider ? "slider" : "button");
        EXPECT_FALSE (control->hitTest (24, 10));
        EXPECT_TRUE (control->hitTest (25, 10));
        EXPECT_TRUE (control->hitTest (74, 10));
        EXPECT_FALSE (control->hitTest (75, 10));
    }
}

TEST (HitRegions, BandSwitchCircleIncludesItsBoundary)
{
    MToggleButton button;
    button.setSize (40, 20);
    button.hitTestMode = 2;
    // Centre fractions scale half the width and half the height, and the radius scales half the
    // smaller side: 1 × 20 and 1 × 10 give (20, 10), and 0.75 × 10 gives 7.5 px.
    button.circleCentre = { 1.0f, 1.0f };
    button.circleRadius = 0.75f; // 7.5 px around (20, 10)

    // x = 27 is 7 px from the centre and x = 28 is 8 px, so the 7.5 px radius falls between them;
    // 13 and 12 do the same on the left.
    expectHits (button, { { "inside", { 27, 10 }, true },
                          { "just outside", { 28, 10 }, false },
                          { "left inside", { 13, 10 }, true },
                          { "left outside", { 12, 10 }, false },
                          { "corner", { 0, 0 }, false } });

    button.setSize (40, 16);
    button.circleRadius = 0.5f; // exactly 4 px around (20, 8)
    // Points exactly 4 px from (20, 8) must hit, so the test is distance ≤ radius, not strictly
    // less.
    expectHits (button, { { "on the circle", { 24, 8 }, true }, { "on the circle, vertically", { 20, 12 }, true } });
}

TEST (HitRegions, SliderCircleAlsoTakesItsValueBox)
{
    MSlider slider;
    slider.setSize (100, 100);
    slider.hitTestMode = 2;
    slider.circleCentre = { 1.0f, 0.8f };
    slider.circleRadius = 0.6f; // 30 px around (50, 40)

    // The value box spans x 10 to 90 and y 80 to 100: its left edge and bottom row hit but x = 90
    // does not, the same half-open rule as the rectangle mode.
    expectHits (slider, { { "circle", { 50, 40 }, true },
                          { "outside circle and box", { 95, 5 }, false },
                          { "value box left edge", { 10, 80 }, true },
                          { "left of the value box", { 9, 90 }, false },
                          { "value box right edge excluded", { 90, 90 }, false },
                          { "value box bottom row", { 89, 99 }, true } });
    EXPECT_EQ (slider.textBoxBounds, juce::Rectangle<float> (10.0f, 80.0f, 80.0f, 20.0f));
}

TEST (HitRegions, UnwrittenCircleFieldsStartNeutral)
{
    // A control switched to the circle mode before its owner writes the circle gets the inscribed circle.
    MToggleButton button;
    button.setSize (40, 40);
    button.hitTestMode = 2;
    // With no circle written, the centre is the middle of the control and the radius is half the
    // smaller side, so (20, 0) on the top edge hits and (1, 1) near the corner misses.
    expectHits (button, { { "centre", { 20, 20 }, true }, { "corner", { 1, 1 }, false }, { "edge", { 20, 0 }, true } });

    MSlider slider;
    slider.setSize (40, 40);
    slider.hitTestMode = 4; // an arc of no width: only the value box
    expectHits (slider, { { "value box", { 20, 35 }, true }, { "arc corner", { 0, 0 }, false } });
}

TEST (HitRegions, ArcFollowsItsDefaultsAndOwnPoints)
{
    MSlider slider;
    slider.setSize (100, 200);
    slider.hitTestMode = 4;
    slider.arcStrokeWidth = 0.1f; // 10 px thick
    // Clearing textBoxArea removes the value box, so only the arc decides the hits below.
    slider.textBoxArea = {};
    slider.arcPoints.fill (-1.0f);

    // Left-side default: from the top-left to the bottom-left corner, 0.6 · W out at y ≈ 0.425 · H.
    slider.arcRightSide = 0.0f;
    // At y = 85 the left-side bulge lies near x = 60 (0.6 × 100), so the 10 px stroke takes 58 but
    // not 40 or 70.
    expectHits (slider, { { "bulge", { 58, 85 }, true },
                          { "inside the curve", { 40, 85 }, false },
                          { "beyond the bulge", { 70, 85 }, false } });

    // Right side: the mirror, reaching x ≈ 0.3775 · W.
    slider.arcRightSide = 1.0f;
    expectHits (slider, { { "bulge", { 39, 85 }, true }, { "left-side bulge", { 58, 85 }, false } });

    // A zero entry means 0: the start point moves to x = 0 on the right-side arc.
    slider.arcPoints[0] = 0.0f;
    // (2, 2) lies within the 10 px stroke only if the curve now starts at the top-left corner.
    expectHits (slider, { { "new start", { 2, 2 }, true } });

    // A negative first control x on a left-side arc takes its default 0.8 · W.
    slider.arcRightSide = 0.0f;
    slider.arcPoints.fill (-1.0f);
    slider.arcPoints[2] = -1.0f;
    juce::Path reference;
    reference.startNewSubPath (0.0f, 0.0f);
    // The reference runs from (0, 0) through control points (80, 40) and (80, 120) to (0, 200),
    // with 80 being 0.8 × W; only the bounds are compared, so the two paths need only share their
    // extent.
    reference.cubicTo (80.0f, 40.0f, 80.0f, 120.0f, 0.0f, 200.0f);
    // Calling hitTest first brings arcPath up to date with the fields set above before its bounds
    // are read.
    slider.hitTest (0, 0);
    EXPECT_EQ (slider.arcPath.getBounds(), reference.getBounds());
}

TEST (HitRegions, ArcModeAlsoTakesTheValueBox)
{
    MSlider slider;
    slider.setSize (100, 100);
    slider.hitTestMode = 4;
    slider.arcStrokeWidth = 0.05f;
    slider.arcPoints.fill (-1.0f);
    // With the default arc points and a 5 px stroke, the middle of the control is off the arc,
    // while (50, 90) lies in the value box.
    expectHits (slider, { { "value box", { 50, 90 }, true }, { "empty middle", { 50, 40 }, false } });
}

//==============================================================================
TEST (MSliderWheel, SwitchedOffWheelMovesNeitherTheSliderNorItsParent)
{
    TestWindow window;
    MouseDriver mouse (window);

    // Counts wheel events that reach the parent, so a wheel the slider swallows can be told apart
    // from one passed up.
    struct ScrollCatcher : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;

    MSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 10.0);
    slider.setValue (5.0, juce::dontSendNotification);
    window.addAndMakeVisible (parent);
    parent.setBounds (0, 0, 200, 200);
    parent.addAndMakeVisible (slider);
    slider.setBounds (50, 50, 80, 80);

    // With the wheel switched off, the event must neither move the value nor travel up to the
    // parent.
    slider.wheelEnabled = false;
    mouse.move (slider, { 40, 40 });
    mouse.wheel (slider, { 40, 40 }, 0.5f);
    EXPECT_EQ (slider.getValue(), 5.0);
    EXPECT_EQ (parent.wheels, 0);

    slider.wheelEnabled = true;
    mouse.wheel (slider, { 40, 40 }, 0.5f);
    // Switched back on, the same wheel moves the value, which shows that the first wheel did reach
    // the slider.
    EXPECT_NE (slider.getValue(), 5.0);
}

TEST (MSliderWheel, HitRegionDecidesWhichControlTakesAClick)
{
    TestWindow window;
    MouseDriver mouse (window);
    MToggleButton behind, front;
    window.addAndMakeVisible (behind);
    window.addAndMakeVisible (front);
    behind.setBounds (10, 10, 40, 20);
    front.setBounds (10, 10, 40, 20);
    front.hitTestMode = 2;
    front.circleRadius = 0.75f;

    // (2, 2) is outside the 7.5 px circle around the default centre (20, 10), so the front button
    // rejects it and the button behind, at the same bounds, takes the click.
    mouse.click (front, { 2, 2 }); // outside the circle: falls through
    EXPECT_FALSE (front.getToggleState());
    EXPECT_TRUE (behind.getToggleState());

    mouse.click (front, { 20, 10 }); // on the circle
    EXPECT_TRUE (front.getToggleState());
}
