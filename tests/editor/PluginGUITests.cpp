/*
 * Exercises the plugin's editor panel through a test fixture. Each test opens the panel and drives
 * it with simulated mouse clicks, parameter changes, timer ticks and message pumping. It then
 * checks bounds, visibility, toggle states, stored extra settings and parameter values. The tests
 * cover layout scaled from a 931 x 489 design, settings restored from state, buttons, the A/B
 * compare slots, knobs and their value boxes, and one fixture-free check of the background
 * artwork. Many steps pump messages so asynchronous updates land before the checks, while timed
 * behaviour is advanced by calling timerCallback directly.
 */
#include "EditorTestSupport.h"
#include "TestSnapshot.h"

#include "controls/ImageDrawing.h"
#include "controls/LayoutTables.h"
#include "processor/StateBlob.h"
#include "resources/Images.h"

#include <iterator>
#include <thread>

using namespace skyloop::test;

namespace
{
// Shorthand for the integer rectangles that the spot checks compare against.
juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }

// Local alias so tests can compare two images pixel for pixel without naming the snapshot class.
const auto samePixels = TestSnapshot::samePixels;

/** The summed difference of two images of one size, over every channel of every pixel. */
double pixelDistance (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;

    // Iterates over the overlap of the two sizes, so extra rows or columns of a larger image add
    // nothing.
    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // Only red, green and blue are summed, and alpha is left out. For example, pixel
            // (10,20,30) against (12,18,30) adds 2 + 2 + 0 = 4.
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }

    return sum;
}

/** The EXTRA entry of that id in the Default preset file, or a void var. */
juce::var defaultPresetExtra (PluginProcessor& p, const juce::String& key)
{
    juce::MemoryBlock data;
    // An unreadable file or blob gives a void var instead of stopping the test, so the comparison
    // that uses the result is what reports the miss.
    if (! PresetManager::readPresetFile (p.presetManager.getDefaultPresetFile(), data))
        return {};

    auto xml = StateBlob::read (data.getData(), (int) data.getSize());
    if (xml == nullptr)
        return {};

    // Scans the EXTRA children for a matching id attribute and returns the first match's value
    // attribute as a string var, which callers cast to a number.
    for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
        if (child->getStringAttribute ("id") == key)
            return child->getStringAttribute ("value");

    return {};
}
} // namespace

//==============================================================================
class PanelLayout : public PanelFixture
{};

// Compares every child's bounds with its design rectangle scaled from 931 x 489, at three panel
// sizes. It then checks hand-worked results and the image controls' cached sizes.
TEST_F (PanelLayout, EveryChildSitsOnItsDesignRectangleAtEverySize)
{
    auto& gui = openPanel();

    // Every child of the panel with its design rectangle (the layout as the panel is specified, written
    // out here, not read from the layout tables the panel uses).
    struct Child
    {
        juce::Component* component;
        float x, y, w, h;
    };

    // Coordinates are design pixels. Halves survive because the scaled results truncate: 232.5
    // gives 232 at design size but 465 at double size.
    const Child children[] = {
        { &gui.presetManager, 232.5f, 4.0f, 465.5f, 244.5f },
        { &pages->eqPage, 146.5f, 46.0f, 642.0f, 306.0f },
        { &pages->drivePage, 146.5f, 46.0f, 642.0f, 306.0f },
        { &gui.bypassButton, 4.0f, 4.0f, 30.0f, 19.0f },
        { &gui.powerButton, 28.5f, 49.5f, 92.0f, 99.0f },
        { &gui.polarityButton, 35.0f, 4.0f, 29.0f, 19.0f },
        { &gui.flipEqButton, 28.5f, 148.0f, 92.0f, 99.0f },
        { &gui.scaleStepButton, 28.5f, 246.5f, 92.0f, 99.0f },
        { &gui.scaleBox, 17.0f, 299.0f, 118.0f, 148.5f },
        { &gui.eqMultiKnob, 118.5f, 392.0f, 83.5f, 100.0f },
        { &gui.driveMultiKnob, 220.0f, 392.0f, 83.5f, 100.0f },
        { &gui.driveKnob, 322.5f, 392.0f, 83.5f, 100.0f },
        { &gui.voicingKnob, 424.5f, 392.0f, 83.5f, 100.0f },
        { &gui.eqSatKnob, 526.5f, 392.0f, 83.5f, 100.0f },
        { &gui.voiSatKnob, 628.0f, 392.0f, 83.5f, 100.0f },
        { &gui.mainOutKnob, 730.5f, 392.0f, 83.5f, 100.0f },
        { &gui.panelSwitch, 811.5f, 49.5f, 92.0f, 198.0f },
        { &gui.matrixStepButton, 811.5f, 246.5f, 92.0f, 99.0f },
        { &gui.matrixBox, 829.0f, 299.0f, 61.0f, 102.0f },
        { &gui.soloButton, 866.0f, 298.0f, 20.0f, 20.0f },
        { &gui.inputMeter, 169.0f, 115.0f, 25.0f, 200.0f },
        { &gui.outputMeter, 738.0f, 115.0f, 25.0f, 200.0f },
        { &gui.meterModeButtonIn, 169.0f, 302.5f, 25.0f, 8.5f },
        { &gui.meterModeButtonOut, 738.0f, 302.5f, 25.0f, 8.5f },
        { &gui.trimInKnob, 144.5f, 316.5f, 75.0f, 40.0f },
        { &gui.trimOutKnob, 714.0f, 316.5f, 75.0f, 40.0f },
        { &gui.abCompareButton, 640.0f, 4.0f, 48.0f, 19.0f },
        { &gui.abCopyButton, 690.0f, 4.0f, 32.0f, 19.0f },
        { &gui.saveSizeButton, 896.0f, 471.5f, 32.5f, 16.0f },
        { &gui.helpStrip, 146.0f, 26.5f, 639.0f, 22.5f },
        { &gui.tooltipSwitch, 872.5f, 4.0f, 25.0f, 19.0f },
    };
    // Guards the table against a child being added or dropped without the count of 31 being
    // updated.
    ASSERT_EQ (std::size (children), 31u);

    struct Size
    {
        int w, h;
    };

    // The design size, twice it, and one that is no multiple of it.
    for (const auto size : { Size { 931, 489 }, Size { 1862, 978 }, Size { 1400, 735 } })
    {
        // The children are read right after setSize with no message pumping, so the panel's layout
        // must run synchronously.
        gui.setSize (size.w, size.h);
        const auto W = (float) size.w, H = (float) size.h;

        for (const auto& c : children)
        {
            // Each of x, y, w and h is scaled and truncated on its own, so the right edge is x
            // plus truncated w. At 1400 wide, saveSizeButton x is 896 × 1400 / 931 ≈ 1347.4, which
            // gives 1347.
            const juce::Rectangle<int> expected ((int) (c.x * W / 931.0f), (int) (c.y * H / 489.0f),
                                                 (int) (c.w * W / 931.0f), (int) (c.h * H / 489.0f));
            // Names the size and the child's design corner, so a failure points at its row in the
            // table.
            SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h) + ": child at " + juce::String (c.x) + ", " + juce::String (c.y));
            EXPECT_EQ (c.component->getBounds(), expected);
        }
    }

    // Spot checks of the rule against hand-worked numbers.
    gui.setSize (931, 489);
    // At design size the scale is 1 and only truncation acts: 232.5 becomes 232, 465.5 becomes
    // 465, and 244.5 becomes 244.
    EXPECT_EQ (gui.presetManager.getBounds(), rect (232, 4, 465, 244));
    EXPECT_EQ (gui.scaleBox.getBounds(), rect (17, 299, 118, 148));
    gui.setSize (1862, 978);
    // At double size, 148.5 × 2 = 297 exactly, so no truncation happens.
    EXPECT_EQ (gui.scaleBox.getHeight(), 297);
    EXPECT_EQ (gui.presetManager.getBounds(), rect (465, 8, 931, 489));
    gui.setSize (1400, 735);
    // Worked: y is 471.5 × 735 / 489 ≈ 708.7 → 708, w is 32.5 × 1400 / 931 ≈ 48.9 → 48, and h is
    // 16 × 735 / 489 ≈ 24.05 → 24.
    EXPECT_EQ (gui.saveSizeButton.getBounds(), rect (1347, 708, 48, 24));

    // The image controls draw their strips at their full size after every layout.
    EXPECT_EQ (gui.powerLAF.imageSize, juce::Point<float> ((float) gui.powerButton.getWidth(), (float) gui.powerButton.getHeight()));
    // After the last layout, the power look-and-feel must centre its image at half the button's
    // size and have attachPending set.
    EXPECT_EQ (gui.powerLAF.imageCentre, gui.powerLAF.imageSize * 0.5f);
    EXPECT_TRUE (gui.powerLAF.attachPending);
    // The knob look-and-feel likewise holds the slider's current size after the layout.
    EXPECT_EQ (gui.driveLAF.sliderSize, juce::Point<float> ((float) gui.driveKnob.getWidth(), (float) gui.driveKnob.getHeight()));
}

