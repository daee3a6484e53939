/*
 * Tests the main panel together with its EQ page, drive page and preset browser, and then the
 * whole plugin editor around them. The JoinedPanel fixture opens the panel alone, and the
 * JoinedEditor fixture opens the full editor with presets written into the presets folder. Both
 * fixtures replace the panel's modifier-key query with their own heldKeys field, so a test picks
 * the keys the panel sees. Tests drive controls through setValue with synchronous notification, a
 * MouseDriver on the window, or direct timer ticks. They then render a snapshot and pump messages,
 * so work done on paint or posted asynchronously has happened before the assertions run.
 */
#include "EditorTestSupport.h"

#include "controls/HelpTexts.h"

#include <functional>
#include <map>
#include <optional>
#include <thread>

// The main panel with its own EQ page, drive page and preset browser, as the editor shows them.

using namespace skyloop::test;

namespace
{
using Mods = juce::ModifierKeys;
// The key combination the tests hold while pointing at a control, so that the panel's next timer
// tick disables that control until the keys are released.
constexpr int altCommand = Mods::altModifier | Mods::commandModifier;

// Looks up a help text by its LabelDisplay tooltip number and decodes it as UTF-8. There is no
// range check, so n must be a valid index into HelpTexts::tooltipTexts.
juce::String tooltipText (int n)
{
    return juce::String::fromUTF8 (HelpTexts::tooltipTexts[(size_t) n]);
}
} // namespace

// Fixture with the panel open on its own, without the editor around it.
class JoinedPanel : public PanelFixture
{
protected:
    // After the panel opens, its modifier query is pointed at heldKeys. The lambda reads the field
    // on each call, so a test changes the keys the panel sees just by assigning heldKeys.
    void SetUp() override
    {
        PanelFixture::SetUp();
        openPanel (false);
        panel->currentModifiers = [this] { return Mods (heldKeys); };
    }

    // Switches the panel page with a synchronous notification, so the switch is handled before
    // this returns. The snapshot then renders the panel, so anything the panel does while painting
    // is done before the test checks it.
    void showPage (int page)
    {
        panel->panelSwitch.setValue (page, juce::sendNotificationSync);
        (void) panel->createComponentSnapshot (panel->getLocalBounds());
    }

    // Moves the mouse to the centre of the component, carrying the currently held keys as the
    // event's modifiers.
    void pointAt (juce::Component& c)
    {
        MouseDriver mouse (*window);
        mouse.move (c, { c.getWidth() / 2, c.getHeight() / 2 }, heldKeys);
    }

    // The strip is first reset to NoTooltip, so a text left over from an earlier hover cannot make
    // a check pass. The second move, one pixel to the right, gives the control a mouse move inside
    // it after the move that entered it. The text is read from the strip's value label.
    juce::String shownAfterHovering (juce::Component& c)
    {
        panel->helpStrip.sendChangedComponent (LabelDisplay::NoTooltip);
        pointAt (c);
        MouseDriver (*window).move (c, { c.getWidth() / 2 + 1, c.getHeight() / 2 }, heldKeys);
        return panel->helpStrip.valueLabel.getText();
    }

    // Modifier flags handed to the panel by its currentModifiers query; 0 means no key is held.
    int heldKeys = 0;
};

// Child order decides what is drawn on top and what takes a press. The pages must be children 0
// and 1, behind every control, and the browser must be the last child, in front of all. Each page
// must also fill the page area, and the browser must fill its own area.
TEST_F (JoinedPanel, PagesLieBehindTheControlsAndTheBrowserInFront)
{
    auto& gui = *panel;
    EXPECT_EQ (gui.getIndexOfChildComponent (&gui.eqPage), 0);
    EXPECT_EQ (gui.getIndexOfChildComponent (&gui.drivePage), 1);
    EXPECT_EQ (gui.getIndexOfChildComponent (&gui.presetManager), gui.getNumChildComponents() - 1);
    EXPECT_EQ (gui.eqPage.getBounds(), gui.getPageArea());
    EXPECT_EQ (gui.drivePage.getBounds(), gui.getPageArea());
    EXPECT_EQ (gui.presetManager.getBounds(), gui.getPresetBrowserArea());
    EXPECT_FALSE (gui.presetManager.isOpen()) << "the browser opens closed";
}

// Each of the three graph views is tried, because each view puts different content under the
// meters.
TEST_F (JoinedPanel, MetersTakeThePressesOnThemInEveryView)
{
    // The meters are drawn over the EQ page; a press on one must not reach the graph beneath.
    auto& gui = *panel;

    for (const auto graphType : { 0, 1, 2 })
    {
        gui.eqPage.graphTypeSelector.setValue (graphType, juce::sendNotificationSync);

        for (auto* meter : { &gui.inputMeter, &gui.outputMeter })
        {
            const auto area = meter->getBounds();

            // Three points per meter: the centre, one pixel in from the top-left, and two pixels
            // in from the bottom-right edge, which getBottomRight places just outside the meter.
            for (const auto p : { area.getCentre(), area.getTopLeft() + juce::Point<int> (1, 1), area.getBottomRight() - juce::Point<int> (2, 2) })
            {
                SCOPED_TRACE (juce::String (graphType) + " at " + p.toString());
                // The hit must be the meter itself, not the EQ page or a child of it beneath.
                EXPECT_EQ (gui.getComponentAt (p), meter);
            }
        }
    }
}

