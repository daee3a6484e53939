/*
 * Builds a panel holding one of each custom control, drawn with the embedded artwork where the
 * build has it and with colour-coded strips of the same layout where it does not. It renders the
 * panel at double scale to a PNG for review and checks a few states the render depends on. The
 * remaining tests run only when artwork is embedded. They check that each image matches its layout
 * and that the look-and-feels cut the strips into the expected frames. They also check that the
 * main knob draws distinct, repeatable pictures at the two ends of its range.
 */
#include "ControlTestSupport.h"
#include "TestSnapshot.h"

#include "controls/ButtonLAF.h"
#include "controls/ControlPlacement.h"
#include "controls/LabelDisplay.h"
#include "controls/MComboBox.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/SliderLAF.h"
#include "processor/Globals.h"
#include "resources/Images.h"

using namespace skyloop::test;
using LAFs::ButtonLAF;
using LAFs::SliderLAF;

namespace
{
/** The embedded image when there is one, else a stand-in strip of the same layout. */
juce::Image embeddedOrStandIn (const ControlImages::ImageLayout& layout, int firstIndex = 0)
{
    // A missing resource gives an invalid image; makeStrip then fills the layout's frames with
    // frameColour (firstIndex + i), so each fallback strip carries its own band of colours.
    const auto image = Images::get (layout.resourceName);
    return image.isValid() ? image : makeStrip (layout, firstIndex);
}

// Each piece gets a different first index (the strip 40, the overlay 200), so a missing strip and
// its overlay differ in colour in the render.
ButtonLAF::Artwork buttonArtwork (const ControlImages::ImageLayout* strip)
{
    ButtonLAF::Artwork artwork;
    // A null layout leaves the strip empty: the text-only button gets just the pressed overlay.
    if (strip != nullptr)
        artwork.strip = embeddedOrStandIn (*strip, 40);
    artwork.pressedOverlay = embeddedOrStandIn (ControlImages::buttonPressedOverlay, 200);
    return artwork;
}

// The main strip starts at frame colour 0, the switch halves at 60 and 120, and the two overlays
// at 200 and 220, keeping each image's colours apart.
SliderLAF::Artwork sliderArtwork (const ControlImages::ImageLayout& strip)
{
    SliderLAF::Artwork artwork;
    artwork.strip = embeddedOrStandIn (strip);
    artwork.upperStrip = embeddedOrStandIn (ControlImages::panelSwitchUpper, 60);
    artwork.lowerStrip = embeddedOrStandIn (ControlImages::panelSwitchLower, 120);
    artwork.pressedOverlay = embeddedOrStandIn (ControlImages::panelSwitchOverlay, 200);
    artwork.gainOverlay = embeddedOrStandIn (ControlImages::bandGainOverlay, 220);
    return artwork;
}

/** One of each control at half the artwork's pixel size, laid out as a panel lays out its controls. */
struct ControlPanel : juce::Component
{
    // Members are built in declaration order, so processor exists before helpStrip takes it. The
    // panel switch uses the upper switch strip as its main strip. The help strip gets the embedded
    // background or an opaque solid-colour image of that layout's size.
    ControlPanel()
        : powerLAF (ButtonLAF::PowerButton, false, false, buttonArtwork (&ControlImages::powerButton)),
          bypassLAF (ButtonLAF::BypassButton, false, false, buttonArtwork (&ControlImages::bypassButton)),
          activeLAF (ButtonLAF::ActiveButton, false, false, buttonArtwork (&ControlImages::activeButton)),
          textLAF (ButtonLAF::TextOnlyButton, false, false, buttonArtwork (nullptr)),
          mainKnobLAF (SliderLAF::MainKnob, SliderLAF::Continuous, sliderArtwork (ControlImages::mainKnob)),
          trimLAF (SliderLAF::TrimKnob, SliderLAF::Continuous, sliderArtwork (ControlImages::trimKnob)),
          panelSwitchLAF (SliderLAF::PanelSwitch, SliderLAF::RegionSwitch, sliderArtwork (ControlImages::panelSwitchUpper)),
          graphLAF (SliderLAF::GraphTypeSelector, SliderLAF::ClickStep, sliderArtwork (ControlImages::graphTypeSelector)),
          gainLAF (SliderLAF::BandGainSlider, SliderLAF::Continuous, sliderArtwork (ControlImages::bandGainSlider)),
          driveLAF (SliderLAF::DriveEngineSlider, SliderLAF::Continuous, sliderArtwork (ControlImages::driveEngineSlider)),
          qLAF (SliderLAF::QKnob, SliderLAF::DoubleClickEdit, sliderArtwork (ControlImages::qKnob)),
          helpStrip (processor, LabelDisplay::HelpStripMode,
                     Images::get (ControlImages::helpStripBackground.resourceName).isValid()
                         ? Images::get (ControlImages::helpStripBackground.resourceName)
                         : makeSolid (ControlImages::helpStripBackground, juce::Colour (0xff303438)))
    {
        // paint fills every pixel, so JUCE need not paint anything behind the panel.
        setOpaque (true);

        // Bounds are half the artwork's pixel size; the power button's 92 × 99 draws a 184 × 198
        // frame. The last argument is the toggle state: power and bypass start on.
        setUpButton (power, powerLAF, { 10, 10, 92, 99 }, true);
        setUpButton (bypass, bypassLAF, { 110, 10, 30, 19 }, true);
        setUpButton (active, activeLAF, { 110, 40, 32, 32 }, false);
        text.setButtonText ("Save As");
        setUpButton (text, textLAF, { 150, 10, 80, 20 }, false);

        // Each slider gets a step of 0.1, and its start value is set without notifying listeners.
        setUpSlider (mainKnob, mainKnobLAF, { 240, 10, 84, 110 }, 0.0, 10.0, 6.5);
        setUpSlider (trim, trimLAF, { 330, 10, 75, 60 }, -12.0, 12.0, 3.0);
        setUpSlider (panelSwitch, panelSwitchLAF, { 420, 10, 46, 99 }, 0.0, 1.0, 0.0);
        setUpSlider (graphType, graphLAF, { 480, 10, 63, 21 }, 0.0, 2.0, 1.0);
        setUpSlider (gain, gainLAF, { 10, 130, 46, 175 }, -14.0, 14.0, 4.0);
        setUpSlider (drive, driveLAF, { 70, 130, 58, 175 }, 0.0, 100.0, 70.0);
        setUpSlider (qKnob, qLAF, { 140, 140, 46, 16 }, 0.1, 2.0, 0.71);
        // Gain and drive show their value boxes without hovering, so the snapshot includes them.
        gainLAF.valueBoxAlwaysShown = driveLAF.valueBoxAlwaysShown = true;

        // Item ids start at 1 because a JUCE combo box treats id 0 as no selection; the selected
        // index is zero-based.
        setUpBox (matrixBox, Globals::MatrixOptionsNames, 1.0f, { 220, 140, 60, 102 }, 3);
        setUpBox (scaleBox, Globals::tuneDisplayName, 2.0f, { 300, 140, 160, 149 }, 9);
        // The click takes effect once the message queue is pumped, which the test does before
        // rendering.
        scaleBox.headerButton.triggerClick(); // shown open

        addAndMakeVisible (helpStrip);
        helpStrip.setBounds (10, 320, 620, 30);
        // Puts the Trim In tooltip into the strip, the text the test checks.
        helpStrip.sendChangedComponent (LabelDisplay::TrimInTooltip);
    }

