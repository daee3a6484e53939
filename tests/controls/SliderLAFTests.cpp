/*
 * Exercises SliderLAF, the look-and-feel that draws a slider from film-strip artwork and drives
 * its value box, by rendering a real MSlider and reading pixels back. SliderHarness mounts the
 * slider in a 931 px TestWindow and places it with ControlPlacement::place, as the slider's owner
 * would. pixelAt renders the slider, and frameAt turns the colour it reads into the frame index
 * that makeStrip painted. Each test sets the range and value, then calls paint() before it
 * inspects anything. Mouse gestures go through MouseDriver, and each fade timer is stepped by
 * calling timerCallback directly, one call per tick.
 */
#include "ControlTestSupport.h"

#include "controls/ControlPlacement.h"
#include "controls/MSlider.h"
#include "controls/SliderLAF.h"

using namespace skyloop::test;
using LAFs::SliderLAF;

namespace
{
// Magenta is an exact colour, so a read pixel that equals it proves the pressed overlay was drawn
// on top.
const auto overlayColour = juce::Colours::magenta;
// The upper and lower panel-switch strips number their frames from different starts (0 and 10). A
// frame index read back therefore tells which strip was drawn as well as which frame.
constexpr int upperFirstFrame = 0;
constexpr int lowerFirstFrame = 10;

// Builds a strip for every type that has a strip layout, and a pair of strips plus a pressed
// overlay for PanelSwitch. A type that has neither keeps a default, empty Artwork. BandGainSlider
// also gets a solid red gain overlay.
SliderLAF::Artwork testArtwork (SliderLAF::SliderTypes type)
{
    SliderLAF::Artwork artwork;

    if (type == SliderLAF::PanelSwitch)
    {
        artwork.upperStrip = makeStrip (ControlImages::panelSwitchUpper, upperFirstFrame);
        artwork.lowerStrip = makeStrip (ControlImages::panelSwitchLower, lowerFirstFrame);
        artwork.pressedOverlay = makeSolid (ControlImages::panelSwitchOverlay, overlayColour);
    }
    else if (const auto* layout = SliderLAF::stripLayoutOf (type))
    {
        artwork.strip = makeStrip (*layout);
    }

    if (type == SliderLAF::BandGainSlider)
        artwork.gainOverlay = makeSolid (ControlImages::bandGainOverlay, juce::Colours::red);

    return artwork;
}

/** A main-panel-wide window (931 px, so value boxes take their default size) with one film-strip
    slider, laid out as its owner would lay it out. */
struct SliderHarness
{
    // The members are built in declaration order: window, laf, slider, mouse. This puts laf in
    // place before the slider is told to use it. layOut runs last because it re-places the slider
    // from the bounds set just before it.
    SliderHarness (SliderLAF::SliderTypes type, SliderLAF::SliderModes mode, juce::Rectangle<int> bounds,
                   SliderLAF::Artwork artwork)
        : window ({ 0, 0, 931, 489 }),
          laf (type, mode, std::move (artwork)),
          mouse (window)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setLookAndFeel (&laf);
        window.addAndMakeVisible (slider);
        slider.setBounds (bounds);
        layOut();
    }

    // Uses the synthetic artwork from testArtwork; tests that need special artwork pass it through
    // the other constructor.
    SliderHarness (SliderLAF::SliderTypes type, SliderLAF::SliderModes mode, juce::Rectangle<int> bounds)
        : SliderHarness (type, mode, bounds, testArtwork (type))
    {
    }

    // Clears the slider's pointer to laf before the members are torn down, so the slider never
    // refers to a destroyed look-and-feel.
    ~SliderHarness() { slider.setLookAndFeel (nullptr); }

    // Re-applies the owner's placement using the slider's current bounds; call it again after
    // changing bounds.
    void layOut() { ControlPlacement::place (slider, laf, slider.getBounds()); }

    juce::Colour pixelAt (juce::Point<int> p) { return pixelOf (slider, p); }
    int frameAt (juce::Point<int> p) { return frameIndexOf (pixelAt (p)); }
    // Renders and discards the result. It is called only for the side effects of painting, such as
    // attaching the value box.
    void paint() { pixelAt ({ 0, 0 }); }

