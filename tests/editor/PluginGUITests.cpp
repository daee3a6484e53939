#include "EditorTestSupport.h"

#include "editor/LayoutTables.h"
#include "processor/StateBlob.h"

using namespace EditorTests;

namespace
{
juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }

/** The EXTRA entry of that id in the Default preset file, or a void var. */
juce::var defaultPresetExtra (PluginProcessor& p, const juce::String& key)
{
    juce::MemoryBlock data;
    if (! PresetManager::readPresetFile (p.presetManager.getDefaultPresetFile(), data))
        return {};

    auto xml = StateBlob::read (data.getData(), (int) data.getSize());
    if (xml == nullptr)
        return {};

    for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
        if (child->getStringAttribute ("id") == key)
            return child->getStringAttribute ("value");

    return {};
}
} // namespace

//==============================================================================
class PanelLayout : public PanelFixture {};

TEST_F (PanelLayout, DesignRectanglesTruncatedAtTheDesignSizeAndDoubledAtTwiceIt)
{
    auto& gui = openPanel();

    struct Case
    {
        juce::Component* component;
        juce::Rectangle<int> atDesignSize;
    };

    const Case cases[] = {
        { &pages->eqPage, rect (146, 46, 642, 306) },
        { &pages->drivePage, rect (146, 46, 642, 306) },
        { &gui.scaleBox, rect (17, 299, 118, 148) },
        { &gui.matrixBox, rect (829, 299, 61, 102) },
        { &gui.bypassButton, rect (4, 4, 30, 19) },
        { &gui.powerButton, rect (28, 49, 92, 99) },
        { &gui.eqMultiKnob, rect (118, 392, 83, 100) },
        { &gui.mainOutKnob, rect (730, 392, 83, 100) },
        { &gui.panelSwitch, rect (811, 49, 92, 198) },
        { &gui.inputMeter, rect (169, 115, 25, 200) },
        { &gui.meterModeButtonOut, rect (738, 302, 25, 8) },
        { &gui.trimOutKnob, rect (714, 316, 75, 40) },
        { &gui.saveSizeButton, rect (896, 471, 32, 16) },
        { &gui.helpStrip, rect (146, 26, 639, 22) },
        { &gui.tooltipSwitch, rect (872, 4, 25, 19) },
    };

    EXPECT_EQ (gui.getPresetBrowserArea(), rect (232, 4, 465, 244));
    EXPECT_EQ (gui.getPageArea(), rect (146, 46, 642, 306));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.component->getName() + " " + c.atDesignSize.toString());
        EXPECT_EQ (c.component->getBounds(), c.atDesignSize);
    }

    gui.setSize (1862, 978);

    EXPECT_EQ (gui.scaleBox.getHeight(), 297);
    EXPECT_EQ (gui.getPresetBrowserArea(), rect (465, 8, 931, 489));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.component->getName() + " doubled");
        const auto& r = c.component->getBounds();
        EXPECT_EQ (r.getWidth() / 2, c.atDesignSize.getWidth());
        EXPECT_EQ (r.getHeight() / 2, c.atDesignSize.getHeight());
    }

    // The image controls draw their strips at their full size after every layout.
    EXPECT_EQ (gui.powerLAF.imageSize, juce::Point<float> ((float) gui.powerButton.getWidth(), (float) gui.powerButton.getHeight()));
    EXPECT_EQ (gui.powerLAF.imageCentre, gui.powerLAF.imageSize * 0.5f);
    EXPECT_TRUE (gui.powerLAF.attachPending);
    EXPECT_EQ (gui.driveLAF.sliderSize, juce::Point<float> ((float) gui.driveKnob.getWidth(), (float) gui.driveKnob.getHeight()));
}

//==============================================================================
class PanelSettings : public PanelFixture {};

TEST_F (PanelSettings, EditorOnlySettingsAreRestoredFromTheState)
{
    struct Case
    {
        const char* name;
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
        TearDown();
        SetUp();

        if (! c.page.isVoid()) setExtra (c.page, Globals::pGraphRadioSldr);
        if (! c.meterMode.isVoid()) setExtra (c.meterMode, Globals::pIOMeterMode);
        if (! c.help.isVoid()) setExtra (c.help, Globals::pTooltipBtn);

        auto& gui = openPanel();

        EXPECT_EQ (pages->drivePage.isVisible(), c.drivePageShown);
        EXPECT_EQ (pages->eqPage.isVisible(), ! c.drivePageShown);
        EXPECT_EQ (gui.meterModeButtonIn.getToggleState(), c.metersPeak);
        EXPECT_EQ (gui.meterModeButtonOut.getToggleState(), c.metersPeak);
        EXPECT_EQ (gui.inputMeter.meterMode, c.metersPeak ? IOMeter::PeakView : IOMeter::RmsView);
        EXPECT_EQ (gui.outputMeter.meterMode, c.metersPeak ? IOMeter::PeakView : IOMeter::RmsView);
        EXPECT_EQ (gui.tooltipSwitch.getToggleState(), c.helpOn);
    }
}