    // Detaches every control from its look-and-feel before any member is destroyed, so no control
    // is left pointing at a dead look-and-feel.
    ~ControlPanel() override
    {
        for (auto* b : { &power, &bypass, &active, &text })
            b->setLookAndFeel (nullptr);
        for (auto* s : { &mainKnob, &trim, &panelSwitch, &graphType, &gain, &drive, &qKnob })
            s->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1c1e21)); }

    // ControlPlacement::place sets the control's bounds and gives the look-and-feel the size to
    // draw at, so it runs after the look-and-feel is attached.
    void setUpButton (MToggleButton& button, ButtonLAF& laf, juce::Rectangle<int> bounds, bool on)
    {
        button.setLookAndFeel (&laf);
        button.setToggleState (on, juce::dontSendNotification);
        addAndMakeVisible (button);
        ControlPlacement::place (button, laf, bounds);
    }

    void setUpSlider (MSlider& slider, SliderLAF& laf, juce::Rectangle<int> bounds, double low, double high, double value)
    {
        // Every slider, the vertical ones included, uses the rotary drag style; the look-and-feel
        // decides what is drawn.
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setLookAndFeel (&laf);
        slider.setRange (low, high, 0.1);
        slider.setValue (value, juce::dontSendNotification);
        addAndMakeVisible (slider);
        ControlPlacement::place (slider, laf, bounds);
    }

    void setUpBox (MComboBox& box, const Globals::StringList& items, float gridColumns, juce::Rectangle<int> bounds, int selected)
    {
        box.gridColumns = gridColumns;
        for (int i = 0; i < items.size(); ++i)
            box.addItem (items[i], i + 1);
        addAndMakeVisible (box);
        box.setBounds (bounds);
        box.setSelectedItemIndex (selected);
    }

    // Look-and-feels are declared before the controls, so the controls are destroyed first.
    TestProcessor processor;
    ButtonLAF powerLAF, bypassLAF, activeLAF, textLAF;
    SliderLAF mainKnobLAF, trimLAF, panelSwitchLAF, graphLAF, gainLAF, driveLAF, qLAF;
    MToggleButton power, bypass, active, text;
    MSlider mainKnob, trim, panelSwitch, graphType, gain, drive, qKnob;
    MComboBox matrixBox, scaleBox;
    LabelDisplay helpStrip;
};
} // namespace