    TestWindow window;
    SliderLAF laf;
    MSlider slider;
    MouseDriver mouse;
};

//==============================================================================
struct FrameCase
{
    SliderLAF::SliderTypes type;
    SliderLAF::SliderModes mode;
    double value; // on a 0 … 1 range, so it is the position proportion
    int expectedFrame;
};

class FrameSelectionTest : public ::testing::TestWithParam<FrameCase>
{
};
} // namespace

// Each strip's frame count is one more than the frame a value of 1.0 draws. The frame is then
// proportion × (count − 1), rounded, with halves going away from zero.
TEST_P (FrameSelectionTest, DrawsTheFrameNearestToThePositionWithHalvesAwayFromZero)
{
    const auto& c = GetParam();
    const auto& layout = *SliderLAF::stripLayoutOf (c.type);
    // Fader strips are anchored at the bottom, knobs at the top, so the test has to know which one
    // it is sampling.
    const auto faderLike = c.type == SliderLAF::BandGainSlider || c.type == SliderLAF::DriveEngineSlider;
    // The 40 px of slack puts the top-anchored and bottom-anchored positions apart. Sampling the
    // wrong anchor would read a transparent or foreign pixel, not the expected frame.
    const auto height = layout.frameHeight() + 40;

    SliderHarness h (c.type, c.mode, { 10, 10, layout.width, height });
    h.slider.setRange (0.0, 1.0);
    h.slider.setValue (c.value, juce::dontSendNotification);
    h.paint(); // attaches; a DoubleClickEdit knob draws only once it has its value box

    // Faders stand on the slider's bottom edge, everything else hangs from its top-left corner.
    const auto frameTop = faderLike ? height - layout.frameHeight() : 0;
    // Samples the centre of the frame, horizontally and vertically, where the strip's colour is
    // unambiguous.
    EXPECT_EQ (h.frameAt ({ layout.width / 2, frameTop + layout.frameHeight() / 2 }), c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (
    EveryStrip, FrameSelectionTest,
    ::testing::Values (FrameCase { SliderLAF::MainKnob, SliderLAF::Continuous, 0.0, 0 },
                       FrameCase { SliderLAF::MainKnob, SliderLAF::Continuous, 1.0, 180 },
                       FrameCase { SliderLAF::MainKnob, SliderLAF::Continuous, 0.5, 90 },
                       FrameCase { SliderLAF::TrimKnob, SliderLAF::Continuous, 0.125, 13 }, // 12.5 goes up
                       FrameCase { SliderLAF::TrimKnob, SliderLAF::Continuous, 0.625, 63 }, // 62.5 goes up
                       FrameCase { SliderLAF::TrimKnob, SliderLAF::Continuous, 0.12, 12 },
                       FrameCase { SliderLAF::TrimKnob, SliderLAF::Continuous, 1.0, 100 },
                       FrameCase { SliderLAF::BandGainSlider, SliderLAF::Continuous, 0.125, 20 }, // 19.5
                       FrameCase { SliderLAF::BandGainSlider, SliderLAF::Continuous, 1.0, 156 },
                       FrameCase { SliderLAF::DriveEngineSlider, SliderLAF::Continuous, 0.5, 79 }, // 78.5
                       FrameCase { SliderLAF::DriveEngineSlider, SliderLAF::Continuous, 0.0, 0 },
                       FrameCase { SliderLAF::QKnob, SliderLAF::DoubleClickEdit, 0.5, 35 }, // 34.5
                       FrameCase { SliderLAF::QKnob, SliderLAF::DoubleClickEdit, 1.0, 69 }));

// Tests the rounding on its own, without painting. With 5 frames, 0.375 × 4 = 1.5 goes to 2 and
// 0.625 × 4 = 2.5 goes to 3. With 2 frames, 0.25 × 1 = 0.25 goes to 0. A NaN proportion must still
// give 0 rather than an out-of-range index.
TEST (SliderLAF, FrameIndexRoundsHalvesAwayFromZero)
{
    const struct
    {
        int frames;
        float proportion;
        int expected;
    } cases[] = { { 101, 0.125f, 13 }, { 101, 0.625f, 63 }, { 5, 0.375f, 2 }, { 5, 0.625f, 3 }, { 2, 0.25f, 0 }, { 181, 1.0f, 180 }, { 100, std::numeric_limits<float>::quiet_NaN(), 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frames) + " frames at " + juce::String (c.proportion));
        EXPECT_EQ (SliderLAF::frameIndexFor (c.frames, c.proportion), c.expected);
    }
}

TEST (SliderLAF, BandGainOverlayLiesUnderTheFrameAtHalfOpacity)
{
    // Frames without pixels let the overlay show through; opaque frames cover it.
    auto artwork = testArtwork (SliderLAF::BandGainSlider);
    // An ARGB image created with clearImage true is transparent everywhere, so every frame lets
    // the overlay underneath show.
    artwork.strip = juce::Image (juce::Image::ARGB, 92, 54793, true);
    SliderHarness h (SliderLAF::BandGainSlider, SliderLAF::Continuous, { 0, 0, 92, 349 }, artwork);

    const auto overlayShown = h.pixelAt ({ 46, 170 });
    EXPECT_EQ (overlayShown.getRed(), 255);
    // The tolerance of 2 absorbs rounding when half opacity is converted to an 8-bit alpha.
    EXPECT_NEAR (overlayShown.getAlpha(), 128, 2);

    // The flag is read at paint time, so the next pixelAt, which repaints, already shows no
    // overlay.
    h.laf.showGainOverlay = false;
    EXPECT_EQ (h.pixelAt ({ 46, 170 }).getAlpha(), 0);

    // The default strips are opaque, so the frame colour hides the overlay completely and decodes
    // as frame 0.
    SliderHarness opaque (SliderLAF::BandGainSlider, SliderLAF::Continuous, { 0, 0, 92, 349 });
    EXPECT_EQ (opaque.frameAt ({ 46, 170 }), 0);
}

//==============================================================================
TEST (SliderLAF, ClickStepSelectorStepsAndWrapsAndIgnoresDrags)
{
    // The range 0 to 2 in steps of 1 gives three positions. A left click steps up and wraps from 2
    // to 0, and a right click steps down and wraps from 0 to 2. Shift does not change the left
    // button's direction.
    SliderHarness h (SliderLAF::GraphTypeSelector, SliderLAF::ClickStep, { 10, 10, 126, 42 });
    h.slider.setRange (0.0, 2.0, 1.0);
    h.slider.setValue (2.0, juce::dontSendNotification);
    h.paint();
    const juce::Point<int> centre { 63, 21 };
    using Mods = juce::ModifierKeys;

    const struct
    {
        const char* gesture;
        int keys;
        int buttons;
        double expected;
    } steps[] = { { "left from 2", 0, Mods::leftButtonModifier, 0.0 },
                  { "right from 0", 0, Mods::rightButtonModifier, 2.0 },
                  { "right from 2", 0, Mods::rightButtonModifier, 1.0 },
                  { "Shift-left from 1", Mods::shiftModifier, Mods::leftButtonModifier, 2.0 },
                  { "left from 2 again", 0, Mods::leftButtonModifier, 0.0 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.gesture);
        h.mouse.click (h.slider, centre, step.keys, step.buttons);
        EXPECT_EQ (h.slider.getValue(), step.expected);
        // The selector's frames match its integer values one to one, so the drawn frame must track
        // each step.
        EXPECT_EQ (h.frameAt (centre), (int) step.expected);
    }

    // The first press disabled JUCE's own dragging: a left drag after a click changes nothing more.
    EXPECT_FALSE (h.slider.isEnabled());
    h.mouse.down (h.slider, centre);
    for (int dy = 5; dy <= 60; dy += 5)
        h.mouse.drag (h.slider, centre.translated (dy, -dy));
    h.mouse.up (h.slider, centre.translated (60, -60));
    // The down and up still form one left click, stepping 0 to 1. The twelve drags in between add
    // nothing, which is why the value ends at 1.0 and not 0.0.
    EXPECT_EQ (h.slider.getValue(), 1.0);
}

//==============================================================================
namespace
{
struct PanelSwitchHarness : SliderHarness
{
    // The switch is 198 px tall. The two sample points at y 40 and 150 lie well inside the upper
    // and lower halves.
    PanelSwitchHarness() : SliderHarness (SliderLAF::PanelSwitch, SliderLAF::RegionSwitch, { 10, 10, 92, 198 })
    {
        slider.setValue (0.0, juce::dontSendNotification);
        paint();
    }

    int upperShown() { return frameAt (upperPoint); }
    int lowerShown() { return frameAt (lowerPoint); }

    const juce::Point<int> upperPoint { 46, 40 };
    const juce::Point<int> lowerPoint { 46, 150 };
};
} // namespace

// A value of 0 lights the upper half, which shows its second frame, and a value of 1 lights the
// lower half. With switchDimmed set, both halves show their first, unlit frame whatever the value.
// A value between the two leaves the upper half transparent.
TEST (SliderLAF, PanelSwitchLightsTheHalfOfItsValue)
{
    PanelSwitchHarness h;
    EXPECT_EQ (h.upperShown(), upperFirstFrame + 1);
    EXPECT_EQ (h.lowerShown(), lowerFirstFrame);

    h.slider.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (h.upperShown(), upperFirstFrame);
    EXPECT_EQ (h.lowerShown(), lowerFirstFrame + 1);

    h.laf.switchDimmed = 1;
    for (const auto value : { 0.0, 1.0 })
    {
        SCOPED_TRACE (value);
        h.slider.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (h.upperShown(), upperFirstFrame);
        EXPECT_EQ (h.lowerShown(), lowerFirstFrame);
    }

    h.slider.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (h.pixelAt (h.upperPoint).getAlpha(), 0);
}

// A left click sets the value from the half that was clicked, so repeating it changes nothing. A
// right click toggles, wherever it lands. Any modifier key, or both buttons at once, leaves the
// value alone.
TEST (SliderLAF, PanelSwitchTakesPlainClicksOnly)
{
    PanelSwitchHarness h;
    using Mods = juce::ModifierKeys;

    const struct
    {
        const char* gesture;
        bool lower;
        int keys;
        int buttons;
        double expected;
    } clicks[] = { { "left on the lower half", true, 0, Mods::leftButtonModifier, 1.0 },
                   { "left on the lower half again", true, 0, Mods::leftButtonModifier, 1.0 },
                   { "left on the upper half", false, 0, Mods::leftButtonModifier, 0.0 },
                   { "right anywhere toggles", false, 0, Mods::rightButtonModifier, 1.0 },
                   { "right toggles back", true, 0, Mods::rightButtonModifier, 0.0 },
                   { "Shift-left does nothing", true, Mods::shiftModifier, Mods::leftButtonModifier, 0.0 },
                   { "Alt-left does nothing", true, Mods::altModifier, Mods::leftButtonModifier, 0.0 },
                   { "Ctrl-right does nothing", true, Mods::ctrlModifier, Mods::rightButtonModifier, 0.0 },
                   { "left and right together do nothing", true, 0,
                     Mods::leftButtonModifier | Mods::rightButtonModifier, 0.0 } };

    for (const auto& c : clicks)
    {
        SCOPED_TRACE (c.gesture);
        h.mouse.click (h.slider, c.lower ? h.lowerPoint : h.upperPoint, c.keys, c.buttons);
        EXPECT_EQ (h.slider.getValue(), c.expected);
    }

    // The value was 0 before this table and every click has run; the switch still ends disabled.
    EXPECT_FALSE (h.slider.isEnabled()); // JUCE's dragging is off from the first press on
}

// The value switches on the press itself: the upper half is already unlit while the button is
// down. The magenta overlay covers the newly lit lower half until release, when that half shows
// its lit frame.
TEST (SliderLAF, PanelSwitchShowsItsOverlayOnTheLitHalfWhilePressed)
{
    PanelSwitchHarness h;

    h.mouse.down (h.slider, h.lowerPoint);
    EXPECT_TRUE (h.laf.pressedOverlayShown);
    EXPECT_EQ (h.pixelAt (h.lowerPoint), overlayColour);
    EXPECT_EQ (h.upperShown(), upperFirstFrame);

    h.mouse.up (h.slider, h.lowerPoint);
    EXPECT_FALSE (h.laf.pressedOverlayShown);
    EXPECT_EQ (h.lowerShown(), lowerFirstFrame + 1);
}

//==============================================================================
namespace
{
// Resets to 0.5 on a 0 to 1 range, then drags 40 px straight up in five 8 px steps. It returns the
// signed change, so a plain drag gives about 40 / 250 = 0.16.
double dragChange (SliderHarness& h, int keys, int buttons)
{
    h.slider.setValue (0.5, juce::dontSendNotification);
    const juce::Point<int> start { 83, 83 };
    h.mouse.move (h.slider, start);
    h.mouse.down (h.slider, start, keys, buttons);

    for (int step = 1; step <= 5; ++step)
        h.mouse.drag (h.slider, start.translated (0, -8 * step), keys);

    h.mouse.up (h.slider, start.translated (0, -40), keys);
    return h.slider.getValue() - 0.5;
}
} // namespace

// Fine dragging must move the value in the right direction, but by less than a tenth of the plain
// drag over the same 40 px.
TEST (SliderLAF, CtrlDragOrRightDragMovesFinely)
{
    SliderHarness h (SliderLAF::MainKnob, SliderLAF::Continuous, { 10, 10, 167, 200 });
    h.slider.setRange (0.0, 1.0);
    h.paint();
    using Mods = juce::ModifierKeys;

    const auto plain = dragChange (h, 0, Mods::leftButtonModifier);
    const auto ctrl = dragChange (h, Mods::ctrlModifier, Mods::leftButtonModifier);
    const auto right = dragChange (h, 0, Mods::rightButtonModifier);

    EXPECT_NEAR (plain, 40.0 / 250.0, 0.01); // follows the mouse: JUCE's 250 px for the full range
    EXPECT_GT (ctrl, 0.0);
    EXPECT_LT (ctrl, plain / 10.0);
    EXPECT_GT (right, 0.0);
    EXPECT_LT (right, plain / 10.0);
}

//==============================================================================
TEST (SliderLAF, ValueBoxFadesInOnHoverAndOutAfterTheMouseLeaves)
{
    SliderHarness h (SliderLAF::MainKnob, SliderLAF::Continuous, { 10, 10, 167, 200 });
    h.paint();
    auto* box = h.laf.valueBox.getComponent();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getAlpha(), 0.0f);

    h.mouse.move (h.slider, { 80, 80 });
    ASSERT_TRUE (h.laf.isTimerRunning (SliderLAF::fadeInTimerId));
    EXPECT_EQ (h.laf.getTimerInterval (SliderLAF::fadeInTimerId), 25);

    for (int tick = 1; tick <= 5; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_TRUE (h.laf.isTimerRunning (SliderLAF::fadeInTimerId));
        h.laf.timerCallback (SliderLAF::fadeInTimerId);
        EXPECT_NEAR (box->getAlpha(), 0.2f * (float) tick, 0.005f);
    }

    EXPECT_FALSE (h.laf.isTimerRunning (SliderLAF::fadeInTimerId));
    EXPECT_TRUE (box->isEditableOnSingleClick());

    // The fade-out waits while the mouse is still over the slider.
    h.laf.startTimer (SliderLAF::fadeDelayTimerId, SliderLAF::fadeDelayMs);
    // With the mouse still over the slider, the delay tick keeps its own timer running instead of
    // handing over to the fade-out.
    h.laf.timerCallback (SliderLAF::fadeDelayTimerId);
    EXPECT_TRUE (h.laf.isTimerRunning (SliderLAF::fadeDelayTimerId));
    EXPECT_FALSE (h.laf.isTimerRunning (SliderLAF::fadeOutTimerId));

    h.mouse.leaveWindow();
    ASSERT_TRUE (h.laf.isTimerRunning (SliderLAF::fadeDelayTimerId));
    EXPECT_EQ (h.laf.getTimerInterval (SliderLAF::fadeDelayTimerId), 1000);
    h.laf.timerCallback (SliderLAF::fadeDelayTimerId);
    EXPECT_FALSE (h.laf.isTimerRunning (SliderLAF::fadeDelayTimerId));
    ASSERT_TRUE (h.laf.isTimerRunning (SliderLAF::fadeOutTimerId));
    EXPECT_EQ (h.laf.getTimerInterval (SliderLAF::fadeOutTimerId), 50);

    int ticks = 0;
    while (h.laf.isTimerRunning (SliderLAF::fadeOutTimerId) && ticks < 20)
    {
        h.laf.timerCallback (SliderLAF::fadeOutTimerId);
        ++ticks;
    }

    EXPECT_EQ (ticks, 10);
    EXPECT_EQ (box->getAlpha(), 0.0f);
    h.laf.timerCallback (SliderLAF::fadeInTimerId); // any tick re-judges editability
    EXPECT_FALSE (box->isEditableOnSingleClick());
}