//==============================================================================
class PanelSettings : public PanelFixture
{};

// Each case stores only the extras it names before the panel opens, so the panel reads them when
// it is built. In these cases, page 2 opens the drive page while 1 or 7 opens EQ. Meter mode 2 or
// 3 gives peak and 1 gives RMS. Help 1 is off, while 2 or nothing is on.
TEST_F (PanelSettings, EditorOnlySettingsAreRestoredFromTheState)
{
    struct Case
    {
        const char* name;
        // A void var stands for a setting that is not stored at all.
        juce::var page, meterMode, help;
        bool drivePageShown, metersPeak, helpOn;
    };

    const Case cases[] = {
        { "nothing stored", {}, {}, {}, false, false, true },
        { "drive page, peak view, help off", 2.0, 2.0, 1, true, true, false },
        { "EQ page, RMS view, help on", 1.0, 1.0, 2, false, false, true },
        { "page out of range opens the EQ page", 7.0, 3.0, 2, false, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Calling TearDown then SetUp by hand gives each case a fresh fixture, so a setting stored
        // by an earlier case cannot reach the next one.
        TearDown();
        SetUp();

        // Void entries are skipped, so the "nothing stored" case exercises the panel's defaults.
        if (! c.page.isVoid())
            setExtra (c.page, Globals::pGraphRadioSldr);
        if (! c.meterMode.isVoid())
            setExtra (c.meterMode, Globals::pIOMeterMode);
        if (! c.help.isVoid())
            setExtra (c.help, Globals::pTooltipBtn);

        auto& gui = openPanel();

        // Exactly one of the two pages is shown.
        EXPECT_EQ (pages->drivePage.isVisible(), c.drivePageShown);
        EXPECT_EQ (pages->eqPage.isVisible(), ! c.drivePageShown);
        EXPECT_EQ (gui.meterModeButtonIn.getToggleState(), c.metersPeak);
        EXPECT_EQ (gui.meterModeButtonOut.getToggleState(), c.metersPeak);
        // Both meters and both mode buttons follow the one stored mode.
        EXPECT_EQ (gui.inputMeter.meterMode, c.metersPeak ? IOMeter::PeakView : IOMeter::RmsView);
        EXPECT_EQ (gui.outputMeter.meterMode, c.metersPeak ? IOMeter::PeakView : IOMeter::RmsView);
        EXPECT_EQ (gui.tooltipSwitch.getToggleState(), c.helpOn);
    }
}

// With slot 1 active before the panel opens, the compare button starts on and the copy button's
// images come from the second pair of its four frames.
TEST_F (PanelSettings, CompareSlotOneActiveWhenOpened)
{
    processor->compareSlot = 1;
    auto& gui = openPanel();

    EXPECT_TRUE (gui.abCompareButton.getToggleState());
    const auto& frames = gui.abCopyLAF.frames;
    ASSERT_EQ (frames.size(), 4);
    // If frames 0 and 2 matched, the next two checks could pass for the wrong slot, so the test
    // stops here.
    ASSERT_FALSE (samePixels (frames[0], frames[2])) << "the slot frames must be told apart";
    EXPECT_TRUE (samePixels (gui.abCopyLAF.offImage, frames[2]));
    EXPECT_TRUE (samePixels (gui.abCopyLAF.onImage, frames[3]));
}

// Starting on slot 0, each compare click toggles the slot, giving 1, 0, 1. The copy button's
// off/on images must follow, using frames 0/1 for slot 0 and 2/3 for slot 1.
TEST_F (PanelSettings, CopyButtonShowsTheFramesOfTheActiveSlotAfterEachSwitch)
{
    auto& gui = openPanel();
    const auto& laf = gui.abCopyLAF;
    ASSERT_EQ (laf.frames.size(), 4);
    EXPECT_TRUE (samePixels (laf.offImage, laf.frames[0]));
    EXPECT_TRUE (samePixels (laf.onImage, laf.frames[1]));

    MouseDriver mouse (*window);

    for (const auto slot : { 1, 0, 1 })
    {
        SCOPED_TRACE (slot);
        mouse.click (gui.abCompareButton, { 5, 5 });
        // Pumping lets any asynchronous part of the switch finish before the slot and images are
        // read.
        pumpMessages();
        ASSERT_EQ (processor->compareSlot, slot);
        EXPECT_TRUE (samePixels (laf.offImage, laf.frames[slot == 0 ? 0 : 2]));
        EXPECT_TRUE (samePixels (laf.onImage, laf.frames[slot == 0 ? 1 : 3]));

        // What the button shows on screen.
        const auto shown = gui.abCopyButton.createComponentSnapshot (gui.abCopyButton.getLocalBounds());
        // The painted button is compared with the expected off image and with the other slot's off
        // frame, both scaled to the snapshot size. Being nearer the expected one shows the swapped
        // frame is what gets painted, without needing exact pixels after scaling.
        const auto expected = laf.offImage.rescaled (shown.getWidth(), shown.getHeight());
        const auto other = laf.frames[slot == 0 ? 2 : 0].rescaled (shown.getWidth(), shown.getHeight());
        EXPECT_LT (pixelDistance (shown, expected), pixelDistance (shown, other));
    }
}

// Requests mono in and mono out. If the processor refuses the layout, the test is skipped rather
// than failed.
TEST_F (PanelSettings, MonoInputLeavesTheMatrixControlsOut)
{
    auto layout = processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();

    if (! processor->setBusesLayout (layout))
        GTEST_SKIP() << "the processor takes no mono layout";

    auto& gui = openPanel();

    // Under mono, the matrix box, its step button and solo get no parent and no matrix attachment
    // is made, while the scale box stays on the panel.
    EXPECT_EQ (gui.matrixBox.getParentComponent(), nullptr);
    EXPECT_EQ (gui.matrixStepButton.getParentComponent(), nullptr);
    EXPECT_EQ (gui.soloButton.getParentComponent(), nullptr);
    EXPECT_EQ (gui.matrixAttachment, nullptr);
    EXPECT_EQ (gui.scaleBox.getParentComponent(), &gui);
}

//==============================================================================
class PanelBehaviour : public PanelFixture
{};

// Power and bypass show one parameter from opposite sides. A bypassed panel hides the page, meters
// and trims and dims the page switch.
TEST_F (PanelBehaviour, PowerAndBypassAreAlwaysOpposite)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);

    ASSERT_TRUE (gui.powerButton.getToggleState());

    // Point {5, 5} lies inside the 30 x 19 bypass button, and the power button is clicked at {40,
    // 40}, inside its 92 x 99 area.
    mouse.click (gui.bypassButton, { 5, 5 });
    EXPECT_EQ (parameter (Globals::pBypassBtn), 1.0f);
    EXPECT_FALSE (gui.powerButton.getToggleState());
    EXPECT_FALSE (pages->eqPage.isVisible());
    EXPECT_FALSE (gui.inputMeter.isVisible());
    EXPECT_FALSE (gui.trimInKnob.isVisible());
    EXPECT_EQ (gui.panelSwitchLAF.switchDimmed, 1);

    mouse.click (gui.powerButton, { 40, 40 });
    EXPECT_EQ (parameter (Globals::pBypassBtn), 0.0f);
    EXPECT_FALSE (gui.bypassButton.getToggleState());
    EXPECT_TRUE (pages->eqPage.isVisible());
    EXPECT_TRUE (gui.inputMeter.isVisible());

    // Host automation of Bypass reaches the same rules.
    setParameter (Globals::pBypassBtn, 1.0f);
    // No pumping here, so a bypass change made on the message thread must reach the panel at once.
    EXPECT_FALSE (gui.powerButton.getToggleState());
    EXPECT_FALSE (gui.meterModeButtonIn.isVisible());
}