// The window is 640 × 360; a snapshot at scale 2 is 1280 × 720.
TEST (ControlPanelSnapshot, WritesAPngOfOneOfEachControlForReview)
{
    TestWindow window ({ 0, 0, 640, 360 });
    ControlPanel panel;
    window.addAndMakeVisible (panel);
    panel.setBounds (window.getLocalBounds());
    pumpMessages(); // the drop-downs' posted choices

    // The first paint attaches the look-and-feels (and opens the value boxes); the second shows them.
    panel.createComponentSnapshot (panel.getLocalBounds());
    // Scale 2 undoes the panel's half-size layout, so the artwork appears near its native pixel
    // size.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 2.0f);

    EXPECT_TRUE (TestSnapshot::write (image, "control-panel.png"));
    EXPECT_EQ (image.getWidth(), 1280);
    EXPECT_EQ (image.getHeight(), 720);
    // The header shows the matrix selection only after the posted choice has been delivered.
    EXPECT_EQ (panel.matrixBox.headerButton.getButtonText(), "Mid");
    EXPECT_TRUE (panel.scaleBox.isGridOpen());
    EXPECT_EQ (panel.helpStrip.valueLabel.getText(),
               "Gain-stage the incoming signal. Use Shift key to compensate against Trim Out");
}

// If any image is embedded, all must be: a missing one fails the assert rather than skipping the
// test.
TEST (ControlImagesInventory, EmbeddedImagesMatchTheLayoutsTheControlsCutThemBy)
{
    int embedded = 0;
    for (const auto& layout : ControlImages::all)
        embedded += Images::get (layout.resourceName).isValid() ? 1 : 0;

    if (embedded == 0)
        GTEST_SKIP() << "no artwork embedded in this build";

    for (const auto& layout : ControlImages::all)
    {
        SCOPED_TRACE (layout.resourceName);
        const auto image = Images::get (layout.resourceName);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), layout.width);
        EXPECT_EQ (image.getHeight(), layout.height);
        // A strip's height must divide evenly by its frame count, or frameHeight would cut frames
        // at the wrong rows.
        EXPECT_EQ (layout.height % layout.frames, 0);
    }
}