TEST_F (PanelSettings, CompareSlotOneActiveWhenOpened)
{
    processor->compareSlot = 1;
    auto& gui = openPanel();

    EXPECT_TRUE (gui.abCompareButton.getToggleState());
    EXPECT_EQ (gui.abCopyLAF.offImage.getBounds(), gui.abCopyLAF.frames[2].getBounds());
}

TEST_F (PanelSettings, MonoInputLeavesTheMatrixControlsOut)
{
    auto layout = processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();

    if (! processor->setBusesLayout (layout))
        GTEST_SKIP() << "the processor takes no mono layout";

    auto& gui = openPanel();

    EXPECT_EQ (gui.matrixBox.getParentComponent(), nullptr);
    EXPECT_EQ (gui.matrixStepButton.getParentComponent(), nullptr);
    EXPECT_EQ (gui.soloButton.getParentComponent(), nullptr);
    EXPECT_EQ (gui.matrixAttachment, nullptr);
    EXPECT_EQ (gui.scaleBox.getParentComponent(), &gui);
}

//==============================================================================
class PanelBehaviour : public PanelFixture {};

TEST_F (PanelBehaviour, PowerAndBypassAreAlwaysOpposite)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);

    ASSERT_TRUE (gui.powerButton.getToggleState());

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
    EXPECT_FALSE (gui.powerButton.getToggleState());
    EXPECT_FALSE (gui.meterModeButtonIn.isVisible());
}

TEST_F (PanelBehaviour, FlipEqNegatesTheBandGainsAndAgainRestoresThem)
{
    const float gains[] = { -3.5f, 0.0f, 2.1f, 14.0f, -14.0f, 0.1f, 0, 0, 0, 0 };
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

TEST_F (PanelBehaviour, CompareSwitchRestoresEachSlotWithoutNegatingItsGains)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);
    const auto gain1 = Globals::pEqGainArray[0];

    setParameter (gain1, 2.0f);

    mouse.click (gui.abCompareButton, { 5, 5 }); // to B (empty): nothing changes
    pumpMessages();
    EXPECT_EQ (processor->compareSlot, 1);
    EXPECT_FLOAT_EQ (parameter (gain1), 2.0f);

    // B differs from A in its gain and in Flip Eq.
    setParameter (gain1, -4.0f);
    setParameter (Globals::pFlipEqBtn, 1.0f);
    pumpMessages();
    ASSERT_FLOAT_EQ (parameter (gain1), -4.0f) << "the switch left the flip suppressed";

    mouse.click (gui.abCompareButton, { 5, 5 }); // to A
    pumpMessages();
    EXPECT_EQ (processor->compareSlot, 0);
    EXPECT_FLOAT_EQ (parameter (gain1), 2.0f);
    EXPECT_EQ (parameter (Globals::pFlipEqBtn), 0.0f);

    mouse.click (gui.abCompareButton, { 5, 5 }); // to B
    pumpMessages();
    EXPECT_FLOAT_EQ (parameter (gain1), -4.0f);
    EXPECT_EQ (parameter (Globals::pFlipEqBtn), 1.0f);

    // The user's next click on the flip button flips.
    mouse.click (gui.flipEqButton, { 40, 40 });
    pumpMessages();
    EXPECT_FLOAT_EQ (parameter (gain1), 4.0f);
}

TEST_F (PanelBehaviour, HostStateRestoreNeverNegatesTheRestoredGains)
{
    openPanel();
    const auto gain3 = Globals::pEqGainArray[2];

    setParameter (Globals::pFlipEqBtn, 1.0f);
    pumpMessages();
    setParameter (gain3, -6.0f);
    juce::MemoryBlock stored;
    processor->getStateInformation (stored);

    setParameter (Globals::pFlipEqBtn, 0.0f);
    pumpMessages();
    setParameter (gain3, 3.0f);
    ASSERT_FLOAT_EQ (parameter (gain3), 3.0f);

    processor->setStateInformation (stored.getData(), (int) stored.getSize());
    pumpMessages();

    EXPECT_FLOAT_EQ (parameter (gain3), -6.0f);
    EXPECT_EQ (parameter (Globals::pFlipEqBtn), 1.0f);
}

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