// Re-entering must stop the fade-out and fade in from the alpha already reached, not from 0. The
// box is forced to alpha 1 first so the partial fade can be measured.
TEST (SliderLAF, ReenteringDuringTheFadeOutFadesBackIn)
{
    SliderHarness h (SliderLAF::TrimKnob, SliderLAF::Continuous, { 10, 10, 150, 80 });
    h.paint();
    auto* box = h.laf.valueBox.getComponent();
    ASSERT_NE (box, nullptr);
    box->setAlpha (1.0f);

    h.mouse.move (h.slider, { 75, 20 });
    h.mouse.leaveWindow();
    h.laf.timerCallback (SliderLAF::fadeDelayTimerId);
    h.laf.timerCallback (SliderLAF::fadeOutTimerId);
    h.laf.timerCallback (SliderLAF::fadeOutTimerId);
    const auto faded = box->getAlpha();
    EXPECT_LT (faded, 1.0f);

    h.mouse.move (h.slider, { 75, 20 });
    EXPECT_FALSE (h.laf.isTimerRunning (SliderLAF::fadeOutTimerId));
    EXPECT_TRUE (h.laf.isTimerRunning (SliderLAF::fadeInTimerId));
    h.laf.timerCallback (SliderLAF::fadeInTimerId);
    EXPECT_GT (box->getAlpha(), faded);
}