// Clicking Flip Eq once negates every band's gain and clicking again restores it. The zero gains
// check that 0 stays 0 within the tolerance.
TEST_F (PanelBehaviour, FlipEqNegatesTheBandGainsAndAgainRestoresThem)
{
    const float gains[] = { -3.5f, 0.0f, 2.1f, 14.0f, -14.0f, 0.1f, 0, 0, 0, 0 };
    // Fails at compile time if the band count changes, keeping exactly one gain per band.
    static_assert (std::size (gains) == Globals::numBands, "a gain per band");
    for (int b = 0; b < Globals::numBands; ++b)
        setParameter (Globals::pEqGainArray[b], gains[b]);

    auto& gui = openPanel();
    MouseDriver mouse (*window);

    mouse.click (gui.flipEqButton, { 40, 40 });
    pumpMessages();

    for (int b = 0; b < Globals::numBands; ++b)
        EXPECT_NEAR (parameter (Globals::pEqGainArray[b]), -gains[b], 1.0e-4f) << "band " << b;

    mouse.click (gui.flipEqButton, { 40, 40 });
    pumpMessages();

    for (int b = 0; b < Globals::numBands; ++b)
        EXPECT_NEAR (parameter (Globals::pEqGainArray[b]), gains[b], 1.0e-4f) << "band " << b;
}

