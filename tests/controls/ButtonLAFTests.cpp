/*
 * Tests ButtonLAF through a real MToggleButton in a TestWindow, pressed by a MouseDriver. Each
 * test reads the colour at the button's centre with pixelOf and maps it to a strip frame with
 * frameIndexOf, so an assertion on a frame number says which frame was drawn. The look-and-feel
 * attaches its mouse handling only at the first paint, so tests paint with shown() before
 * pressing. The momentary release is driven by calling timerCallback directly rather than waiting
 * for the timer.
 */
#include "ControlTestSupport.h"

#include "controls/ButtonLAF.h"
#include "controls/ControlPlacement.h"
#include "controls/MToggleButton.h"

using namespace skyloop::test;
using LAFs::ButtonLAF;

namespace
{
// The pressed overlay is filled with this single colour so an exact comparison at the centre shows
// the overlay is drawn on top.
const auto overlayColour = juce::Colours::magenta;

// A null strip leaves only the overlay, for types that draw no strip: step, text and no-image
// buttons.
ButtonLAF::Artwork testArtwork (const ControlImages::ImageLayout* strip)
{
    ButtonLAF::Artwork artwork;
    if (strip != nullptr)
        artwork.strip = makeStrip (*strip);
    artwork.pressedOverlay = makeSolid (ControlImages::buttonPressedOverlay, overlayColour);
    return artwork;
}

/** A window holding one image button, laid out as its owner would lay it out. */
struct ButtonHarness
{
    ButtonHarness (ButtonLAF::ButtonTypes type, const ControlImages::ImageLayout* strip, bool momentary = false)
        : laf (type, momentary, false, testArtwork (strip)),
          mouse (window)
    {
        // Sized to one frame of the strip; without a strip, 60 by 38.
        const auto width = strip != nullptr ? strip->width : 60;
        const auto height = strip != nullptr ? strip->frameHeight() : 38;
        button.setLookAndFeel (&laf);
        button.onClick = [this] { ++clicks; };
        window.addAndMakeVisible (button);
        button.setBounds (20, 20, width, height);
        layOut();
    }

    // Detaches the look-and-feel so the button never refers to it once the harness goes.
    ~ButtonHarness() { button.setLookAndFeel (nullptr); }

    // Gives the look-and-feel the image size and centre it draws by; with those still zero nothing
    // is drawn, as DrawsNothingBeforeTheOwnersFirstLayout shows.
    void layOut() { ControlPlacement::place (button, laf, button.getBounds()); }

    juce::Point<int> centre() const { return button.getLocalBounds().getCentre(); }
    // Paints the button to read one pixel, and painting is also what attaches the look-and-feel.
    juce::Colour shown() { return pixelOf (button, centre()); }
    int frameShown() { return frameIndexOf (shown()); }

    // Declared first, so the window exists before the button is added to it and before the mouse
    // driver is built on it.
    TestWindow window;
    ButtonLAF laf;
    MToggleButton button;
    MouseDriver mouse;
    int clicks = 0;
};

struct StripCase
{
    ButtonLAF::ButtonTypes type;
    const ControlImages::ImageLayout* layout;
};

class ButtonStripTest : public ::testing::TestWithParam<StripCase>
{
};
} // namespace

//==============================================================================
TEST_P (ButtonStripTest, DrawsFrameZeroWhileOffAndFrameOneWhileOn)
{
    ButtonHarness h (GetParam().type, GetParam().layout);

    EXPECT_EQ (h.frameShown(), 0);

    h.mouse.click (h.button, h.centre());
    ASSERT_TRUE (h.button.getToggleState());
    EXPECT_EQ (h.frameShown(), 1);

    h.mouse.click (h.button, h.centre());
    EXPECT_EQ (h.frameShown(), 0);
}