// Twelve ticks of each timer are more than a full fade-out's ten, so any fade would show in the
// final alpha.
TEST (SliderLAF, AlwaysShownValueBoxNeverFades)
{
    SliderHarness h (SliderLAF::BandGainSlider, SliderLAF::Continuous, { 10, 10, 46, 175 });
    h.laf.valueBoxAlwaysShown = true;
    h.paint();
    auto* box = h.laf.valueBox.getComponent();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getAlpha(), 1.0f);

    h.mouse.move (h.slider, { 20, 80 });
    h.mouse.leaveWindow();
    for (const auto id : { SliderLAF::fadeInTimerId, SliderLAF::fadeDelayTimerId, SliderLAF::fadeOutTimerId })
        for (int tick = 0; tick < 12; ++tick)
            h.laf.timerCallback (id);

    EXPECT_EQ (box->getAlpha(), 1.0f);
    EXPECT_TRUE (box->isVisible());
}

// In DoubleClickEdit mode, hovering starts no fade, and JUCE's double-click return is off. The
// double-click opens the box's editor instead. hideEditor(false) closes the editor without
// applying, and the box hides again.
TEST (SliderLAF, QKnobShowsItsValueBoxOnlyWhileADoubleClickEditsIt)
{
    SliderHarness h (SliderLAF::QKnob, SliderLAF::DoubleClickEdit, { 10, 10, 91, 60 });
    h.slider.setRange (0.1, 2.0, 0.01);
    h.paint();
    auto* box = h.laf.valueBox.getComponent();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (h.slider.isDoubleClickReturnEnabled());

    h.mouse.move (h.slider, { 45, 16 });
    EXPECT_FALSE (h.laf.isTimerRunning (SliderLAF::fadeInTimerId)); // no hover fading in this mode

    h.mouse.doubleClick (h.slider, { 45, 16 });
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (box->isBeingEdited());

    box->hideEditor (false);
    EXPECT_FALSE (box->isVisible());
}