TEST_F (JoinedPanel, PageSwitchShowsTheChosenPageUnlessBypassed)
{
    // One row per check: the page chosen, whether the bypass is on, and which page should then be
    // visible.
    struct Case
    {
        int page;
        bool bypassed, eqShown, driveShown;
    };

    // While bypassed, neither page is visible, whatever page is chosen. The page changes on every
    // row, so the stored page value changes each step.
    const Case cases[] = { { 1, false, false, true }, { 0, false, true, false }, { 1, true, false, false }, { 0, true, false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("page " + juce::String (c.page) + (c.bypassed ? " bypassed" : ""));
        // The bypass is set before the page switch, so the visibility checked is the one the page
        // switch leaves.
        panel->bypassButton.setToggleState (c.bypassed, juce::sendNotificationSync);
        showPage (c.page);

        EXPECT_EQ (panel->eqPage.isVisible(), c.eqShown);
        EXPECT_EQ (panel->drivePage.isVisible(), c.driveShown);
        // The page is stored one-based in pGraphRadioSldr, even while bypassed. For example, page
        // 1 stores 2.0.
        EXPECT_DOUBLE_EQ ((double) extra (Globals::pGraphRadioSldr), c.page + 1.0);
    }
}

// Bands 0, 6 and 9 are sampled, so the table must hold at least ten band switches.
TEST_F (JoinedPanel, BandSwitchHelpSaysThatTurningItOffBypassesTheBand)
{
    auto& bands = panel->eqPage.sliderPanel;
    showPage (0);

    for (const int band : { 0, 6, 9 })
    {
        SCOPED_TRACE (band);
        auto& bandSwitch = *bands.activeSwitches[(size_t) band];
        // The band's on/off parameter must exist before its default can be checked.
        auto* parameter = processor->apvts.getParameter (Globals::pEqActvBtnArray[band]);
        ASSERT_NE (parameter, nullptr);

        // Lit (on) is the band at work, as every band starts; off takes it out of the signal.
        EXPECT_EQ (parameter->getDefaultValue(), 1.0f);
        EXPECT_TRUE (bandSwitch.getToggleState());
        EXPECT_EQ (shownAfterHovering (bandSwitch), "Turn off to bypass the band");
    }
}

// Hover help is checked on both pages; the EQ page must be shown for its controls to receive the
// mouse.
TEST_F (JoinedPanel, HoverHelpOverPageControlsReachesTheHelpStrip)
{
    auto& bands = panel->eqPage.sliderPanel;

    showPage (0);
    EXPECT_EQ (shownAfterHovering (*bands.linkButtons[3]), tooltipText (LabelDisplay::QLinkButtonTooltip));
    EXPECT_EQ (shownAfterHovering (*bands.activeSwitches[6]), tooltipText (LabelDisplay::BandOnOffTooltip));
    EXPECT_EQ (shownAfterHovering (panel->eqPage.minQCaption), tooltipText (LabelDisplay::QMinButtonTooltip));
    // A gain slider's help is computed from the band and its value, so only a non-empty text is
    // required here; its exact text is checked in the next test.
    EXPECT_FALSE (shownAfterHovering (*bands.gainSliders[2]).isEmpty()) << "the band help of band 3";

    // A read-out showing its value: the pointer lands on the text it shows.
    panel->eqPage.minQReadout.sendChangedComponent (0.5f);
    // Sending a value makes the read-out show its value label, and the hover must land on that
    // label rather than on the read-out behind it.
    ASSERT_TRUE (panel->eqPage.minQReadout.valueLabel.isShowing());
    EXPECT_EQ (shownAfterHovering (panel->eqPage.minQReadout.valueLabel), tooltipText (LabelDisplay::QMinReadoutTooltip));

    showPage (1);
    for (int k = 0; k < Globals::numDrives; ++k)
    {
        SCOPED_TRACE ("drive " + juce::String (k + 1));
        // Drive fader k expects tooltip Drive1Tooltip + k, so the drive tooltips must be numbered
        // one after another.
        EXPECT_EQ (shownAfterHovering (*panel->drivePage.faders[(size_t) k]), tooltipText (LabelDisplay::Drive1Tooltip + k));
    }
}

// checktooltip is called directly rather than by hovering, so controls hidden in the current view
// are checked too.
TEST_F (JoinedPanel, EveryControlOfThePanelAndItsPagesHasItsHelpEntry)
{
    // The whole control -> help table, asked directly (some controls are hidden in the view shown).
    using L = LabelDisplay;
    auto& gui = *panel;
    auto& eq = gui.eqPage;
    auto& bands = eq.sliderPanel;

    // Resets the strip to NoTooltip before each lookup, so a control that sets nothing returns the
    // cleared text rather than the last control's entry.
    const auto shownFor = [&gui] (juce::Component& c) {
        gui.helpStrip.sendChangedComponent (L::NoTooltip);
        gui.checktooltip (&c);
        return gui.helpStrip.valueLabel.getText();
    };

    // Controls whose help entry is fixed, whatever the settings.
    std::vector<std::pair<juce::Component*, L::TooltipEnum>> fixed {
        { &gui.eqMultiKnob, L::EqMultiTooltip },
        { &gui.driveMultiKnob, L::DriveMultiTooltip },
        { &gui.driveKnob, L::DriveTooltip },
        { &gui.voicingKnob, L::VoicingTooltip },
        { &gui.eqSatKnob, L::DensityTooltip },
        { &gui.voiSatKnob, L::PlacementTooltip },
        { &gui.mainOutKnob, L::MainOutTooltip },
        { &gui.trimInKnob, L::TrimInTooltip },
        { &gui.trimOutKnob, L::TrimOutTooltip },
        { &gui.powerButton, L::PowerTooltip },
        { &gui.flipEqButton, L::FlipEqTooltip },
        { &eq.minQReadout, L::QMinReadoutTooltip },
        { &eq.maxQReadout, L::QMaxReadoutTooltip },
        { &eq.currentQReadout, L::CurrentQReadoutTooltip },
        { &bands.qLinkCaption, L::QLinkMasterTooltip },
        { &eq.maxQCaption, L::QMaxButtonTooltip },
        { &eq.minQCaption, L::QMinButtonTooltip },
        { &bands.linkMinSlider, L::QLinkSlidersTooltip },
        { &bands.linkMaxSlider, L::QLinkSlidersTooltip },
    };

    // Drive faders and per-band Q, link and on/off controls are added by index, one entry each.
    for (int k = 0; k < Globals::numDrives; ++k)
        fixed.push_back ({ gui.drivePage.faders[(size_t) k].get(), (L::TooltipEnum) (L::Drive1Tooltip + k) });

    for (int band = 0; band < Globals::numBands; ++band)
    {
        fixed.push_back ({ bands.minQSliders[band], L::MinQTooltip });
        fixed.push_back ({ bands.maxQSliders[band], L::MaxQTooltip });
        fixed.push_back ({ bands.linkButtons[band], L::QLinkButtonTooltip });
        fixed.push_back ({ bands.activeSwitches[(size_t) band].get(), L::BandOnOffTooltip });
    }

    // Each fixed control must put exactly its table entry on the strip.
    for (const auto& [control, tooltip] : fixed)
    {
        SCOPED_TRACE (control->getName() + " -> " + juce::String ((int) tooltip));
        EXPECT_EQ (shownFor (*control), tooltipText (tooltip));
    }

    // A gain slider's help is built by bandHelpText from the band, the slider's value and the
    // current scale and matrix choices. The expectation is built the same way, from the same live
    // values.
    for (int band = 0; band < Globals::numBands; ++band)
        EXPECT_EQ (shownFor (*bands.gainSliders[band]), LabelDisplay::bandHelpText (band, (float) bands.gainSliders[band]->getValue(),
                                                                                    gui.scaleBox.selectedIndex, gui.matrixBox.selectedIndex))
            << "band " << band + 1;

    // Controls without help leave the strip as it is.
    for (auto* c : std::initializer_list<juce::Component*> { &gui.bypassButton, &gui.tooltipSwitch, &gui.abCompareButton, &gui.inputMeter })
    {
        // The strip is first given PowerTooltip, so "left as it is" can be told apart from
        // "cleared".
        gui.helpStrip.sendChangedComponent (L::PowerTooltip);
        gui.checktooltip (c);
        EXPECT_EQ (gui.helpStrip.valueLabel.getText(), tooltipText (L::PowerTooltip)) << c->getName();
    }

    // The drop-downs and the graph-type selector: the entry of the choice made now.
    const L::TooltipEnum scaleEntries[] = { L::ScaleIsoTooltip, L::ScaleKeyTooltip, L::ScaleKeyTooltip, L::ScaleKeyTooltip,
                                            L::ScaleKeyTooltip, L::ScaleKeyTooltip, L::ScaleKeyTooltip, L::ScaleKeyTooltip,
                                            L::ScaleKeyTooltip, L::ScaleKeyTooltip, L::ScaleKeyTooltip, L::ScaleKeyTooltip,
                                            L::ScaleKeyTooltip, L::ScaleMixTooltip, L::ScaleMasterTooltip };
    // The table has 15 entries (Iso, then twelve Key entries, then Mix, then Master), and the
    // assertion ties its length to numScales.
    static_assert (std::size (scaleEntries) == (size_t) Globals::numScales);

    for (int s = 0; s < Globals::numScales; ++s)
    {
        // The parameter change reaches the drop-down asynchronously, so messages are pumped before
        // its help is read. The step button must show the same entry as the box.
        setParameter (Globals::pScaleBox, (float) s);
        pumpMessages();
        SCOPED_TRACE ("scale " + juce::String (s));
        EXPECT_EQ (shownFor (gui.scaleBox), tooltipText (scaleEntries[s]));
        EXPECT_EQ (shownFor (gui.scaleStepButton), tooltipText (scaleEntries[s]));
    }

    const L::TooltipEnum matrixEntries[] = { L::MatrixStereoTooltip, L::MatrixLeftTooltip, L::MatrixRightTooltip,
                                             L::MatrixMidTooltip, L::MatrixSideTooltip };

    // Five matrix choices are walked, and each choice's entry is checked on both the box and its
    // step button.
    for (int m = 0; m < 5; ++m)
    {
        setParameter (Globals::pMatrixMSDIBox, (float) m);
        pumpMessages();
        SCOPED_TRACE ("matrix " + juce::String (m));
        EXPECT_EQ (shownFor (gui.matrixBox), tooltipText (matrixEntries[m]));
        EXPECT_EQ (shownFor (gui.matrixStepButton), tooltipText (matrixEntries[m]));
    }

    // The graph-type selector's value 0, 1 or 2 chooses the bars, response or sliders entry.
    const std::pair<double, L::TooltipEnum> views[] = { { 0.0, L::GraphBarsTooltip }, { 1.0, L::GraphResponseTooltip }, { 2.0, L::GraphSlidersTooltip } };

    for (const auto& [value, tooltip] : views)
    {
        eq.graphTypeSelector.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (shownFor (eq.graphTypeSelector), tooltipText (tooltip)) << value;
    }
}

// For one fader on each page, holding the keys disables the control, its parameter's enable flag
// and half its opacity; releasing them restores all three.
TEST_F (JoinedPanel, TemporaryDisablingReachesTheFadersOnThePages)
{
    struct Case
    {
        int page;
        std::function<juce::Component&()> control;
        juce::String parameter;
    };

    // The controls are fetched through functions, called only after the page they belong to is
    // shown.
    const Case cases[] = {
        { 0, [this]() -> juce::Component& { return *panel->eqPage.sliderPanel.gainSliders[4]; }, Globals::pEqGainArray[4] },
        { 0, [this]() -> juce::Component& { return *panel->eqPage.sliderPanel.minQSliders[7]; }, Globals::pMinQArray[7] },
        { 1, [this]() -> juce::Component& { return *panel->drivePage.faders[2]; }, Globals::pDriveSatSliderArray[2] },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        showPage (c.page);
        auto& control = c.control();

        heldKeys = altCommand;
        pointAt (control);
        // The timer tick reads heldKeys through the replaced modifier query and acts on the
        // control under the pointer.
        panel->timerCallback (0);

        EXPECT_FALSE (processor->getParam (c.parameter));
        EXPECT_FALSE (control.isEnabled());
        EXPECT_NEAR (control.getAlpha(), 0.5f, 0.01f);

        heldKeys = 0;
        // Released with the pointer still over the control, so the re-enabling here depends on the
        // keys alone.
        panel->timerCallback (0);

        EXPECT_TRUE (processor->getParam (c.parameter));
        EXPECT_TRUE (control.isEnabled());
        EXPECT_FLOAT_EQ (control.getAlpha(), 1.0f);
    }
}

// A preset change reported by the browser turns the help strip's text off; the strip is switched
// on first, so the change is visible.
TEST_F (JoinedPanel, PresetChangePausesTheHelpStrip)
{
    ASSERT_TRUE (panel->presetManager.presetChangedCallback != nullptr);
    panel->helpStrip.textEnabled = true;
    panel->presetManager.presetChangedCallback (1);
    EXPECT_FALSE (panel->helpStrip.textEnabled);
}

//==============================================================================
/** The whole editor with presets in the (temporary) presets folder. */
class JoinedEditor : public PanelFixture
{
protected:
    // Opens the editor through the base fixture, routes its main panel's modifier query to
    // heldKeys, and paints once, so the work of the first paint is done before the test starts.
    PluginEditor& openEditor()
    {
        PanelFixture::openEditor().mainPanel.currentModifiers = [this] { return Mods (heldKeys); };
        paint();
        return *editor;
    }

    // Renders the editor and then pumps messages, so both the paint itself and anything it posts
    // have run.
    void paint()
    {
        (void) editor->createComponentSnapshot (editor->getLocalBounds());
        pumpMessages();
    }

    /** Writes the current state, with band 1 at gainDb and the given graph type and meter mode, as a
        preset; the processor's state itself is put back afterwards. */
    juce::File writePreset (const juce::String& relativeName, float gainDb, int graphType, bool peakMeters)
    {
        // Save the state to restore it afterwards.
        juce::MemoryBlock before;
        processor->getStateInformation (before);

        setParameter (Globals::pEqGainArray[0], gainDb);
        // The graph type is stored one-based, and the meter mode is 2 for peak meters, 1
        // otherwise. For example, graphType 1 with peak meters stores 2 and 2.
        setExtra (graphType + 1, Globals::pGraphTypeSldr);
        setExtra (peakMeters ? 2.0 : 1.0, Globals::pIOMeterMode);

        juce::MemoryBlock data;
        processor->getStateInformation (data);
        // Putting the saved state back means the preset differs from what the editor shows, so a
        // later load visibly changes something.
        processor->setStateInformation (before.getData(), (int) before.getSize());
        pumpMessages();

        // A relative name with a folder, such as "Bank/Warm Bus", puts the file in a Bank folder
        // inside the presets folder; the folder is created first. EXPECT is used rather than
        // ASSERT, because a failing ASSERT cannot return from a function that returns a value.
        const auto file = documents.presets().getChildFile (relativeName + Globals::PresetExtention);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        return file;
    }

    int heldKeys = 0;
};

// The preset stores graph type 1, peak meters and +5 dB on band 1, so every check below differs
// from the state the editor had before.
TEST_F (JoinedEditor, PresetLoadedInTheBrowserUpdatesTheNameBoxAndTheEditorReappliesItsSettings)
{
    auto& e = openEditor();
    auto& browser = e.mainPanel.presetManager;
    const auto file = writePreset ("Bank/Warm Bus", 5.0f, 1, true);

    // The load shows the file name without folder or extension, and marks the preset as waiting to
    // be applied to the editor.
    browser.loadPresetIntoProcessor (file);
    EXPECT_EQ (browser.presetNameBox.getButtonText(), "Warm Bus");
    EXPECT_EQ (browser.presetApplied, 1);

    paint(); // the editor re-applies the preset's editor settings on its next paint

    // Painting applies the preset's editor settings and clears the mark.
    EXPECT_EQ (browser.presetApplied, 0);
    EXPECT_DOUBLE_EQ (e.mainPanel.eqPage.graphTypeSelector.getValue(), 1.0);
    EXPECT_TRUE (e.mainPanel.meterModeButtonIn.getToggleState());
    EXPECT_TRUE (e.mainPanel.meterModeButtonOut.getToggleState());
    EXPECT_EQ (e.mainPanel.inputMeter.meterMode, IOMeter::PeakView);
    EXPECT_NEAR (e.mainPanel.eqPage.sliderPanel.gainSliders[0]->getValue(), 5.0, 1.0e-3);
    // The stored name keeps the folder path relative to the presets folder.
    EXPECT_EQ (extra (Globals::pPresetName).toString(), "Bank/Warm Bus");

    // The page handler stored the re-applied view, so the state carries it on.
    EXPECT_EQ ((int) extra (Globals::pGraphTypeSldr), 2);

    // The load's mark ends with the panel's next tick.
    e.mainPanel.timerCallback (0);
    // The loading flag stays set after the paint and is cleared by the panel's timer tick.
    EXPECT_FALSE (browser.presetLoading);
}

// The fixture state names only three parameters. Every other parameter must come back to its
// default after each way of applying a whole state, and each way is tried after changing settings
// first.
TEST_F (JoinedEditor, AStateThatLacksParametersSetsThemToTheirDefaultsThroughEveryDoor)
{
    // One fixture names three parameters; it is applied through each way a whole state arrives,
    // each time over other settings, so that "took its default" and "kept its value" differ.
    const auto fixture = juce::File (SKYLOOP_TEST_DATA_DIR).getChildFile ("state/lacks-parameters.T226Preset");
    // The fixture file must be readable, or nothing else here means anything.
    juce::MemoryBlock blob;
    ASSERT_TRUE (fixture.loadFileAsData (blob));

    // The expected value of each parameter is its default, converted from the normalised 0 to 1
    // range into the parameter's own units; the three stored parameters then override it.
    std::map<juce::String, float> expected;
    for (const auto& id : processor->parameterIds)
        expected[id] = processor->apvts.getParameter (id)->convertFrom0to1 (processor->apvts.getParameter (id)->getDefaultValue());
    expected[Globals::pDriveSldr] = 12.0f;
    expected[Globals::pFlipEqBtn] = 1.0f;
    expected[Globals::pEqGainArray[2]] = -6.0f; // as stored: the restore brings its own flip
    // pInfoDump is left unchecked.
    expected.erase (Globals::pInfoDump);        // the panel toggles it to make the host save

    auto& e = openEditor();
    auto& browser = e.mainPanel.presetManager;

    // Moves many parameters, including the three the fixture names, away from both their defaults
    // and their stored values. The flip is set and settled first, before the gains are set.
    const auto changeSettings = [this] {
        setParameter (Globals::pFlipEqBtn, 0.0f);
        pumpMessages();
        setParameter (Globals::pDriveSldr, 37.0f);
        setParameter (Globals::pEqGainArray[2], 4.0f);
        setParameter (Globals::pEqGainArray[7], -5.5f);
        setParameter (Globals::pMinQArray[4], 1.37f);
        setParameter (Globals::pScaleBox, 13.0f);
        setParameter (Globals::pMatrixMSDIBox, 2.0f);
        setParameter (Globals::pEqActvBtnArray[6], 0.0f);
        setParameter (Globals::pOutGainSldr, -7.25f);
        setParameter (Globals::pPhaseBtn, 1.0f);
        setParameter (Globals::pMainOutSldr, -12.0f);
        pumpMessages(); // the Q rules push max Q up after min Q asynchronously
    };

    // Writes the fixture bytes as a preset file with the given name in the presets folder.
    const auto presetFile = [this, &blob] (const juce::String& name) {
        const auto file = documents.presets().getChildFile (name + Globals::PresetExtention);
        EXPECT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
        return file;
    };

    // Each named way of delivering a state, applied in turn to the same expectations.
    const std::pair<const char*, std::function<void()>> doors[] = {
        { "host restore", [&] { processor->setStateInformation (blob.getData(), (int) blob.getSize()); } },
        { "host restore on the host's thread", [&] {
             // The restore runs on another thread and is joined, so it has finished before
             // messages are pumped.
             std::thread ([&] { processor->setStateInformation (blob.getData(), (int) blob.getSize()); }).join();
         } },
        { "preset", [&] { browser.loadPresetIntoProcessor (presetFile ("Lacks")); } },
        { "A/B slot", [&] {
             (e.mainPanel.abCompareButton.getToggleState() ? processor->compareStateSlot0 : processor->compareStateSlot1) = blob;
             // The blob is placed in the slot chosen by the button's current toggle state, and the
             // click then switches slots and loads that slot.
             e.mainPanel.abCompareButton.triggerClick();
         } },
        { "Default preset", [&] {
             // A preset file named Default is written first, and loadDefaultPreset then loads it.
             presetFile ("Default");
             processor->presetManager.loadDefaultPreset (*processor);
         } },
    };

    for (const auto& [name, apply] : doors)
    {
        SCOPED_TRACE (name);
        // Settings are changed again before every door, so each door starts from non-default
        // values.
        changeSettings();
        apply();
        pumpMessages();
        // Messages are pumped, the processor's fifo timer is ticked and the editor is painted, so
        // queued parameter work from both sides has finished before the values are compared.
        processor->timerCallback (PluginProcessor::fifoTimerId);
        paint();

        for (const auto& [id, value] : expected)
            EXPECT_NEAR (parameter (id), value, 1.0e-4f) << id;
    }
}

// Switching between the A and B compare slots must bring back each slot's preset name, file,
// folder, list selection and editor settings.
TEST_F (JoinedEditor, CompareSwitchMakesTheBrowserFollowThePresetOfTheLoadedSlot)
{
    auto& e = openEditor();
    auto& browser = e.mainPanel.presetManager;
    const auto alpha = writePreset ("Bank/Alpha", 3.0f, 0, false);
    // Gamma sits in the same folder as Alpha, so the list has more than one row and the
    // selected-row check can fail.
    writePreset ("Bank/Gamma", 1.0f, 0, false);
    // Beta lies in the top presets folder and stores values opposite to Alpha: -6 dB, graph type 2
    // and peak meters.
    const auto beta = writePreset ("Beta", -6.0f, 2, true);

    browser.loadPresetIntoProcessor (alpha); // slot A
    paint();

    // Slot B is empty, so switching to it keeps the current settings, and Beta is then loaded into
    // it.
    e.mainPanel.abCompareButton.triggerClick(); // to B, empty: the settings stay
    pumpMessages();
    browser.loadPresetIntoProcessor (beta);
    paint();
    ASSERT_EQ (browser.presetNameBox.getButtonText(), "Beta");

    e.mainPanel.abCompareButton.triggerClick(); // back to A
    pumpMessages();
    paint();

    EXPECT_EQ (browser.presetNameBox.getButtonText(), "Alpha");
    EXPECT_EQ (browser.currentPresetFile, alpha);
    EXPECT_EQ (browser.listModel.currentDirectory, alpha.getParentDirectory());
    EXPECT_EQ (browser.listModel.fileAt (browser.presetList.getSelectedRow()), alpha);
    // The band-1 gain must come back as +3 dB, not -3 dB.
    EXPECT_NEAR (e.mainPanel.eqPage.sliderPanel.gainSliders[0]->getValue(), 3.0, 1.0e-3) << "restored, not negated";
    EXPECT_DOUBLE_EQ (e.mainPanel.eqPage.graphTypeSelector.getValue(), 0.0);
    EXPECT_FALSE (e.mainPanel.meterModeButtonIn.getToggleState());

    // Going back to B must again bring Beta's folder and view, not just its name.
    e.mainPanel.abCompareButton.triggerClick(); // to B again
    pumpMessages();
    paint();

    EXPECT_EQ (browser.presetNameBox.getButtonText(), "Beta");
    EXPECT_EQ (browser.listModel.currentDirectory, beta.getParentDirectory());
    EXPECT_DOUBLE_EQ (e.mainPanel.eqPage.graphTypeSelector.getValue(), 2.0);
    EXPECT_TRUE (e.mainPanel.meterModeButtonIn.getToggleState());
}

// A click on the name box opens the browser, a click inside the list keeps it open, and a click on
// a panel control outside it closes it.
TEST_F (JoinedEditor, BrowserOpensFromItsNameBoxAndAPressOutsideClosesIt)
{
    auto& e = openEditor();
    auto& browser = e.mainPanel.presetManager;
    MouseDriver mouse (*window);

    mouse.click (browser.presetNameBox, { 10, 5 });
    ASSERT_TRUE (browser.isOpen());

    mouse.click (browser.presetList, { 20, 20 }); // inside
    EXPECT_TRUE (browser.isOpen());

    mouse.click (e.mainPanel.driveKnob, { 10, 10 });
    EXPECT_FALSE (browser.isOpen());
}

// Four controls, on both pages and on the panel itself, are disabled by holding the keys over
// them.
TEST_F (JoinedEditor, ClosingTheEditorReEnablesEveryTemporarilyDisabledControl)
{
    auto& e = openEditor();
    auto& gui = e.mainPanel;
    MouseDriver mouse (*window);
    heldKeys = altCommand;

    const auto disableUnderPointer = [&] (juce::Component& c) {
        mouse.move (c, { c.getWidth() / 2, c.getHeight() / 2 }, heldKeys);
        gui.timerCallback (0);
    };

    disableUnderPointer (*gui.eqPage.sliderPanel.gainSliders[4]);
    disableUnderPointer (*gui.eqPage.sliderPanel.minQSliders[8]);
    // The drive page must be shown and painted before its fader can receive the mouse.
    gui.panelSwitch.setValue (1.0, juce::sendNotificationSync);
    paint();
    disableUnderPointer (*gui.drivePage.faders[0]);
    disableUnderPointer (gui.driveKnob);

    const juce::StringArray ids { Globals::pEqGainArray[4], Globals::pMinQArray[8], Globals::pDriveSatSliderArray[0], Globals::pDriveSldr };

    // ASSERT stops here if the disabling did not happen, since the later checks would then prove
    // nothing.
    for (const auto& id : ids)
        ASSERT_FALSE (processor->getParam (id)) << id;

    // Destroying the editor must turn every parameter enable flag back on.
    editor.reset();

    for (const auto& id : ids)
        EXPECT_TRUE (processor->getParam (id)) << id;

    using Flags = SubProcessor::ControlEnableFlags;
    // The enable flags of both sub-processors must be back at 1 for band 5's gain, band 9's min Q
    // and the first drive.
    for (auto* engine : { &processor->mainProcessor, &processor->responseProcessor })
    {
        EXPECT_EQ (engine->controlEnableFlags.bandGain[4].load(), 1);
        EXPECT_EQ (engine->controlEnableFlags.minQ[8].load(), 1);
        EXPECT_EQ (engine->controlEnableFlags.controls[Flags::drive1].load(), 1);
    }
}

//==============================================================================
/** A click on a control of the panel gives the keyboard focus to no control, so Return and Space go
    to the host, never to the clicked control or another one. */
TEST_F (JoinedEditor, ReturnAfterAClickOnAPanelControlReachesNoControl)
{
    // Focus is cleared first, so any focus found afterwards comes from the clicks.
    auto& e = openEditor();
    auto& gui = e.mainPanel;
    juce::Component::unfocusAllComponents();

    // Each case pairs a control with a reading that a key reaching that control would change.
    const struct
    {
        const char* name;
        juce::Component* control;
        std::function<float()> state; // what a Return that reached the control would change
    } cases[] = {
        { "polarity", &gui.polarityButton, [this] { return parameter (Globals::pPhaseBtn); } },
        { "bypass", &gui.bypassButton, [this] { return parameter (Globals::pBypassBtn); } },
        { "flip", &gui.flipEqButton, [this] { return parameter (Globals::pFlipEqBtn) + 100.0f * parameter (Globals::pEqGainArray[0]); } },
        { "compare", &gui.abCompareButton, [this] { return (float) processor->compareSlot; } },
        { "drive knob", &gui.driveKnob, [this] { return parameter (Globals::pDriveSldr); } },
        { "trim in", &gui.trimInKnob, [this] { return parameter (Globals::pInGainSldr); } },
    };

    // Band 1 is set to +3 dB, so a flip would change the flip case's reading.
    setParameter (Globals::pEqGainArray[0], 3.0f);
    MouseDriver mouse (*window);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& control = *c.control;
        mouse.click (control, { control.getWidth() / 2, control.getHeight() / 2 });
        pumpMessages();
        // The reading is taken after the click, so only a change made by the keys counts.
        const auto afterClick = c.state();

        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (focused == nullptr || focused == &e) << "the editor itself, which uses no key, or nothing";

        for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
        {
            // The window's peer reports whether any component used the key; neither Return nor
            // Space may be used.
            const auto used = window->getPeer()->handleKeyPress (juce::KeyPress (key));
            pumpMessages();
            EXPECT_FALSE (used) << "the key belongs to the host";
        }

        EXPECT_EQ (c.state(), afterClick);
    }
}