// Switching slots restores each slot's gains and Flip Eq as stored, and must not mirror the
// restored gain when Flip Eq changes with it.
TEST_F (PanelBehaviour, CompareSwitchRestoresEachSlotWithoutNegatingItsGains)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);
    const auto gain1 = Globals::pEqGainArray[0];

    setParameter (gain1, 2.0f);

    // B starts empty, so going from A to B keeps the current values.
    mouse.click (gui.abCompareButton, { 5, 5 }); // to B (empty): nothing changes
    pumpMessages();
    EXPECT_EQ (processor->compareSlot, 1);
    EXPECT_FLOAT_EQ (parameter (gain1), 2.0f);

    // B differs from A in its gain and in Flip Eq (flipped first: the flip mirrors the gain it finds).
    setParameter (Globals::pFlipEqBtn, 1.0f);
    pumpMessages();
    // Order matters here: turning Flip Eq on would mirror 2 to -2, so -4 is set only after the
    // flip.
    setParameter (gain1, -4.0f);
    ASSERT_FLOAT_EQ (parameter (gain1), -4.0f);

    mouse.click (gui.abCompareButton, { 5, 5 }); // to A
    pumpMessages();
    EXPECT_EQ (processor->compareSlot, 0);
    // Back on A, had the flip change mirrored the gain, it would read -2 instead of 2.
    EXPECT_FLOAT_EQ (parameter (gain1), 2.0f);
    EXPECT_EQ (parameter (Globals::pFlipEqBtn), 0.0f);

    mouse.click (gui.abCompareButton, { 5, 5 }); // to B
    pumpMessages();
    // Back on B, the gain must read -4, not 4, with Flip Eq on.
    EXPECT_FLOAT_EQ (parameter (gain1), -4.0f);
    EXPECT_EQ (parameter (Globals::pFlipEqBtn), 1.0f);

    // The user's next click on the flip button flips.
    mouse.click (gui.flipEqButton, { 40, 40 });
    pumpMessages();
    // A click by the user still mirrors, so -4 becomes 4.
    EXPECT_FLOAT_EQ (parameter (gain1), 4.0f);
}

// Stores a state with Flip Eq on and gain -6, changes both, then restores it. The -6 must come
// back unchanged even though Flip Eq goes from off to on during the restore.
TEST_F (PanelBehaviour, HostStateRestoreNeverNegatesTheRestoredGains)
{
    openPanel();
    const auto gain3 = Globals::pEqGainArray[2];

    setParameter (Globals::pFlipEqBtn, 1.0f);
    pumpMessages();
    setParameter (gain3, -6.0f);
    juce::MemoryBlock stored;
    processor->getStateInformation (stored);

    // Turning the flip off mirrors -6 to 6, and the gain is then set to 3 so the restore has
    // something to change.
    setParameter (Globals::pFlipEqBtn, 0.0f);
    pumpMessages();
    setParameter (gain3, 3.0f);
    ASSERT_FLOAT_EQ (parameter (gain3), 3.0f);

    processor->setStateInformation (stored.getData(), (int) stored.getSize());
    pumpMessages();

    EXPECT_FLOAT_EQ (parameter (gain3), -6.0f);
    EXPECT_EQ (parameter (Globals::pFlipEqBtn), 1.0f);
}

// Copy writes the current settings into the other slot: drive 7 goes to B, while A keeps the drive
// 1 it held when it was left.
TEST_F (PanelBehaviour, CopyPutsTheCurrentSettingsIntoTheOtherSlot)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);

    setParameter (Globals::pDriveSldr, 7.0f);
    mouse.click (gui.abCopyButton, { 5, 5 });
    setParameter (Globals::pDriveSldr, 1.0f);

    mouse.click (gui.abCompareButton, { 5, 5 }); // to B: the copy
    pumpMessages();
    EXPECT_FLOAT_EQ (parameter (Globals::pDriveSldr), 7.0f);

    mouse.click (gui.abCompareButton, { 5, 5 }); // back to A as it was when left
    pumpMessages();
    EXPECT_FLOAT_EQ (parameter (Globals::pDriveSldr), 1.0f);
}

// The flag is cleared first so the check below proves the save sets it.
TEST_F (PanelBehaviour, SaveSizeStoresTheSizeAndTheTimerClicksInfoDumpOnce)
{
    auto& gui = openPanel();
    gui.setSize (1200, 630);
    processor->parametersTouched = false;
    const auto infoDumpBefore = parameter (Globals::pInfoDump);

    // Calls the click handler directly instead of going through the mouse.
    gui.buttonClicked (&gui.saveSizeButton);

    // The width must be stored as an int var, not a double.
    EXPECT_TRUE (extra (Globals::pWindowWidth).isInt());
    EXPECT_EQ ((int) extra (Globals::pWindowWidth), 1200);
    EXPECT_EQ ((int) extra (Globals::pWindowHeight), 630);
    EXPECT_TRUE (processor->parametersTouched.load());
    EXPECT_TRUE (processor->extraStateChanged);

    // Two timer ticks follow one save. InfoDump must end different from its start, which rules out
    // an even number of toggles, and the changed-extra flag must be cleared.
    gui.timerCallback (0);
    gui.timerCallback (0);
    pumpMessages();

    EXPECT_FALSE (processor->extraStateChanged);
    EXPECT_NE (parameter (Globals::pInfoDump), infoDumpBefore) << "one click toggles InfoDump";
}

// A click on either meter-mode button sets both buttons and both meters. The mode is stored as 2
// for peak or 1 for RMS, in the extras and in the Default preset file.
TEST_F (PanelBehaviour, MeterModeButtonsMoveTogetherAndAreStored)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);

    mouse.click (gui.meterModeButtonOut, { 3, 3 });

    EXPECT_TRUE (gui.meterModeButtonIn.getToggleState());
    EXPECT_EQ (gui.inputMeter.meterMode, IOMeter::PeakView);
    EXPECT_EQ (gui.outputMeter.meterMode, IOMeter::PeakView);
    EXPECT_DOUBLE_EQ ((double) extra (Globals::pIOMeterMode), 2.0);
    // Reads the preset file back from disk to show the setting reached it, not only the in-memory
    // extra.
    EXPECT_DOUBLE_EQ ((double) defaultPresetExtra (*processor, Globals::pIOMeterMode), 2.0);
    EXPECT_TRUE (processor->extraStateChanged);

    mouse.click (gui.meterModeButtonIn, { 3, 3 });
    EXPECT_FALSE (gui.meterModeButtonOut.getToggleState());
    EXPECT_EQ (gui.outputMeter.meterMode, IOMeter::RmsView);
    EXPECT_DOUBLE_EQ ((double) extra (Globals::pIOMeterMode), 1.0);
}

TEST_F (PanelBehaviour, HelpSwitchOffIsStoredAndKeepsTheStripHidden)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);
    // A first timer tick shows the help strip, so the test starts from a visible strip.
    gui.timerCallback (0);
    ASSERT_TRUE (gui.helpStrip.isVisible());

    mouse.click (gui.tooltipSwitch, { 5, 5 });

    // Help off is stored as 1, both in the extras and in the Default preset file.
    EXPECT_EQ ((int) extra (Globals::pTooltipBtn), 1);
    EXPECT_EQ ((int) defaultPresetExtra (*processor, Globals::pTooltipBtn), 1);
    EXPECT_FALSE (gui.helpStrip.isVisible());

    // A later tick must not bring the strip back while help is off.
    gui.timerCallback (0);
    EXPECT_FALSE (gui.helpStrip.isVisible());
    EXPECT_FALSE (gui.tooltipSwitch.getToggleState());
}