// Expected counts and sizes come from the embedded artwork: 2 power frames of 184 × 198, 181 knob
// frames of 167 × 167, and 157 gain frames.
TEST (ControlImagesInventory, LookAndFeelsCutTheEmbeddedStripsIntoValidFrames)
{
    if (! Images::get (ControlImages::mainKnob.resourceName).isValid())
        GTEST_SKIP() << "no artwork embedded in this build";

    const ButtonLAF power (ButtonLAF::PowerButton, false);
    ASSERT_EQ (power.frames.size(), 2);
    EXPECT_EQ (power.onImage.getBounds(), juce::Rectangle<int> (0, 0, 184, 198));
    EXPECT_TRUE (power.pressedOverlay.isValid());

    // Constructed with true, the A/B copy button cuts four frames instead of two.
    const ButtonLAF copy (ButtonLAF::AbCopyButton, true);
    ASSERT_EQ (copy.frames.size(), 4);
    EXPECT_TRUE (copy.frames[3].isValid());

    const SliderLAF knob (SliderLAF::MainKnob, SliderLAF::Continuous);
    ASSERT_EQ (knob.frames.size(), 181);
    EXPECT_EQ (knob.frames[180].getBounds(), juce::Rectangle<int> (0, 0, 167, 167));

    const SliderLAF panelSwitch (SliderLAF::PanelSwitch, SliderLAF::RegionSwitch);
    EXPECT_TRUE (panelSwitch.upperFrames[1].isValid());
    EXPECT_TRUE (panelSwitch.lowerFrames[1].isValid());
    EXPECT_TRUE (panelSwitch.pressedOverlay.isValid());

    const SliderLAF gain (SliderLAF::BandGainSlider, SliderLAF::Continuous);
    EXPECT_EQ (gain.frames.size(), 157);
    EXPECT_EQ (gain.gainOverlay.getBounds(), juce::Rectangle<int> (0, 0, 77, 349));

    TestProcessor processor;
    const LabelDisplay strip (processor, LabelDisplay::HelpStripMode);
    EXPECT_EQ (strip.backgroundImage.getBounds(), juce::Rectangle<int> (0, 0, 1278, 45));
}

// Renders the knob at 0, then 1, then 0 again, sampling every third pixel (56 × 56 points). The
// two ends must differ in more than 50 samples, and the two renders at 0 must match exactly.
TEST (ControlImagesInventory, EmbeddedKnobDrawsADifferentPictureAtEachEnd)
{
    if (! Images::get (ControlImages::mainKnob.resourceName).isValid())
        GTEST_SKIP() << "no artwork embedded in this build";

    SliderLAF laf (SliderLAF::MainKnob, SliderLAF::Continuous);
    MSlider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setLookAndFeel (&laf);
    knob.setRange (0.0, 1.0);
    knob.setBounds (0, 0, 167, 200);
    // The size is set on the look-and-feel directly, not through ControlPlacement; the square
    // frame fills the top 167 × 167, which is the only area captured.
    laf.sliderSize = { 167.0f, 200.0f };

    const auto render = [&knob] (double value) {
        knob.setValue (value, juce::dontSendNotification);
        return knob.createComponentSnapshot ({ 0, 0, 167, 167 });
    };

    const auto atStart = render (0.0);
    const auto atEnd = render (1.0);
    const auto atStartAgain = render (0.0);

    int differing = 0;
    for (int y = 0; y < 167; y += 3)
        for (int x = 0; x < 167; x += 3)
        {
            differing += atStart.getPixelAt (x, y) != atEnd.getPixelAt (x, y) ? 1 : 0;
            ASSERT_EQ (atStart.getPixelAt (x, y), atStartAgain.getPixelAt (x, y));
        }

    EXPECT_GT (differing, 50);
    // Detaches the look-and-feel before the test's locals are destroyed.
    knob.setLookAndFeel (nullptr);
}