// The menu button's click must not take the focus, so a later Return cannot reopen the menu.
TEST_F (JoinedEditor, MenuButtonClickLeavesTheKeyboardFocusAlone)
{
    auto& e = openEditor();
    juce::Component::unfocusAllComponents();

    // Its click opens the menu (a real window): a button that took the focus would open it again on Return.
    EXPECT_FALSE (e.menuButton.getMouseClickGrabsKeyboardFocus());

    // The rest needs a real window for the menu, so it is skipped when there is no window system.
    if (! skyloop::test::hasWindowSystem())
        return;

    MouseDriver mouse (*window);
    mouse.click (e.menuButton, { 5, 5 });
    auto& modals = *juce::ModalComponentManager::getInstance();
    // The menu opens asynchronously, so messages are pumped until a modal component exists.
    pumpMessagesUntil ([&] { return modals.getNumModalComponents() > 0; });
    ASSERT_EQ (modals.getNumModalComponents(), 1) << "the menu is shown";
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();
    ASSERT_EQ (modals.getNumModalComponents(), 0);

    EXPECT_NE (juce::Component::getCurrentlyFocusedComponent(), &e.menuButton);
    // With the menu dismissed, Return must not bring it back.
    window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_EQ (modals.getNumModalComponents(), 0) << "Return opened the menu again";
}