// Each case sets a start value and clicks the step button with the left or right mouse button.
// Left steps up and right steps down, wrapping at the ends: scale 14 ↔ 0, matrix 4 ↔ 0.
TEST_F (PanelBehaviour, StepButtonsWrapAroundTheirBoxes)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);
    using Mods = juce::ModifierKeys;

    struct Case
    {
        const char* name;
        // The ids and buttons referenced here outlive the case array, which is local to this test.
        const juce::String& parameterId;
        juce::Button& stepButton;
        float from;
        int mouseButton;
        float expected;
    };

    const Case cases[] = {
        { "scale: left on MASTER goes to ISO", Globals::pScaleBox, gui.scaleStepButton, 14.0f, Mods::leftButtonModifier, 0.0f },
        { "scale: right on ISO goes to MASTER", Globals::pScaleBox, gui.scaleStepButton, 0.0f, Mods::rightButtonModifier, 14.0f },
        { "scale: left steps up", Globals::pScaleBox, gui.scaleStepButton, 3.0f, Mods::leftButtonModifier, 4.0f },
        { "matrix: left on Side goes to Stereo", Globals::pMatrixMSDIBox, gui.matrixStepButton, 4.0f, Mods::leftButtonModifier, 0.0f },
        { "matrix: right on Stereo goes to Side", Globals::pMatrixMSDIBox, gui.matrixStepButton, 0.0f, Mods::rightButtonModifier, 4.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter (c.parameterId, c.from);
        pumpMessages();

        // Point {40, 30} falls inside a step button, and the case's mouse-button modifier picks
        // left or right.
        mouse.click (c.stepButton, { 40, 30 }, 0, c.mouseButton);
        pumpMessages();

        EXPECT_EQ (parameter (c.parameterId), c.expected);
    }
}

// Solo shows for matrix values 3 and 4 here, and hides for 0 and whenever bypass is on.
TEST_F (PanelBehaviour, SoloShowsForMatrixModesOtherThanStereoUnlessBypassed)
{
    auto& gui = openPanel();

    setParameter (Globals::pMatrixMSDIBox, 3.0f); // Mid
    pumpMessages();
    EXPECT_TRUE (gui.soloButton.isVisible());

    setParameter (Globals::pMatrixMSDIBox, 0.0f); // Stereo
    pumpMessages();
    EXPECT_FALSE (gui.soloButton.isVisible());

    setParameter (Globals::pMatrixMSDIBox, 4.0f);
    pumpMessages();
    setParameter (Globals::pBypassBtn, 1.0f);
    // Checked without pumping, so bypass set on the message thread must hide solo at once.
    EXPECT_FALSE (gui.soloButton.isVisible());
}

// For every matrix option at two sizes, the header's text area must not overlap a visible solo
// button and must be wide enough for the whole name.
TEST_F (PanelBehaviour, MatrixTextKeepsClearOfSoloAndFitsWhatIsLeft)
{
    auto& gui = openPanel();

    for (const auto size : { juce::Point<int> (931, 489), { 1400, 735 } })
    {
        gui.setSize (size.x, size.y);

        for (int index = 0; index < 5; ++index)
        {
            SCOPED_TRACE (size.toString() + " " + Globals::MatrixOptionsNames[index]);
            setParameter (Globals::pMatrixMSDIBox, (float) index);
            pumpMessages();

            auto& header = gui.matrixBox.headerButton;
            ASSERT_EQ (header.getButtonText(), Globals::MatrixOptionsNames[index]);
            // The text area is header-local. Adding the header's and the box's positions brings it
            // into panel coordinates, where solo's bounds are.
            const auto text = gui.matrixBox.headerLookAndFeel.textAreaOf (header) + header.getPosition() + gui.matrixBox.getPosition();
            const auto font = gui.matrixBox.headerLookAndFeel.getTextButtonFont (header, header.getHeight());

            // Solo is visible for every option except index 0.
            EXPECT_EQ (gui.soloButton.isVisible(), index != 0);
            if (gui.soloButton.isVisible())
            {
                EXPECT_FALSE (text.intersects (gui.soloButton.getBounds())) << text.toString();
            }

            // Measures the name in the header's own font at its height, so a name that fits only
            // when shortened fails.
            EXPECT_LE (font.getStringWidthFloat (header.getButtonText()), (float) text.getWidth()) << "the whole word fits";
        }
    }
}

// Setting the switch to 1 with a synchronous notification shows the drive page and stores page 2
// in the extras. It must not set the flag that tells the host the extra state changed.
TEST_F (PanelBehaviour, PageSwitchShowsTheDrivePageAndStoresIt)
{
    auto& gui = openPanel();

    gui.panelSwitch.setValue (1.0, juce::sendNotificationSync);

    EXPECT_TRUE (pages->drivePage.isVisible());
    EXPECT_FALSE (pages->eqPage.isVisible());
    EXPECT_DOUBLE_EQ ((double) extra (Globals::pGraphRadioSldr), 2.0);
    EXPECT_FALSE (processor->extraStateChanged) << "the page is stored without prompting the host";
}

// The browser's presetLoading mark is cleared by the panel's next timer tick.
TEST_F (PanelBehaviour, PresetLoadingMarkEndsWithTheNextTick)
{
    auto& gui = openPanel();
    bool presetLoading = false;
    // The links point at a local bool, so the test can read what the panel writes through them.
    PluginGUI::BrowserLinks links;
    links.presetLoading = &presetLoading;
    gui.attachBrowser (links);

    presetLoading = true;
    gui.timerCallback (0);
    EXPECT_FALSE (presetLoading);
}