//==============================================================================
TEST (SliderLAF, ValueBoxLayoutFollowsTheParentWidth)
{
    const struct
    {
        SliderLAF::SliderTypes type;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> expectedBox;
    } cases[] = {
        // h = trunc(931 × 0.82 × 0.027) = 20, w = trunc(931 × 0.16) = 148
        { SliderLAF::BandGainSlider, { 0, 0, 46, 175 }, { 23 - 74, 8 - 10, 148, 20 } },
        { SliderLAF::DriveEngineSlider, { 0, 0, 58, 175 }, { 29 - 74, -2, 148, 20 } },
        // the middle at 120 − 931 × 0.835 × 0.0135 = 109.5: y = 109 − 10
        { SliderLAF::MainKnob, { 0, 0, 100, 120 }, { 50 - 74, 99, 148, 20 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        SliderHarness h (c.type, SliderLAF::Continuous, c.bounds);
        EXPECT_EQ (h.laf.getSliderLayout (h.slider).textBoxBounds, c.expectedBox);
        EXPECT_TRUE (h.laf.getSliderLayout (h.slider).sliderBounds.isEmpty());
        EXPECT_EQ (h.laf.valueFont.getHeight(), 20.0f);
        EXPECT_EQ (h.laf.valueFont.getHorizontalScale(), 0.8f);
    }
}

// The frame takes its size from sliderSize at paint time and sits at the slider's origin. x = 120
// lies inside the 167 px slider but past the 90 px frame, so nothing is drawn there.
TEST (SliderLAF, SliderPaintedBeforeAnyLayoutDrawsItsFrameNinetyPixelsWide)
{
    SliderHarness h (SliderLAF::MainKnob, SliderLAF::Continuous, { 0, 0, 167, 200 });
    h.laf.sliderSize = { 90.0f, 90.0f };
    h.paint();
    EXPECT_EQ (h.laf.frameBounds, juce::Rectangle<float> (0.0f, 0.0f, 90.0f, 90.0f));
    EXPECT_EQ (h.frameAt ({ 45, 45 }), 0);
    EXPECT_EQ (h.pixelAt ({ 120, 45 }).getAlpha(), 0);
}

// Covers all 8 types in all 4 modes with an empty Artwork. The frame must come out zero-high, with
// a finite position, and nothing must be painted.
TEST (SliderLAF, MissingArtworkGivesAnEmptyFrameAndDrawsNothing)
{
    const SliderLAF::SliderTypes types[] = { SliderLAF::NoImage, SliderLAF::MainKnob, SliderLAF::PanelSwitch,
                                             SliderLAF::GraphTypeSelector, SliderLAF::BandGainSlider,
                                             SliderLAF::DriveEngineSlider, SliderLAF::QKnob, SliderLAF::TrimKnob };
    const SliderLAF::SliderModes modes[] = { SliderLAF::Continuous, SliderLAF::RegionSwitch, SliderLAF::ClickStep,
                                             SliderLAF::DoubleClickEdit };

    for (const auto type : types)
    {
        for (const auto mode : modes)
        {
            SCOPED_TRACE (juce::String ((int) type) + " in mode " + juce::String ((int) mode));
            SliderHarness h (type, mode, { 0, 0, 92, 198 }, SliderLAF::Artwork {});
            h.paint();
            EXPECT_TRUE (std::isfinite (h.laf.frameBounds.getY()));
            EXPECT_EQ (h.laf.frameBounds.getHeight(), 0.0f);
            EXPECT_EQ (h.pixelAt ({ 46, 40 }).getAlpha(), 0);
        }
    }
}