// The browser list is the exception: a click on it gives the browser the keyboard focus, so its
// keys step through the list.
TEST_F (JoinedEditor, BrowserListStillTakesTheKeysFromAClick)
{
    auto& e = openEditor();
    auto& browser = e.mainPanel.presetManager;
    juce::Component::unfocusAllComponents();
    // The browser is opened directly and painted, so the list can be clicked.
    browser.setPMVisibility (true);
    paint();

    MouseDriver mouse (*window);
    auto& list = browser.presetList;
    mouse.click (list, { list.getWidth() / 2, list.getHeight() / 2 });
    pumpMessages();

    // Passing true counts focus held by any child of the browser.
    EXPECT_TRUE (browser.hasKeyboardFocus (true)) << "the browser's keys step through the list";
}

//==============================================================================
namespace
{
/** A point of the slider where a press reaches the slider itself (not its value box nor a control in
    front of it), as near the middle of its drawing as there is one; the window's coordinates. */
std::optional<juce::Point<int>> pressPointOf (juce::Component& window, MSlider& slider)
{
    // The area tried is the frame the slider's look-and-feel last drew, if it has one; otherwise
    // it is the whole slider.
    auto* laf = dynamic_cast<LAFs::SliderLAF*> (&slider.getLookAndFeel());
    const auto drawn = laf != nullptr && ! laf->frameBounds.isEmpty() ? laf->frameBounds : slider.getLocalBounds().toFloat();
    const auto centre = drawn.getCentre();

    std::vector<juce::Point<int>> candidates;
    // Points are taken every two pixels in the slider's own coordinates. For example, a 40 by 30
    // slider gives 300 points.
    for (int y = 0; y < slider.getHeight(); y += 2)
        for (int x = 0; x < slider.getWidth(); x += 2)
            candidates.push_back ({ x, y });

    // The points are sorted nearest to the drawing's centre first; points at equal distance may
    // come in any order.
    std::sort (candidates.begin(), candidates.end(), [centre] (auto a, auto b) {
        return a.toFloat().getDistanceFrom (centre) < b.toFloat().getDistanceFrom (centre);
    });

    for (const auto p : candidates)
    {
        // The first point whose hit test in the window returns the slider itself wins, so value
        // boxes and controls in front are passed over. If none qualifies, the result is empty.
        const auto inWindow = window.getLocalPoint (&slider, p);
        if (window.getComponentAt (inWindow) == &slider)
            return inWindow;
    }

    return std::nullopt;
}
} // namespace