TEST_F (PanelBehaviour, FlipEqFromTheHostMirrorsTheGainsExactlyOnceWithThePanelOpen)
{
    // The processor mirrors the gains; the panel's button follows the parameter and adds nothing,
    // whether the host sets Flip Eq on the message thread or on its own.
    auto& gui = openPanel();
    // Gain 5 must become -5 when the flip turns on and 5 again when it turns off. A double mirror
    // would already show 5 after the first step.
    const auto gain2 = Globals::pEqGainArray[1];
    setParameter (gain2, 5.0f);

    setParameter (Globals::pFlipEqBtn, 1.0f);
    pumpMessages();
    EXPECT_TRUE (gui.flipEqButton.getToggleState());
    EXPECT_FLOAT_EQ (parameter (gain2), -5.0f);

    // Sets the parameter on a separate thread and joins it. Messages are then pumped, the
    // processor's FIFO timer is fired by hand and messages are pumped again, so the off-thread
    // change is handled before the checks.
    std::thread ([this] { setParameter (Globals::pFlipEqBtn, 0.0f); }).join();
    pumpMessages();
    processor->timerCallback (PluginProcessor::fifoTimerId);
    pumpMessages();
    EXPECT_FALSE (gui.flipEqButton.getToggleState());
    EXPECT_FLOAT_EQ (parameter (gain2), 5.0f);
}

// The followPreset link records each file the panel asks the browser to follow. A slot switch
// follows the preset name stored in the state it loads, if that name resolves inside the presets
// folder.
TEST_F (PanelBehaviour, CompareSwitchPointsTheBrowserAtThePresetNamedInTheLoadedState)
{
    auto& gui = openPanel();
    juce::Array<juce::File> followed;
    PluginGUI::BrowserLinks links;
    links.followPreset = [&] (const juce::File& f) { followed.add (f); };
    gui.attachBrowser (links);

    setExtra ("Bass/Warm", Globals::pPresetName);
    gui.abCompareButton.setToggleState (true, juce::sendNotificationSync); // B starts as a copy of A
    setExtra ("../../outside", Globals::pPresetName);
    gui.abCompareButton.setToggleState (false, juce::sendNotificationSync); // back to A

    // So far there is one follow per switch: "Bass/Warm" when going to B, copied from A, and again
    // on the way back to A.
    ASSERT_EQ (followed.size(), 2);
    // The expected file is the presets folder's child named by the stored name plus the preset
    // extension.
    EXPECT_EQ (followed[0], PlatformPaths::presetsFolder().getChildFile ("Bass/Warm" + Globals::PresetExtention));
    EXPECT_EQ (followed[1], followed[0]) << "A names its own preset";

    // B's state names a path outside the presets folder: the browser is not pointed there.
    gui.abCompareButton.setToggleState (true, juce::sendNotificationSync);
    // B now names a path that climbs out of the presets folder, so no follow is recorded and the
    // count stays 2.
    EXPECT_EQ (followed.size(), 2);
}

// At three sizes, each knob's value box must lie inside the panel and inside its slider. Main
// knobs' boxes must miss their captions, while trims' boxes must sit inside theirs.
TEST_F (PanelLayout, ValueBoxesStayOnTheirControlsInsideTheWindowAndOffTheCaptions)
{
    auto& gui = openPanel();
    namespace L = LayoutTables::MainPanel;

    // Each knob with the caption the artwork writes for it (the trims' inside their own rectangles). A
    // trim's knob is too small for a box beside it: its box shows over its caption instead (a box over
    // the knob would hide what the user grabs), and nowhere else.
    const struct
    {
        MSlider* slider;
        LAFs::SliderLAF* laf;
        LayoutTables::UnitRect caption;
        bool boxOnCaption;
    } sliders[] = {
        { &gui.eqMultiKnob, &gui.eqMultiLAF, L::knobCaption (L::eqMultiKnob), false },
        { &gui.driveMultiKnob, &gui.driveMultiLAF, L::knobCaption (L::driveMultiKnob), false },
        { &gui.driveKnob, &gui.driveLAF, L::knobCaption (L::driveKnob), false },
        { &gui.voicingKnob, &gui.voicingLAF, L::knobCaption (L::voicingKnob), false },
        { &gui.eqSatKnob, &gui.eqSatLAF, L::knobCaption (L::eqSatKnob), false },
        { &gui.voiSatKnob, &gui.voiSatLAF, L::knobCaption (L::voiSatKnob), false },
        { &gui.mainOutKnob, &gui.mainOutLAF, L::knobCaption (L::mainOutKnob), false },
        { &gui.trimInKnob, &gui.trimInLAF, L::trimCaption (L::trimInKnob), true },
        { &gui.trimOutKnob, &gui.trimOutLAF, L::trimCaption (L::trimOutKnob), true },
    };

    for (const auto size : { juce::Point<int> (931, 489), { 1400, 735 }, { 1862, 978 } })
    {
        gui.setSize (size.x, size.y);
        // Caption rectangles are in layout-table units, and these ratios of panel size to the
        // tables' editor size scale them to panel pixels.
        const auto sx = (float) size.x / LayoutTables::editorWidth, sy = (float) size.y / LayoutTables::editorHeight;

        for (const auto& [slider, laf, caption, boxOnCaption] : sliders)
        {
            SCOPED_TRACE (size.toString() + " " + slider->getName());
            ASSERT_NE (laf->valueBox, nullptr);
            // The box's bounds are slider-local, and adding the slider's position brings them into
            // panel coordinates.
            const auto box = laf->valueBox->getBounds() + slider->getPosition();
            EXPECT_TRUE (gui.getLocalBounds().contains (box)) << box.toString();
            EXPECT_TRUE (slider->getBounds().contains (box)) << box.toString();

            const juce::Rectangle<float> captionArea (caption.x * sx, caption.y * sy, caption.w * sx, caption.h * sy);

            // A trim's box may reach 1 px past its scaled caption, to allow for the box being
            // placed on whole pixels.
            if (boxOnCaption)
                EXPECT_TRUE (captionArea.expanded (1.0f).contains (box.toFloat())) << box.toString() << " leaves " << captionArea.toString();
            else
                EXPECT_FALSE (box.toFloat().intersects (captionArea)) << box.toString() << " covers " << captionArea.toString();
        }
    }
}