// Sixteen strip types, each checked for frame 0 while off and frame 1 while on.
INSTANTIATE_TEST_SUITE_P (EveryStripType, ButtonStripTest,
                          ::testing::Values (StripCase { ButtonLAF::PowerButton, &ControlImages::powerButton },
                                             StripCase { ButtonLAF::FlipEqButton, &ControlImages::flipEqButton },
                                             StripCase { ButtonLAF::BypassButton, &ControlImages::bypassButton },
                                             StripCase { ButtonLAF::PhaseButton, &ControlImages::phaseButton },
                                             StripCase { ButtonLAF::AbCompareButton, &ControlImages::abCompareButton },
                                             StripCase { ButtonLAF::AbCopyButton, &ControlImages::abCopyButton },
                                             StripCase { ButtonLAF::MenuButton, &ControlImages::menuButton },
                                             StripCase { ButtonLAF::PrevPresetArrow, &ControlImages::prevPresetArrow },
                                             StripCase { ButtonLAF::NextPresetArrow, &ControlImages::nextPresetArrow },
                                             StripCase { ButtonLAF::SaveSizeButton, &ControlImages::saveSizeButton },
                                             StripCase { ButtonLAF::MeterModeButton, &ControlImages::meterModeButton },
                                             StripCase { ButtonLAF::SoloButton, &ControlImages::soloButton },
                                             StripCase { ButtonLAF::ActiveButton, &ControlImages::activeButton },
                                             StripCase { ButtonLAF::LinkButton, &ControlImages::linkButton },
                                             StripCase { ButtonLAF::SpareMomentaryButton, &ControlImages::spareMomentaryButton },
                                             StripCase { ButtonLAF::TooltipSwitch, &ControlImages::tooltipSwitch }));

TEST (ButtonLAF, CutsItsStripIntoTheFramesOfItsType)
{
    const ButtonLAF copy (ButtonLAF::AbCopyButton, true, false, testArtwork (&ControlImages::abCopyButton));
    // The copy button cuts its strip into four frames of 38 pixels each; the power button cuts its
    // strip into two frames of 184 by 198.
    EXPECT_EQ (copy.frames.size(), 4);
    EXPECT_EQ (copy.frames[3].getHeight(), 38);

    const ButtonLAF power (ButtonLAF::PowerButton, false, false, testArtwork (&ControlImages::powerButton));
    EXPECT_EQ (power.frames.size(), 2);
    EXPECT_EQ (power.frames[1].getBounds(), juce::Rectangle<int> (0, 0, 184, 198));
    EXPECT_TRUE (power.pressedOverlay.isValid());

    // Only the power, EQ flip and step buttons keep a pressed overlay.
    const ButtonLAF bypass (ButtonLAF::BypassButton, false, false, testArtwork (&ControlImages::bypassButton));
    EXPECT_FALSE (bypass.pressedOverlay.isValid());
}

//==============================================================================
TEST (ButtonLAF, MomentaryButtonReleasesWithoutASecondClick)
{
    ButtonHarness h (ButtonLAF::MenuButton, &ControlImages::menuButton, true);
    h.shown(); // the first paint attaches the look-and-feel

    h.mouse.click (h.button, h.centre());
    EXPECT_EQ (h.clicks, 1);
    EXPECT_EQ (h.frameShown(), 1);
    // A momentary click starts the release timer at 300 ms; the callback is then fired by hand.
    ASSERT_TRUE (h.laf.isTimerRunning (ButtonLAF::releaseTimerId));
    EXPECT_EQ (h.laf.getTimerInterval (ButtonLAF::releaseTimerId), 300);

    h.laf.timerCallback (ButtonLAF::releaseTimerId);

    EXPECT_FALSE (h.button.getToggleState());
    EXPECT_FALSE (h.laf.isTimerRunning (ButtonLAF::releaseTimerId));
    // The release clears the toggle without a second onClick, so the count stays at 1.
    EXPECT_EQ (h.clicks, 1);
    EXPECT_EQ (h.frameShown(), 0);
}

TEST (ButtonLAF, EveryReleaseRestartsTheMomentaryDelay)
{
    ButtonHarness h (ButtonLAF::SaveSizeButton, &ControlImages::saveSizeButton, true);
    h.shown();

    h.mouse.click (h.button, h.centre());
    h.laf.stopTimer (ButtonLAF::releaseTimerId); // stands for the first 200 ms passing

    // A release that completes no click (pressed inside, released outside) restarts it too.
    h.mouse.down (h.button, h.centre());
    h.mouse.drag (h.button, { -10, -10 });
    h.mouse.up (h.button, { -10, -10 });
    // Running again after the stop means the up restarted it, though the click count shows this
    // release completed no click.
    EXPECT_TRUE (h.laf.isTimerRunning (ButtonLAF::releaseTimerId));
    EXPECT_EQ (h.clicks, 1);
}

TEST (ButtonLAF, NonMomentaryButtonStartsNoReleaseTimer)
{
    ButtonHarness h (ButtonLAF::BypassButton, &ControlImages::bypassButton, false);
    h.shown();
    h.mouse.click (h.button, h.centre());
    EXPECT_FALSE (h.laf.isTimerRunning (ButtonLAF::releaseTimerId));
    EXPECT_TRUE (h.button.getToggleState());
}