/** Double-click and Alt-click put every knob and fader back to its parameter's default (a Q knob's
    double-click opens its value for typing instead, so it resets by Alt-click only). */
TEST_F (JoinedEditor, ResetReturnsEveryKnobAndFaderToItsParametersDefault)
{
    auto& e = openEditor();
    auto& gui = e.mainPanel;
    auto& bands = gui.eqPage.sliderPanel;

    // Each knob or fader paired with its parameter, the page it sits on, and whether it is a Q
    // knob.
    struct Control
    {
        MSlider* slider;
        juce::String parameterId;
        int page;      // -1 the panel's own
        int qSide = 0; // -1 a min-Q knob, +1 a max-Q knob (their double-click opens the value for typing)
    };

    // The nine knobs on the panel itself.
    std::vector<Control> controls {
        { &gui.eqMultiKnob, Globals::pEqMultiSldr, -1 },
        { &gui.driveMultiKnob, Globals::pDriveMultiSldr, -1 },
        { &gui.driveKnob, Globals::pDriveSldr, -1 },
        { &gui.voicingKnob, Globals::pVoiSldr, -1 },
        { &gui.eqSatKnob, Globals::pEqSatSldr, -1 },
        { &gui.voiSatKnob, Globals::pVoiSatSldr, -1 },
        { &gui.mainOutKnob, Globals::pMainOutSldr, -1 },
        { &gui.trimInKnob, Globals::pInGainSldr, -1 },
        { &gui.trimOutKnob, Globals::pOutGainSldr, -1 },
    };

    for (int band = 0; band < Globals::numBands; ++band)
    {
        controls.push_back ({ bands.gainSliders[band], Globals::pEqGainArray[band], 0 });
        controls.push_back ({ bands.minQSliders[band], Globals::pMinQArray[band], 0, -1 });
        controls.push_back ({ bands.maxQSliders[band], Globals::pMaxQArray[band], 0, +1 });
    }

    for (int k = 0; k < Globals::numDrives; ++k)
        controls.push_back ({ gui.drivePage.faders[(size_t) k].get(), Globals::pDriveSatSliderArray[k], 1 });

    // Nine panel knobs, plus three Q or gain controls per band, plus one fader per drive.
    ASSERT_EQ (controls.size(), 9u + 3u * (size_t) Globals::numBands + (size_t) Globals::numDrives);
    MouseDriver mouse (*window);

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.parameterId);
        // The slider's name must equal its parameter id, which catches a control paired with the
        // wrong parameter.
        ASSERT_EQ (c.slider->getName(), c.parameterId) << "the table pairs each control with its own parameter";

        // Controls on a page are reached only after that page is shown and painted.
        if (c.page >= 0)
        {
            gui.panelSwitch.setValue (c.page, juce::sendNotificationSync);
            paint();
        }

        auto* parameter = processor->apvts.getParameter (c.parameterId);
        ASSERT_NE (parameter, nullptr);
        // The default value is read in the normalised 0 to 1 range used by getValue and
        // setValueNotifyingHost.
        const auto defaultValue = parameter->getDefaultValue();

        // Away from the default, the way a Q pair allows it (min-Q lower, max-Q higher).
        const auto away = defaultValue < 0.5f ? defaultValue + 0.4f : defaultValue - 0.4f;

        const auto point = pressPointOf (*window, *c.slider);
        ASSERT_TRUE (point.has_value()) << "no part of the control takes a press";
        // The press point comes back in window coordinates and is converted into the slider's own
        // coordinates for the mouse driver.
        const auto local = c.slider->getLocalPoint (window.get(), *point);

        const std::vector<std::pair<const char*, std::function<void()>>> gestures {
            { "Alt-click", [&] { mouse.click (*c.slider, local, juce::ModifierKeys::altModifier); } },
            { "double-click", [&] { mouse.doubleClick (*c.slider, local); } },
        };

        for (const auto& [name, gesture] : gestures)
        {
            // Q knobs are reset by Alt-click only, so their double-click is skipped.
            if (juce::String (name) == "double-click" && c.qSide != 0)
                continue;

            SCOPED_TRACE (name);
            parameter->setValueNotifyingHost (away);
            pumpMessages();
            // The parameter must be clearly away from its default, so a reset shows as a change.
            ASSERT_GT (std::abs (parameter->getValue() - defaultValue), 0.05f);

            gesture();
            pumpMessages();
            // Each gesture must bring the parameter back to its default to within 1e-5.
            EXPECT_NEAR (parameter->getValue(), defaultValue, 1.0e-5f);
        }
    }
}