// A fixture-free check of the background artwork for the scale and matrix headers. Each header
// window must sit inside its column plate clear of the rim, the header must sit inside the window,
// and every pixel on the header box's outline must be dark.
TEST (PanelArtwork, EachDropDownHeaderLiesOnItsWindowInsideItsColumnPlate)
{
    namespace L = LayoutTables::MainPanel;
    const auto artwork = Images::get ("PluginGUI_Background");
    ASSERT_TRUE (artwork.isValid());

    // Converts layout-table units to artwork pixels using the single artworkScale factor.
    const auto toArtwork = [] (LayoutTables::UnitRect r) { return juce::Rectangle<float> (r.x, r.y, r.w, r.h) * LayoutTables::artworkScale; };
    // A pixel counts as dark when its brightest channel is below 0x18.
    const auto windowDark = [&artwork] (int x, int y) {
        const auto c = artwork.getPixelAt (x, y);
        return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) < 0x18;
    };

    const struct
    {
        const char* name;
        LayoutTables::UnitRect header, plate;
    } cases[] = { { "scale", L::scaleBoxHeader, L::leftColumnPlate() }, { "matrix", L::matrixBoxHeader, L::rightColumnPlate() } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto header = toArtwork (c.header);
        const auto window = toArtwork (L::headerWindow (c.header));
        const auto plate = toArtwork (c.plate);

        // The plate holds the window clear of its rim (outline and highlight take its outer 2 px).
        EXPECT_TRUE (plate.reduced (4.0f).contains (window)) << window.toString() << " on " << plate.toString();
        EXPECT_TRUE (window.contains (header)) << header.toString() << " on " << window.toString();

        // The picture agrees: every pixel along the header box's edges is the window's dark fill.
        const auto box = header.getSmallestIntegerContainer();
        int lightPixels = 0;

        // Samples the top and bottom rows, then the left and right columns. Corners are counted
        // twice, which is harmless because the total must be 0.
        for (int x = box.getX(); x < box.getRight(); ++x)
            lightPixels += (windowDark (x, box.getY()) ? 0 : 1) + (windowDark (x, box.getBottom() - 1) ? 0 : 1);
        for (int y = box.getY(); y < box.getBottom(); ++y)
            lightPixels += (windowDark (box.getX(), y) ? 0 : 1) + (windowDark (box.getRight() - 1, y) ? 0 : 1);

        EXPECT_EQ (lightPixels, 0);
    }
}

//==============================================================================
/** Each main knob and trim with its look-and-feel and parameter. */
struct PanelKnob
{
    MSlider* slider;
    LAFs::SliderLAF* laf;
    juce::String parameterId;
};

// Lists nine entries in one fixed order, the seven main knobs then the two trims, each with the
// parameter it drives.
static std::vector<PanelKnob> panelKnobs (PluginGUI& gui)
{
    return { { &gui.eqMultiKnob, &gui.eqMultiLAF, Globals::pEqMultiSldr }, { &gui.driveMultiKnob, &gui.driveMultiLAF, Globals::pDriveMultiSldr }, { &gui.driveKnob, &gui.driveLAF, Globals::pDriveSldr }, { &gui.voicingKnob, &gui.voicingLAF, Globals::pVoiSldr }, { &gui.eqSatKnob, &gui.eqSatLAF, Globals::pEqSatSldr }, { &gui.voiSatKnob, &gui.voiSatLAF, Globals::pVoiSatSldr }, { &gui.mainOutKnob, &gui.mainOutLAF, Globals::pMainOutSldr }, { &gui.trimInKnob, &gui.trimInLAF, Globals::pInGainSldr }, { &gui.trimOutKnob, &gui.trimOutLAF, Globals::pOutGainSldr } };
}

/** As a new user turns a knob: the pointer rests on it until its value box has faded in, then presses
    where the knob is drawn and drags up. */
TEST_F (PanelBehaviour, EveryKnobTurnsWherePressedOnItsDrawingAfterHover)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);

    for (const auto size : { juce::Point<int> (931, 489), { 1400, 735 } })
    {
        // The window and panel are resized together, and the snapshot paints once so each
        // look-and-feel sets frameBounds before it is read.
        window->setSize (size.x, size.y);
        gui.setSize (size.x, size.y);
        (void) gui.createComponentSnapshot (gui.getLocalBounds()); // the frames are placed as drawn

        for (const auto& knob : panelKnobs (gui))
        {
            auto& slider = *knob.slider;
            const auto frame = knob.laf->frameBounds;
            // The knob's radius is half the shorter side of its frame, and the bound keeps the
            // 0.6-radius offsets a few pixels off the centre.
            const auto radius = 0.5f * juce::jmin (frame.getWidth(), frame.getHeight());
            ASSERT_GT (radius, 5.0f);

            // The knob's middle, and points around it on the knob's face.
            for (const auto offset : { juce::Point<float> (0.0f, 0.0f), { 0.0f, 0.6f }, { 0.0f, -0.6f }, { 0.6f, 0.0f }, { -0.6f, 0.0f } })
            {
                SCOPED_TRACE (size.toString() + " " + slider.getName() + " at " + offset.toString());
                auto* parameter = processor->apvts.getParameter (knob.parameterId);
                // Resetting to 0.5 before each press makes every drag start from the same value,
                // with room to rise.
                parameter->setValueNotifyingHost (0.5f);
                pumpMessages();
                const auto before = parameter->getValue();

                const auto press = (frame.getCentre() + offset * radius).roundToInt();
                mouse.clockMs += 5000; // no double-click with the press before
                mouse.move (slider, press);
                // Six fade-in ticks, run by hand, bring the value box to full opacity before the
                // press.
                for (int tick = 0; tick < 6; ++tick)
                    knob.laf->timerCallback (LAFs::SliderLAF::fadeInTimerId);
                ASSERT_NE (knob.laf->valueBox, nullptr);
                EXPECT_GE (knob.laf->valueBox->getAlpha(), 1.0f) << "the value box shows after hovering";

                // Presses at the centre or 0.6 radius from it, then drags up in four 10 px steps
                // and releases 40 px above the press.
                mouse.down (slider, press);
                for (int step = 1; step <= 4; ++step)
                    mouse.drag (slider, press.translated (0, -10 * step));
                mouse.up (slider, press.translated (0, -40));
                pumpMessages();

                // From 0.5 the value must pass 0.55, and the press must turn the knob rather than
                // open the value box's editor.
                EXPECT_GT (parameter->getValue(), before + 0.05f) << "a drag of 40 px up turns the knob";
                EXPECT_FALSE (knob.laf->valueBox->isBeingEdited()) << "the press opened the value box's editor";
                // Leaving the window ends the hover, so the next point starts from no hover.
                mouse.leaveWindow();
            }
        }
    }
}

/** A knob's value box, when it shows, covers nothing the knob draws (its ring and face at any
    position), so the user always sees the part he grabs. */