TEST (ButtonLAF, NothingAttachesBeforeTheFirstPaint)
{
    ButtonHarness h (ButtonLAF::MenuButton, &ControlImages::menuButton, true);

    h.mouse.click (h.button, h.centre());
    EXPECT_FALSE (h.laf.isTimerRunning (ButtonLAF::releaseTimerId));
    // Without a paint the click reaches no handler: no timer starts and no button is attached.
    EXPECT_EQ (h.laf.attachedButton.getComponent(), nullptr);
}

TEST (ButtonLAF, RearmingAfterALayoutRegistersOnlyOnce)
{
    struct CountingLAF : ButtonLAF
    {
        CountingLAF() : ButtonLAF (PowerButton, false, false, testArtwork (&ControlImages::powerButton)) {}
        void mouseDown (const juce::MouseEvent& e) override
        {
            ++downs;
            ButtonLAF::mouseDown (e);
        }
        int downs = 0;
    } laf;

    TestWindow window;
    MouseDriver mouse (window);
    MToggleButton button;
    button.setLookAndFeel (&laf);
    window.addAndMakeVisible (button);
    button.setBounds (10, 10, 92, 99);

    // Three layouts each reset the size and centre, set attachPending and paint, as repeated owner
    // layouts would.
    for (int layout = 0; layout < 3; ++layout)
    {
        laf.imageSize = { 92.0f, 99.0f };
        laf.imageCentre = { 46.0f, 49.5f };
        laf.attachPending = true;
        pixelOf (button, { 1, 1 });
    }

    mouse.click (button, { 46, 50 });
    // A single mouseDown for one click shows the three attaches registered the listener once, not
    // three times.
    EXPECT_EQ (laf.downs, 1);
    EXPECT_EQ (laf.attachedButton.getComponent(), &button);
    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (ButtonLAF, PowerButtonShowsItsOverlayWhileHeldEvenWhenReleasedOutside)
{
    ButtonHarness h (ButtonLAF::PowerButton, &ControlImages::powerButton);
    h.shown();

    // An earlier test may leave the real pointer anywhere, over this button too (a slider puts it back
    // where a fine drag began): the release outside must still be no click.
    if (hasWindowSystem())
        juce::Desktop::setMousePosition (h.button.localPointToGlobal (h.centre()));

    h.mouse.down (h.button, h.centre());
    EXPECT_TRUE (h.laf.pressedOverlayShown);
    EXPECT_EQ (h.shown(), overlayColour);

    // Dragged and released outside: the overlay goes and the frame stays 0, since no click
    // completed and the toggle never changed.
    h.mouse.drag (h.button, { -30, -30 });
    h.mouse.up (h.button, { -30, -30 });
    EXPECT_FALSE (h.laf.pressedOverlayShown);
    EXPECT_EQ (h.frameShown(), 0);
}

TEST (ButtonLAF, StepButtonDrawsOnlyItsOverlayWhilePressed)
{
    ButtonHarness h (ButtonLAF::StepButton, nullptr);
    h.button.setSize (92, 99);
    h.layOut();

    // A step button has no strip: fully transparent when idle, only the overlay while held.
    EXPECT_EQ (h.shown().getAlpha(), 0);

    h.mouse.down (h.button, h.centre());
    EXPECT_EQ (h.shown(), overlayColour);

    h.mouse.up (h.button, h.centre());
    EXPECT_EQ (h.shown().getAlpha(), 0);
}

TEST (ButtonLAF, PresetArrowShowsItsSecondFrameOnlyWhileHeld)
{
    ButtonHarness h (ButtonLAF::NextPresetArrow, &ControlImages::nextPresetArrow);
    // With pressFollowsMouse set, the frame follows the press rather than the toggle state, for
    // both toggle states.
    h.laf.pressFollowsMouse = 1;

    for (const auto toggled : { false, true })
    {
        SCOPED_TRACE (toggled ? "toggled on" : "toggled off");
        h.button.setToggleState (toggled, juce::dontSendNotification);
        EXPECT_EQ (h.frameShown(), 0);

        h.mouse.down (h.button, h.centre());
        EXPECT_EQ (h.frameShown(), 1);

        h.mouse.up (h.button, h.centre());
        // Restores the toggle the click may have changed, so the next pass starts from the
        // intended state.
        h.button.setToggleState (toggled, juce::dontSendNotification);
        EXPECT_EQ (h.frameShown(), 0);
    }
}

TEST (ButtonLAF, OwnerCanRepointTheFramePair)
{
    ButtonHarness h (ButtonLAF::FlipEqButton, &ControlImages::flipEqButton);
    h.button.setToggleState (true, juce::dontSendNotification);

    // Drawing reads offImage and onImage, not the frames by position: with both pointed at frame
    // 0, an on button still shows frame 0.
    h.laf.offImage = h.laf.frames[0];
    h.laf.onImage = h.laf.frames[0];
    EXPECT_EQ (h.frameShown(), 0);

    h.laf.onImage = h.laf.frames[1];
    EXPECT_EQ (h.frameShown(), 1);
}

//==============================================================================
TEST (ButtonLAF, CopyButtonSwitchesBetweenItsTwoFramePairs)
{
    ButtonHarness h (ButtonLAF::AbCopyButton, &ControlImages::abCopyButton, true);

    const struct
    {
        int value;
        int offFrame;
        int onFrame;
    } cases[] = { { 1, 2, 3 }, { 0, 0, 1 }, { 7, 2, 3 }, { 0, 0, 1 }, { -1, 2, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // The type argument is NoImage, yet the copy button still changes: the look-and-feel's own
        // type decides, as the next test shows from the other side.
        h.laf.changeImageOfLAF (ButtonLAF::NoImage, c.value);
        EXPECT_EQ (h.laf.frames.size(), 4);

        h.button.setToggleState (false, juce::dontSendNotification);
        EXPECT_EQ (h.frameShown(), c.offFrame);
        h.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (h.frameShown(), c.onFrame);
    }
}

TEST (ButtonLAF, ChangeImageActsOnlyOnTheCopyButton)
{
    ButtonHarness h (ButtonLAF::AbCompareButton, &ControlImages::abCompareButton);
    // Asked as a copy button, the compare button keeps its two frames and on-frame 1.
    h.laf.changeImageOfLAF (ButtonLAF::AbCopyButton, 1);

    h.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (h.frameShown(), 1);
    EXPECT_EQ (h.laf.frames.size(), 2);
}

//==============================================================================
TEST (ButtonLAF, TextButtonDrawsGreyFaceBlackTextAndOutline)
{
    ButtonHarness h (ButtonLAF::TextOnlyButton, nullptr);
    h.button.setButtonText ("SAVE");
    h.button.setSize (120, 30);
    h.layOut();

    // Scans inside a 2-pixel margin, so the outline never counts as text.
    const auto darkestRed = [&h] {
        const auto image = h.button.createComponentSnapshot (h.button.getLocalBounds(), true, 1.0f);
        int darkest = 255;
        for (int y = 2; y < image.getHeight() - 2; ++y)
            for (int x = 2; x < image.getWidth() - 2; ++x)
                darkest = juce::jmin (darkest, (int) image.getPixelAt (x, y).getRed());
        return darkest;
    };

    const auto face = pixelOf (h.button, { 3, 3 });
    // The grey face is drawn partly transparent, with alpha 0xe6.
    EXPECT_EQ (face.getAlpha(), 0xe6);
    EXPECT_EQ (pixelOf (h.button, { 0, 15 }).getRed(), 0); // the outline
    EXPECT_LT (darkestRed(), 40);                          // opaque black text

    // Disabling the parent greys the text, lifting the darkest red above 90.
    h.window.setEnabled (false); // a disabled parent greys the text
    EXPECT_GT (darkestRed(), 90);
}

TEST (ButtonLAF, NoImageButtonIsInvisibleButStillToggles)
{
    ButtonHarness h (ButtonLAF::NoImage, nullptr);
    EXPECT_EQ (h.shown().getAlpha(), 0);

    h.mouse.click (h.button, h.centre());
    EXPECT_TRUE (h.button.getToggleState());
    EXPECT_EQ (h.shown().getAlpha(), 0);
}

TEST (ButtonLAF, DrawsNothingBeforeTheOwnersFirstLayout)
{
    ButtonHarness h (ButtonLAF::BypassButton, &ControlImages::bypassButton);
    // Zero size and centre stand for the state before the owner's first layout.
    h.laf.imageSize = { 0.0f, 0.0f };
    h.laf.imageCentre = { 0.0f, 0.0f };
    EXPECT_EQ (h.shown().getAlpha(), 0);
}

TEST (ButtonLAF, MissingArtworkDrawsNothing)
{
    // Empty artwork: even with the overlay forced on, the painted button is fully transparent.
    ButtonLAF laf (ButtonLAF::PowerButton, false, false, ButtonLAF::Artwork {});
    MToggleButton button;
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 92, 99);
    laf.imageSize = { 92.0f, 99.0f };
    laf.imageCentre = { 46.0f, 49.5f };
    laf.pressedOverlayShown = true;

    EXPECT_EQ (pixelOf (button, { 46, 49 }).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}