TEST_F (PanelBehaviour, SaveSizeStoresTheSizeAndTheTimerClicksInfoDumpOnce)
{
    auto& gui = openPanel();
    gui.setSize (1200, 630);
    processor->parametersTouched = false;
    const auto infoDumpBefore = parameter (Globals::pInfoDump);

    gui.buttonClicked (&gui.saveSizeButton);

    EXPECT_TRUE (extra (Globals::pWindowWidth).isInt());
    EXPECT_EQ ((int) extra (Globals::pWindowWidth), 1200);
    EXPECT_EQ ((int) extra (Globals::pWindowHeight), 630);
    EXPECT_TRUE (processor->parametersTouched.load());
    EXPECT_TRUE (processor->extraStateChanged);

    gui.timerCallback (0);
    gui.timerCallback (0);
    pumpMessages();

    EXPECT_FALSE (processor->extraStateChanged);
    EXPECT_NE (parameter (Globals::pInfoDump), infoDumpBefore) << "one click toggles InfoDump";
}

TEST_F (PanelBehaviour, MeterModeButtonsMoveTogetherAndAreStored)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);

    mouse.click (gui.meterModeButtonOut, { 3, 3 });

    EXPECT_TRUE (gui.meterModeButtonIn.getToggleState());
    EXPECT_EQ (gui.inputMeter.meterMode, IOMeter::PeakView);
    EXPECT_EQ (gui.outputMeter.meterMode, IOMeter::PeakView);
    EXPECT_DOUBLE_EQ ((double) extra (Globals::pIOMeterMode), 2.0);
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
    gui.timerCallback (0);
    ASSERT_TRUE (gui.helpStrip.isVisible());

    mouse.click (gui.tooltipSwitch, { 5, 5 });

    EXPECT_EQ ((int) extra (Globals::pTooltipBtn), 1);
    EXPECT_EQ ((int) defaultPresetExtra (*processor, Globals::pTooltipBtn), 1);
    EXPECT_FALSE (gui.helpStrip.isVisible());

    gui.timerCallback (0);
    EXPECT_FALSE (gui.helpStrip.isVisible());
    EXPECT_FALSE (gui.tooltipSwitch.getToggleState());
}

TEST_F (PanelBehaviour, StepButtonsWrapAroundTheirBoxes)
{
    auto& gui = openPanel();
    MouseDriver mouse (*window);
    using Mods = juce::ModifierKeys;

    struct Case
    {
        const char* name;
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

        mouse.click (c.stepButton, { 40, 30 }, 0, c.mouseButton);
        pumpMessages();

        EXPECT_EQ (parameter (c.parameterId), c.expected);
    }
}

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
    EXPECT_FALSE (gui.soloButton.isVisible());
}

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
            const auto text = gui.matrixBox.headerLookAndFeel.textAreaOf (header) + header.getPosition() + gui.matrixBox.getPosition();
            const auto font = gui.matrixBox.headerLookAndFeel.getTextButtonFont (header, header.getHeight());

            EXPECT_EQ (gui.soloButton.isVisible(), index != 0);
            if (gui.soloButton.isVisible())
                EXPECT_FALSE (text.intersects (gui.soloButton.getBounds())) << text.toString();

            EXPECT_LE (font.getStringWidthFloat (header.getButtonText()), (float) text.getWidth()) << "the whole word fits";
        }
    }
}

TEST_F (PanelBehaviour, PageSwitchShowsTheDrivePageAndStoresIt)
{
    auto& gui = openPanel();

    gui.panelSwitch.setValue (1.0, juce::sendNotificationSync);

    EXPECT_TRUE (pages->drivePage.isVisible());
    EXPECT_FALSE (pages->eqPage.isVisible());
    EXPECT_DOUBLE_EQ ((double) extra (Globals::pGraphRadioSldr), 2.0);
    EXPECT_FALSE (processor->extraStateChanged) << "the page is stored without prompting the host";
}

TEST_F (PanelBehaviour, PresetLoadSuppressesTheFlipUntilTheNextTick)
{
    auto& gui = openPanel();
    bool presetLoading = false;
    PluginGUI::BrowserLinks links;
    links.presetLoading = &presetLoading;
    gui.attachBrowser (links);

    setParameter (Globals::pEqGainArray[1], 5.0f);

    // The browser sets the flag just before the preset's state arrives; the preset's Flip Eq keeps its gains.
    presetLoading = true;
    gui.flipEqButton.setToggleState (true, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_FLOAT_EQ (parameter (Globals::pEqGainArray[1]), 5.0f);
    EXPECT_FALSE (presetLoading) << "the flip click clears it";

    presetLoading = true;
    gui.timerCallback (0);
    EXPECT_FALSE (presetLoading) << "so does the next tick";

    gui.flipEqButton.setToggleState (false, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_FLOAT_EQ (parameter (Globals::pEqGainArray[1]), -5.0f);
}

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

    ASSERT_EQ (followed.size(), 2);
    EXPECT_EQ (followed[0], PlatformPaths::presetsFolder().getChildFile ("Bass/Warm" + Globals::PresetExtention));
    EXPECT_EQ (followed[1], followed[0]) << "A names its own preset";

    // B's state names a path outside the presets folder: the browser is not pointed there.
    gui.abCompareButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (followed.size(), 2);
}