TEST_F (PanelBehaviour, NoValueBoxCoversItsKnobsDrawing)
{
    auto& gui = openPanel();

    for (const auto size : { juce::Point<int> (931, 489), { 1400, 735 }, { 1862, 978 } })
    {
        window->setSize (size.x, size.y);
        gui.setSize (size.x, size.y);
        (void) gui.createComponentSnapshot (gui.getLocalBounds()); // the frames and boxes are placed as drawn

        for (const auto& knob : panelKnobs (gui))
        {
            SCOPED_TRACE (size.toString() + " " + knob.slider->getName());
            const auto& laf = *knob.laf;
            ASSERT_NE (laf.valueBox, nullptr);
            // Needs at least two frames so first, middle and last are valid indexes. With exactly
            // two, the middle is index 1, the same as the last.
            ASSERT_GE (laf.frames.size(), 2);

            // The strip's first, middle and last frames, each where the knob draws it.
            juce::Image drawing (juce::Image::ARGB, knob.slider->getWidth(), knob.slider->getHeight(), true);
            {
                juce::Graphics g (drawing);
                // Draws three frames into a transparent slider-sized image, each stretched to
                // frameBounds as the knob draws them. Their union covers the ring and face at
                // three positions.
                for (const auto index : { 0, laf.frames.size() / 2, laf.frames.size() - 1 })
                    ImageDrawing::drawStretched (g, laf.frames[index], laf.frameBounds);
            }

            // Clips the box to the slider's image. An empty result would mean the box lies off the
            // slider.
            const auto box = laf.valueBox->getBounds().getIntersection (drawing.getBounds());
            ASSERT_FALSE (box.isEmpty());
            EXPECT_GE (box.getHeight(), 10) << "the value stays legible";
            int coveredPixels = 0;

            // A pixel counts as covered when the drawing's alpha there is above 0x80, and any
            // covered pixel under the box fails.
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    coveredPixels += drawing.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;

            EXPECT_EQ (coveredPixels, 0) << "box " << box.toString() << " over the frame at " << laf.frameBounds.toString();
        }
    }
}

/** The value box still takes a click beside the knob: it opens its editor there. */
TEST_F (PanelBehaviour, TrimValueBoxOpensItsEditorOnAClickBesideTheKnob)
{
    auto& gui = openPanel();
    auto& laf = gui.trimInLAF;
    auto& trim = gui.trimInKnob;
    MouseDriver mouse (*window);

    // Hovers near the trim's left edge and runs the fade ticks so the value box exists and shows.
    mouse.move (trim, { 3, 10 });
    for (int tick = 0; tick < 6; ++tick)
        laf.timerCallback (LAFs::SliderLAF::fadeInTimerId);

    auto* box = laf.valueBox.getComponent();
    ASSERT_NE (box, nullptr);
    // Picks a point 3 px in from the box's left edge at its vertical centre. The assert keeps it
    // outside the knob's grab area, so the click can only reach the box.
    const juce::Point<int> besideTheKnob { box->getX() + 3, box->getBounds().getCentreY() };
    ASSERT_FALSE (laf.grabAreaContains (besideTheKnob.toFloat()));
    mouse.click (trim, besideTheKnob);
    pumpMessages();
    EXPECT_TRUE (box->isBeingEdited());
    // Closes the editor again so the test leaves none open.
    box->hideEditor (true);
}

//==============================================================================
TEST_F (PanelBehaviour, ShiftClickOnCompareBringsEachSlotsTrimsBackAsStored)
{
    // With Shift held during slot switches, each slot's trims must come back as stored, on the
    // first switch and on later ones.
    auto& gui = openPanel();
    MouseDriver mouse (*window);
    const juce::Point<int> onCompare { 5, 5 };
    // The shift flag as an int, passed as the modifier set of the clicks below.
    const auto shift = (int) juce::ModifierKeys::shiftModifier;

    // Slot A: Trim IN 2.88, Trim OUT 0.
    setParameter (Globals::pInGainSldr, 2.88f);
    setParameter (Globals::pOutGainSldr, 0.0f);
    pumpMessages();

    mouse.click (gui.abCompareButton, onCompare); // to B, a copy of A
    pumpMessages();
    setParameter (Globals::pOutGainSldr, 5.76f);
    pumpMessages();

    // Back to A with Shift held (as the pointer's keys stay while the restored values arrive).
    mouse.click (gui.abCompareButton, onCompare, shift);
    pumpMessages();
    // Clears the global modifiers after the switch, so Shift does not stay held for the checks
    // that follow.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    ASSERT_EQ (processor->compareSlot, 0);
    EXPECT_NEAR (parameter (Globals::pInGainSldr), 2.88f, 1.0e-4f);
    EXPECT_NEAR (parameter (Globals::pOutGainSldr), 0.0f, 1.0e-4f);

    // The next switches store and bring back what each slot really held.
    mouse.click (gui.abCompareButton, onCompare, shift);
    pumpMessages();
    EXPECT_NEAR (parameter (Globals::pInGainSldr), 2.88f, 1.0e-4f);
    EXPECT_NEAR (parameter (Globals::pOutGainSldr), 5.76f, 1.0e-4f);
    mouse.click (gui.abCompareButton, onCompare);
    pumpMessages();
    EXPECT_NEAR (parameter (Globals::pInGainSldr), 2.88f, 1.0e-4f);
    EXPECT_NEAR (parameter (Globals::pOutGainSldr), 0.0f, 1.0e-4f);
}

TEST_F (PanelBehaviour, HostAutomationOfOneTrimWithShiftHeldLeavesTheOther)
{
    // With Shift held, a host change to one trim must leave the other where it was, whether it
    // arrives on the message thread or on another thread.
    openPanel();
    setParameter (Globals::pInGainSldr, 1.0f);
    setParameter (Globals::pOutGainSldr, -1.0f);
    pumpMessages();
    // Forces Shift into the global modifiers, as if it were held while the host automates.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // From the message thread, and from the host's own thread (the panel hears of it later).
    setParameter (Globals::pOutGainSldr, 3.0f);
    pumpMessages();
    // The off-thread change reaches the panel only through the message queue, so messages are
    // pumped after the join.
    std::thread host ([this] { setParameter (Globals::pInGainSldr, -4.5f); });
    host.join();
    pumpMessages();
    // Clears the modifiers so Shift does not carry into later tests.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

    // Had either change pulled the other trim along, one of these readings would differ from what
    // was set.
    EXPECT_NEAR (parameter (Globals::pOutGainSldr), 3.0f, 1.0e-4f);
    EXPECT_NEAR (parameter (Globals::pInGainSldr), -4.5f, 1.0e-4f);
}
