/*
 * Builds the plug-in's main panel from two tables, one of buttons and one of knobs. Each row gives
 * the control's parameter attachment, stacking order, layout rectangle, help entry, screen-reader
 * title, visibility group and click action. The EQ and drive pages and the preset browser are
 * reached only through the PageLinks and BrowserLinks structs, which is why nearly every use of
 * them checks for null. Bypass, the page switch and the matrix drop-down decide what shows,
 * through checkComponents and comboBoxChanged. Settings that are not parameters (page, meter mode,
 * help switch, window size) live in the processor's EXTRA tree. Timer 0 tells the host about EXTRA
 * changes, runs the temporary disabling of controls and keeps help and drop-down visibility in
 * step.
 */
#include "editor/PluginGUI.h"

#include "controls/ControlPlacement.h"
#include "controls/ParameterTitle.h"
#include "controls/UnitValueText.h"
#include "controls/LayoutBounds.h"
#include "editor/MeterLevelSource.h"
#include "processor/ExtraSettings.h"
#include "processor/MatrixMode.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "resources/Images.h"

#include <algorithm>

namespace
{
namespace Layout = LayoutTables::MainPanel;
} // namespace

//==============================================================================
PluginGUI::PluginGUI (PluginProcessor& p)
    : AudioProcessorEditor (p),
      panelArtwork (Images::get ("PluginGUI_Background")),
      pageBackground (Images::get ("PluginGUI_PageBackground")),
      audioProcessor (p),
      presetManager (p),
      eqPage (p),
      drivePage (p),
      inputMeter (IOMeter::LevelSource (MeterLevelSource::inputRms (p)), IOMeter::LevelSource (MeterLevelSource::inputPeak (p))),
      outputMeter (IOMeter::LevelSource (MeterLevelSource::outputRms (p)), IOMeter::LevelSource (MeterLevelSource::outputPeak (p))),
      trimLinker (p.stateRestores, trimInKnob, trimOutKnob),
      helpStrip (p, LabelDisplay::HelpStripMode),
      buttonTable (makeButtonTable()),
      knobTable (makeKnobTable()),
      infoDumpAttachment (p.apvts, Globals::pInfoDump, infoDumpButton),
      stateWatch (p.stateRestores)
{
    // The attachments come before the panel's own listeners: JUCE calls the later listener first, so a
    // click reaches the panel while the parameter still holds the old value (the Flip EQ rule needs it).
    for (const auto& row : buttonTable)
        if (row.parameterID != nullptr)
        {
            // Every row with a parameter is attached here. The button's name becomes the parameter
            // ID, which nameControlsForScreenReaders later turns into an accessible title.
            buttonAttachments.push_back (std::make_unique<ButtonAttachment> (p.apvts, *row.parameterID, row.button));
            row.button.setName (*row.parameterID);
        }

    for (const auto& row : knobTable)
        if (row.parameterID != nullptr)
        {
            // Knobs follow the same rule as buttons: they are attached and named after their
            // parameter ID.
            knobAttachments.push_back (std::make_unique<SliderAttachment> (p.apvts, *row.parameterID, row.knob));
            row.knob.setName (*row.parameterID);
            // Adds the parameter's unit to the knob's value text, so this must run after the
            // attachment exists.
            UnitValueText::appendUnit (row.knob, *p.apvts.getParameter (*row.parameterID));
        }

    tooltipSwitch.setName (Globals::pTooltipBtn); // after the EXTRA entry that stores it

    // The hidden button only carries the "state changed" clicks to its parameter.
    infoDumpButton.setClickingTogglesState (true);

    // The second argument makes the panel hear mouse events from every child as well. mouseMove,
    // mouseDrag and mouseDown rely on this to track the pointer over knobs and to catch presses on
    // the step buttons.
    addMouseListener (this, true);

    // From back to front (the pages lie behind everything, the browser in front of everything): the
    // meters, then the buttons (Flip EQ's frame overlaps Power's and Scale step's by a pixel), the
    // knobs, the drop-downs over their step buttons, Solo inside the matrix header, the help strip.
    const auto stereo = hasStereoInput();
    // Adds the buttons in two passes, so Solo (the only matrixHeader row) lands above the matrix
    // drop-down added between them. On mono input only rows placed on the plain panel pass the
    // test, so the stereo-only and header rows are never added.
    const auto setUpButtons = [this, stereo] (bool inMatrixHeader) {
        for (const auto& row : buttonTable)
            if ((row.placement == Placement::matrixHeader) == inMatrixHeader && (stereo || row.placement == Placement::panel))
                setupButton (row.button, row.look);
    };
    // Item IDs are index + 1. The panel listens to the box (comboBoxChanged), and the attachment
    // is created last, once the items exist.
    const auto setUpDropDown = [this] (MComboBox& box, float columns, const auto& items, const juce::String& parameterID) {
        box.gridColumns = columns;
        for (int i = 0; i < items.size(); ++i)
            box.addItem (items[i], i + 1);
        box.addListener (this);
        addAndMakeVisible (box);
        return std::make_unique<MComboBoxAttachment> (audioProcessor.apvts, parameterID, box);
    };

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    // Buttons are added before the knobs and drop-downs, so those lie in front of them.
    setUpButtons (false);

    for (const auto& row : knobTable)
        setupSlider (row.knob, row.look, juce::dontSendNotification);

    // Wheel turning is off for the page switch, so scrolling over the panel cannot change the
    // page.
    panelSwitch.wheelEnabled = false;
    // The scale drop-down lays its items out in two grid columns.
    scaleAttachment = setUpDropDown (scaleBox, 2.0f, Globals::tuneDisplayName, Globals::pScaleBox);

    // The matrix drop-down gets items and an attachment only with stereo input. On mono it stays
    // empty, and stepBox then ignores it.
    if (stereo)
        matrixAttachment = setUpDropDown (matrixBox, 1.0f, Globals::MatrixOptionsNames, Globals::pMatrixMSDIBox);

    setUpButtons (true);
    addAndMakeVisible (helpStrip);

    // PAGES: both pages share the page area, behind every other control.
    attachPages (linksOfOwnPages());
    // Seeds the processor's graph-type mirror with the selector's starting value.
    audioProcessor.graphTypeMirror.store ((float) eqPage.graphTypeSelector.getValue());

    // Runs the matrix handler once, so Solo's visibility and the header text match the restored
    // matrix mode.
    if (stereo)
        comboBoxChanged (&matrixBox);

    // Brings the power button, the Flip EQ images, the page-switch dimming and visibility in line
    // with the restored bypass state.
    bypassChanged();

    {
        // The page is stored as its switch value plus one, as sliderValueChanged writes it. A
        // stored 2 gives 1, the drive page; a stored 1, or any other number, gives 0, the EQ page.
        auto page = ExtraSettings::storedStateMinusOne (audioProcessor.getEXTRAState (Globals::pGraphRadioSldr, Globals::pEXTRATree));
        page = page == 1 ? 1 : 0; // anything but the drive page opens the EQ page
        // The value changes at once, but the notification arrives later. sliderValueChanged then
        // rewrites the stored page and refreshes visibility.
        panelSwitch.setValue (page, juce::sendNotificationAsync);
    }

    // Timer 0 is the only timer this panel handles; timerCallback returns at once for any other
    // ID.
    startTimer (0, timerIntervalMs);

    {
        // Restored without notification, so meterModeChanged does not run and rewrite the state
        // and the Default preset during construction.
        const auto on = ExtraSettings::meterModeOn (audioProcessor.getEXTRAState (Globals::pIOMeterMode, Globals::pEXTRATree));
        meterModeButtonIn.setToggleState (on, juce::dontSendNotification);
        meterModeButtonOut.setToggleState (on, juce::dontSendNotification);
        inputMeter.meterMode = outputMeter.meterMode = on ? IOMeter::PeakView : IOMeter::RmsView;
    }

    // Page and bypass are both settled by now, so visibility is computed once more from them.
    checkComponents();

    // compareSlot 0 is A and anything else is B. The copy button's image follows the same slot.
    abCompareButton.setToggleState (audioProcessor.compareSlot != 0, juce::dontSendNotification);
    abCopyLAF.changeImageOfLAF (LAFs::ButtonLAF::AbCopyButton, audioProcessor.compareSlot);

    // tooltipOn holds 1 or 0 as a float. Each timer pass reads it back into the switch and the
    // help strip.
    tooltipOn.store (ExtraSettings::helpSwitchOn (audioProcessor.getEXTRAState (Globals::pTooltipBtn, Globals::pEXTRATree)) ? 1.0f : 0.0f);
    tooltipSwitch.setToggleState (tooltipOn.load() != 0.0f, juce::dontSendNotification);
    helpStrip.sendChangedComponent (LabelDisplay::NoTooltip);

    // BROWSER: in front of everything, so that it covers the pages while it is open.
    presetManager.presetChangedCallback = [this] (int n) { presetChanged (n); };
    // The browser is added after every other control, so it lies in front and covers the pages
    // while open.
    attachBrowser (linksOfOwnBrowser());

    // The help strip's text is held back at start, as it is after every preset change
    // (presetChanged).
    helpStrip.tempDisableText();

    // When the disabling pass switches a control off, the Q display is refreshed for that control.
    // The current-Q read-out falls back to 0.707, and the EQ page is laid out and repainted. Each
    // step is skipped when the attached pages lack that part.
    temporaryDisabling.onDisabled = [this] (juce::Component& c) {
        if (pages.showActualQValue != nullptr)
            pages.showActualQValue (&c);

        if (pages.currentQReadout != nullptr)
            pages.currentQReadout->sendChangedComponent (0.707f);

        if (pages.eqPage != nullptr)
        {
            pages.eqPage->resized();
            pages.eqPage->repaint();
        }
    };
    // Switching a control back on only refreshes the Q display for it.
    temporaryDisabling.onEnabled = [this] (juce::Component& c) {
        if (pages.showActualQValue != nullptr)
            pages.showActualQValue (&c);
    };
}

// fixed gives a help function with a constant entry. scale and matrix work out their entry from
// the current selection when help is asked for. Rows left with {} help get no help-table entry.
std::vector<PluginGUI::ButtonRow> PluginGUI::makeButtonTable()
{
    using L = LabelDisplay;
    const auto fixed = [] (L::TooltipEnum t) { return [t] { return HelpEntry { t }; }; };
    const auto scale = [this] { return scaleHelp(); };
    const auto matrix = [this] { return matrixHelp(); };
    // A row with noParameter gets no attachment. Such rows carry a fixed screen-reader title
    // instead.
    const auto* noParameter = static_cast<const juce::String*> (nullptr);
    const auto plain = Placement::panel, stereoOnly = Placement::stereoOnly, inHeader = Placement::matrixHeader;

    // Only the meter-mode rows hide while bypassed. Power's click sets Bypass to the opposite
    // state with notification, so Bypass's attachment and bypassChanged both run. When
    // bypassChanged then sets Power, the state is already equal, so it does not loop.
    const auto none = Group::none, whileBypassedHidden = Group::hiddenWhileBypassed;
    // Writes the current state into the slot that is not active: with B showing it fills slot 0,
    // with A showing it fills slot 1.
    const auto copyToOtherSlot = [this] {
        audioProcessor.getStateInformation (abCompareButton.getToggleState() ? audioProcessor.compareStateSlot0
                                                                             : audioProcessor.compareStateSlot1);
    };
    // Saves the panel's size into the EXTRA tree and marks the parameters as touched.
    const auto saveSize = [this] {
        saveCurrentPluginWindowSize();
        audioProcessor.parametersTouched = true;
    };

    // button, look, parameter, screen-reader title (without a parameter), rectangle, help, placement,
    // group, what a click does
    return {
        { bypassButton, bypassLAF, &Globals::pBypassBtn, nullptr, Layout::bypassButton, {}, plain, none, [this] { bypassChanged(); } },
        { polarityButton, polarityLAF, &Globals::pPhaseBtn, nullptr, Layout::polarityButton, {}, plain },
        { powerButton, powerLAF, noParameter, "Power", Layout::powerButton, fixed (L::PowerTooltip), plain, none, [this] { bypassButton.setToggleState (! powerButton.getToggleState(), juce::sendNotification); } },
        { scaleStepButton, scaleStepLAF, noParameter, "Next scale", Layout::scaleStepButton, scale, plain },
        { flipEqButton, flipEqLAF, &Globals::pFlipEqBtn, nullptr, Layout::flipEqButton, fixed (L::FlipEqTooltip), plain },
        { matrixStepButton, matrixStepLAF, noParameter, "Next matrix mode", Layout::matrixStepButton, matrix, stereoOnly },
        { soloButton, soloLAF, &Globals::pMatrixMSDISoloBtn, nullptr, Layout::soloButton, {}, inHeader },
        { meterModeButtonIn, meterModeLAFIn, noParameter, "Input meter mode", Layout::meterModeButtonIn, {}, plain, whileBypassedHidden, [this] { meterModeChanged (meterModeButtonIn); } },
        { meterModeButtonOut, meterModeLAFOut, noParameter, "Output meter mode", Layout::meterModeButtonOut, {}, plain, whileBypassedHidden, [this] { meterModeChanged (meterModeButtonOut); } },
        { abCompareButton, abCompareLAF, noParameter, "A/B compare", Layout::abCompareButton, {}, plain, none, [this] { switchCompareSlot(); } },
        { abCopyButton, abCopyLAF, noParameter, "Copy to other slot", Layout::abCopyButton, {}, plain, none, copyToOtherSlot },
        { saveSizeButton, saveSizeLAF, noParameter, "Save window size", Layout::saveSizeButton, {}, plain, none, saveSize },
        { tooltipSwitch, tooltipLAF, noParameter, "Help", Layout::tooltipSwitch, {}, plain, none, [this] { tooltipSwitchChanged(); } },
    };
}

// The page switch is the only knob without a parameter. Its help depends on where the pointer is
// (pageSwitchHelp). Main knobs take part in temporary disabling; trims hide while bypassed.
std::vector<PluginGUI::KnobRow> PluginGUI::makeKnobTable()
{
    using L = LabelDisplay;
    const auto fixed = [] (L::TooltipEnum t) { return [t] { return HelpEntry { t }; }; };
    const auto mainKnob = Group::temporarilyDisableable;
    const auto trim = Group::hiddenWhileBypassed;

    // knob, look, parameter (null: none), screen-reader title (without a parameter), rectangle, help, group
    return {
        { eqMultiKnob, eqMultiLAF, &Globals::pEqMultiSldr, nullptr, Layout::eqMultiKnob, fixed (L::EqMultiTooltip), mainKnob },
        { driveMultiKnob, driveMultiLAF, &Globals::pDriveMultiSldr, nullptr, Layout::driveMultiKnob, fixed (L::DriveMultiTooltip), mainKnob },
        { driveKnob, driveLAF, &Globals::pDriveSldr, nullptr, Layout::driveKnob, fixed (L::DriveTooltip), mainKnob },
        { voicingKnob, voicingLAF, &Globals::pVoiSldr, nullptr, Layout::voicingKnob, fixed (L::VoicingTooltip), mainKnob },
        { eqSatKnob, eqSatLAF, &Globals::pEqSatSldr, nullptr, Layout::eqSatKnob, fixed (L::DensityTooltip), mainKnob },
        { voiSatKnob, voiSatLAF, &Globals::pVoiSatSldr, nullptr, Layout::voiSatKnob, fixed (L::PlacementTooltip), mainKnob },
        { mainOutKnob, mainOutLAF, &Globals::pMainOutSldr, nullptr, Layout::mainOutKnob, fixed (L::MainOutTooltip), mainKnob },
        { panelSwitch, panelSwitchLAF, nullptr, "Page", Layout::panelSwitch, [this] { return pageSwitchHelp(); }, Group::none },
        { trimInKnob, trimInLAF, &Globals::pInGainSldr, nullptr, Layout::trimInKnob, fixed (L::TrimInTooltip), trim },
        { trimOutKnob, trimOutLAF, &Globals::pOutGainSldr, nullptr, Layout::trimOutKnob, fixed (L::TrimOutTooltip), trim },
    };
}

PluginGUI::~PluginGUI()
{
    // Stops the timer first, so no pass runs on members that are being torn down.
    stopTimer (0);
    // Takes the panel's listener off the page sliders it was heard through.
    listenToPages (false);

    // Nothing may stay switched off in the engines once the panel that could switch it on is gone.
    temporaryDisabling.enableAll (temporarilyDisableableControls());
}

//==============================================================================
PluginGUI::PageLinks PluginGUI::linksOfOwnPages()
{
    // Collects pointers into the panel's own EQ and drive pages. attachPages takes any PageLinks,
    // so every consumer must allow for null members and empty arrays.
    auto& bands = eqPage.sliderPanel;
    PageLinks l;
    l.eqPage = &eqPage;
    l.drivePage = &drivePage;
    l.graphTypeSelector = &eqPage.graphTypeSelector;
    l.bandPanel = &bands;
    // The slider arrays are copied as arrays of pointers. They are used by help, listening and the
    // disabling pass.
    l.gainSliders = bands.gainSliders;
    l.minQSliders = bands.minQSliders;
    l.maxQSliders = bands.maxQSliders;

    for (auto* b : bands.linkButtons)
        l.linkButtons.add (b);

    for (auto& b : bands.activeSwitches)
        l.bandOnButtons.add (b.get());

    l.linkMinSlider = &bands.linkMinSlider;
    l.linkMaxSlider = &bands.linkMaxSlider;
    l.qLinkCaption = &bands.qLinkCaption;
    l.minQCaption = &eqPage.minQCaption;
    l.maxQCaption = &eqPage.maxQCaption;
    l.minQReadout = &eqPage.minQReadout;
    l.maxQReadout = &eqPage.maxQReadout;
    l.currentQReadout = &eqPage.currentQReadout;
    // Bound to this panel's EQ page, so the disabling callbacks can refresh its Q display.
    l.showActualQValue = [this] (juce::Component* c) { eqPage.showActualQValue (c); };

    for (auto& f : drivePage.faders)
        l.driveFaders.add (f.get());

    return l;
}

// Wraps the panel's own preset browser. The lambdas let the panel open it, close it and steer it
// without using its type.
PluginGUI::BrowserLinks PluginGUI::linksOfOwnBrowser()
{
    BrowserLinks l;
    l.browser = &presetManager;
    l.presetLoading = &presetManager.presetLoading;
    l.presetApplied = &presetManager.presetApplied;
    l.isOpen = [this] { return presetManager.isOpen(); };
    l.setPMVisibility = [this] (bool v) { presetManager.setPMVisibility (v); };
    l.clearRedDot = [this] { presetManager.clearRedDot(); };
    l.updatePresetNameBox = [this] { presetManager.updatePresetNameBox(); };
    // Makes the browser show a preset file. The folder tree and list are rebuilt for the file's
    // folder, its row is selected when listed, and the list is refreshed. The file is then
    // recorded in the state.
    l.followPreset = [this] (const juce::File& file) {
        auto& list = presetManager.listModel;
        const auto folder = file.getParentDirectory();

        presetManager.rebuildTree (folder);
        list.setDirectory (folder);

        // No row for that file (it may be gone): the selection stays as it was.
        if (const auto row = list.indexOfFile (file); row >= 0)
            presetManager.presetList.selectRow (row);

        list.setDirectory (list.currentDirectory);
        presetManager.presetList.updateContent();
        // Records the followed file in the state, even when the list had no row for it.
        presetManager.saveToState (file);
    };
    return l;
}

void PluginGUI::listenToPages (bool listen)
{
    // The graph selector, gain sliders and drive faders report to sliderValueChanged. Null
    // entries, such as a missing selector, are skipped.
    juce::Array<juce::Slider*> heard { pages.graphTypeSelector };
    heard.addArray (pages.gainSliders);
    heard.addArray (pages.driveFaders);

    for (auto* s : heard)
        if (s != nullptr)
        {
            // Called with true only after new links are in place, and with false before they
            // change or the panel goes. That way no listener stays on a slider of pages no longer
            // attached.
            if (listen)
                s->addListener (this);
            else
                s->removeListener (this);
        }
}

// The order matters. Stop hearing the old pages, remove them, take the new links, add the pages at
// the back and listen again. Then rebuild the help table, which is keyed by component pointer and
// would otherwise point at old controls. Finally set titles, visibility and layout.
void PluginGUI::attachPages (PageLinks links)
{
    // Pages joined before are taken out and no longer heard.
    listenToPages (false);

    for (auto* page : { pages.drivePage, pages.eqPage })
        if (page != nullptr)
            removeChildComponent (page);

    pages = std::move (links);

    // The pages lie behind every other control of the panel (the meters and trims sit on them).
    for (auto* page : { pages.drivePage, pages.eqPage })
        if (page != nullptr)
            addAndMakeVisible (page, 0);

    listenToPages (true);

    rebuildHelpTable();
    nameControlsForScreenReaders();
    checkComponents();
    resized();
}

void PluginGUI::attachBrowser (BrowserLinks links)
{
    // A browser attached before is removed before the new links replace it.
    if (browser.browser != nullptr)
        removeChildComponent (browser.browser);

    browser = std::move (links);

    // Added last, so the browser lies in front of everything already on the panel.
    if (browser.browser != nullptr)
        addAndMakeVisible (browser.browser);

    nameControlsForScreenReaders();
    resized();
}

void PluginGUI::nameControlsForScreenReaders()
{
    // A control bound to a parameter carries the parameter's identifier as its name.
    std::function<void (juce::Component&)> titleAfterParameters = [&] (juce::Component& c) {
        // Walks the whole tree. Only components with no title yet and a name, which for attached
        // controls is their parameter ID, get a title from the parameter. Children are visited
        // even when their parent already had a title.
        if (c.getTitle().isEmpty() && c.getName().isNotEmpty())
            ParameterTitle::apply (c, audioProcessor.apvts, c.getName());

        for (auto* child : c.getChildren())
            titleAfterParameters (*child);
    };
    titleAfterParameters (*this);

    // These controls are titled from their parameter IDs directly. The two link sliders come from
    // the pages and may be null.
    const std::pair<juce::Component*, const juce::String&> bound[] = {
        { &scaleBox, Globals::pScaleBox },
        { &matrixBox, Globals::pMatrixMSDIBox },
        { pages.linkMinSlider, Globals::pLinkMinSldr },
        { pages.linkMaxSlider, Globals::pLinkMaxSldr },
    };

    for (auto [control, parameterID] : bound)
        if (control != nullptr)
            ParameterTitle::apply (*control, audioProcessor.apvts, parameterID);

    // The panel's own settings and commands.
    for (const auto& row : buttonTable)
        if (row.title != nullptr)
            row.button.setTitle (row.title);

    for (const auto& row : knobTable)
        if (row.title != nullptr)
            row.knob.setTitle (row.title);

    const std::pair<juce::Component*, const char*> functions[] = {
        { &inputMeter, "Input meter" },
        { &outputMeter, "Output meter" },
        { pages.graphTypeSelector, "Graph type" },
        { pages.qLinkCaption, "Q link" },
        { pages.minQCaption, "Qmin" },
        { pages.maxQCaption, "Qmax" },
    };

    for (auto [control, title] : functions)
        if (control != nullptr)
            control->setTitle (title);

    // Values of 0.5 or more read as the drive page. For example, 1.0 reads "Drive page" and 0.0
    // reads "EQ page".
    panelSwitch.textFromValueFunction = [] (double page) { return page >= 0.5 ? juce::String ("Drive page") : juce::String ("EQ page"); };
    if (auto* selector = pages.graphTypeSelector)
        selector->textFromValueFunction = [] (double type) {
            // The value is rounded and clamped to 0 … 2. A stray 2.6 rounds to 3, clamps to 2 and
            // reads "Sliders only".
            const auto index = juce::jlimit (0, 2, juce::roundToInt (type));
            return juce::StringArray { "Spectrum bars", "Response graph", "Sliders only" }[index];
        };

    // Re-reads the text, so the new functions apply to the current values at once.
    panelSwitch.updateText();

    if (pages.graphTypeSelector != nullptr)
        pages.graphTypeSelector->updateText();

    // The A/B toggle reports its slot as "B" when on and "A" when off.
    abCompareButton.accessibleValue = [this] { return abCompareButton.getToggleState() ? juce::String ("B") : juce::String ("A"); };

    for (auto* button : { &meterModeButtonIn, &meterModeButtonOut })
        button->accessibleValue = [button] { return button->getToggleState() ? juce::String ("Peak") : juce::String ("RMS"); };
}

// The preset number is unused; any preset change only holds the help strip's text back.
void PluginGUI::presetChanged (int)
{
    helpStrip.tempDisableText();
}

//==============================================================================
bool PluginGUI::hasStereoInput() const
{
    // Stereo means the first input bus exists and has at least two channels. A missing bus counts
    // as mono.
    const auto* bus = audioProcessor.getBus (true, 0);
    return bus != nullptr && bus->getNumberOfChannels() >= 2;
}

// Every table button toggles on click and is heard by the panel's buttonClicked.
void PluginGUI::setupButton (juce::Button& b, LAFs::ButtonLAF& laf)
{
    b.setClickingTogglesState (true);
    b.setLookAndFeel (&laf);
    addAndMakeVisible (b);
    b.addListener (this);
}

// The notification argument is unused. Each knob is heard by the panel, drawn by its row's look
// and shows its value box below.
void PluginGUI::setupSlider (MSlider& s, LAFs::SliderLAF& laf, juce::NotificationType)
{
    s.addListener (this);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setLookAndFeel (&laf);
    addAndMakeVisible (s);
}

juce::Rectangle<int> PluginGUI::getPageArea() const
{
    // The page's unit rectangle scaled to the panel's current pixel size.
    return toBounds (LayoutTables::editorToPixels (Layout::page, getWidth(), getHeight()));
}

juce::Rectangle<int> PluginGUI::getPresetBrowserArea() const
{
    return toBounds (LayoutTables::editorToPixels (Layout::presetManager, getWidth(), getHeight()));
}

// The value box area is kept relative to the slider. For example, with r at (100, 400, 60, 120) in
// a panel 480 high, the visible part is (100, 400, 60, 80). Shifted by r's position, that becomes
// (0, 0, 60, 80).
void PluginGUI::placeSlider (juce::Slider& s, LAFs::SliderLAF& laf, juce::Rectangle<int> r, juce::Rectangle<int> caption)
{
    // The value box stays on its control and inside the window (the knob row reaches past the
    // bottom edge, and a box as wide as the layout rule makes it would leave the trims' frames). A
    // control with its caption inside (the trims) shows the box over its caption: its knob is too
    // small for a box beside it, and a box over the knob would hide what the user grabs.
    auto area = r.getIntersection (getLocalBounds());
    if (! caption.isEmpty())
        area = area.getIntersection (caption);
    // With a caption (the trims), the box is cut down further to the caption's part of r.
    laf.valueBoxArea = area - r.getPosition();
    ControlPlacement::place (s, laf, r);
}

//==============================================================================
void PluginGUI::paint (juce::Graphics& g)
{
    // Nothing is drawn without a valid page image or with nothing to repaint.
    const auto& background = pageBackground.getSource();

    if (! background.isValid() || g.getClipBounds().isEmpty())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto page = Layout::page;
    // Scales the image to the page rectangle's pixel size, then moves it to that rectangle's
    // corner. For example, a page half the editor width in a panel 1000 wide is 500 pixels wide,
    // so a 250-pixel-wide image is drawn at scale 2.
    const auto transform = juce::AffineTransform::scale ((page.w * w / LayoutTables::editorWidth) / (float) background.getWidth(),
                                                         (page.h * h / LayoutTables::editorHeight) / (float) background.getHeight())
                               .translated (page.x * w / LayoutTables::editorWidth, page.y * h / LayoutTables::editorHeight);
    pageBackground.draw (g, transform);
}

void PluginGUI::resized()
{
    // Every rectangle is a unit rectangle scaled to the current size, so the panel follows any
    // window size the editor gives it.
    const auto W = getWidth();
    const auto H = getHeight();
    const auto place = [W, H] (LayoutTables::UnitRect r) { return toBounds (LayoutTables::editorToPixels (r, W, H)); };

    if (browser.browser != nullptr)
        browser.browser->setBounds (place (Layout::presetManager));

    // PAGES: both pages share the page area.
    if (pages.eqPage != nullptr)
        pages.eqPage->setBounds (place (Layout::page));
    if (pages.drivePage != nullptr)
        pages.drivePage->setBounds (place (Layout::page));

    for (const auto& row : buttonTable)
        ControlPlacement::place (row.button, row.look, place (row.bounds));

    // A trim writes its caption inside its own rectangle, below its frame.
    for (const auto& row : knobTable)
        placeSlider (row.knob, row.look, place (row.bounds),
                     row.look.sliderType == LAFs::SliderLAF::TrimKnob ? place (Layout::trimCaption (row.bounds)) : juce::Rectangle<int>());

    // A drop-down's height depends on how many items it has, so it is recomputed on each layout.
    scaleBox.setBounds (place ({ Layout::scaleBoxX, Layout::scaleBoxY, Layout::scaleBoxW, Layout::scaleBoxHeight (scaleBox.numItems()) }));
    matrixBox.setBounds (place ({ Layout::matrixBoxX, Layout::matrixBoxY, Layout::matrixBoxW, Layout::matrixBoxHeight (matrixBox.numItems()) }));
    inputMeter.setBounds (place (Layout::inputMeter));
    outputMeter.setBounds (place (Layout::outputMeter));
    helpStrip.setBounds (place (Layout::helpStrip));
    // Runs last, once both the matrix box and Solo have their new bounds.
    keepMatrixTextClearOfSolo();
}

void PluginGUI::keepMatrixTextClearOfSolo()
{
    // Solo sits inside the matrix header: while it shows, the header text keeps to the part it leaves free.
    const auto header = matrixBox.headerButton.getBounds() + matrixBox.getPosition();
    // The reserve runs from Solo's left edge to the header's right edge, clamped to the header
    // width. With a header spanning x 200 … 400 and Solo at x 360, the reserve is 40. A hidden
    // Solo reserves 0.
    const auto reserve = soloButton.isVisible() ? juce::jlimit (0, header.getWidth(), header.getRight() - soloButton.getX()) : 0;

    // The header is repainted only when the reserve actually changed.
    if (matrixBox.headerLookAndFeel.textRightReserve != reserve)
    {
        matrixBox.headerLookAndFeel.textRightReserve = reserve;
        matrixBox.headerButton.repaint();
    }
}

//==============================================================================
void PluginGUI::buttonClicked (juce::Button* b)
{
    // A listener of its own, not the button's onClick: the panel hears a click before the parameter
    // attachment does.
    for (const auto& row : buttonTable)
        if (&row.button == b && row.onClick != nullptr)
            row.onClick();
}

void PluginGUI::bypassChanged()
{
    const auto bypassed = isBypassed();
    // Power shows the opposite of bypass. This only notifies when Power's state actually changes.
    powerButton.setToggleState (! bypassed, juce::sendNotification);

    // Frame 0 is off and frame 1 is on. While bypassed, both states use frame 0, so Flip EQ looks
    // off. With fewer than two frames, both images are cleared.
    const auto& frames = flipEqLAF.frames;
    if (frames.size() >= 2)
    {
        flipEqLAF.offImage = frames.getReference (0);
        flipEqLAF.onImage = bypassed ? frames.getReference (0) : frames.getReference (1);
    }
    else
    {
        flipEqLAF.offImage = flipEqLAF.onImage = {};
    }

    // Repaints only when this look belongs to the Flip EQ button.
    if (flipEqLAF.attachedButton == &flipEqButton)
        flipEqButton.repaint();

    // The page switch is drawn dimmed while bypassed.
    panelSwitchLAF.switchDimmed = bypassed ? 1 : 0;
    panelSwitch.repaint();
    // Solo must hide while bypassed, so its visibility is recomputed here.
    comboBoxChanged (&matrixBox);
    checkComponents();
    repaint();
}

void PluginGUI::meterModeChanged (juce::Button& clicked)
{
    // Either meter-mode button drives both. The other one is set without notification, so this
    // handler does not run a second time.
    auto& other = &clicked == &meterModeButtonIn ? meterModeButtonOut : meterModeButtonIn;
    const auto on = clicked.getToggleState();

    if (other.getToggleState() != on)
        other.setToggleState (on, juce::dontSendNotification);

    inputMeter.meterMode = outputMeter.meterMode = on ? IOMeter::PeakView : IOMeter::RmsView;
    inputMeter.repaint();
    outputMeter.repaint();

    // The mode is stored as 1 for RMS and 2 for peak. It goes into both the state and the Default
    // preset, and the flag has the timer tell the host.
    const juce::var stored ((double) on + 1.0);
    audioProcessor.setEXTRAState (stored, Globals::pIOMeterMode, Globals::pEXTRATree);
    audioProcessor.setDefaultPresetParam (stored, Globals::pIOMeterMode, Globals::pEXTRATree);
    audioProcessor.extraStateChanged = true;
}

void PluginGUI::tooltipSwitchChanged()
{
    const auto on = tooltipSwitch.getToggleState();
    // The help switch is stored as 1 for off and 2 for on, in the Default preset and in the state.
    const juce::var stored ((int) on + 1);
    audioProcessor.setDefaultPresetParam (stored, Globals::pTooltipBtn, Globals::pEXTRATree);
    audioProcessor.setEXTRAState (stored, Globals::pTooltipBtn, Globals::pEXTRATree);
    tooltipOn.store (on ? 1.0f : 0.0f);
    // The strip appears at once here. The timer also hides it while bypassed.
    helpStrip.setVisible (on);
    audioProcessor.extraStateChanged = true;
    helpStrip.sendChangedComponent (LabelDisplay::NoTooltip);
    repaint();
}

void PluginGUI::switchCompareSlot()
{
    // The toggle's new state names the slot being entered: on is B (1), off is A (0).
    const auto toB = abCompareButton.getToggleState();
    abCopyLAF.changeImageOfLAF (LAFs::ButtonLAF::AbCopyButton, toB ? 1 : 0);

    auto& leaving = toB ? audioProcessor.compareStateSlot0 : audioProcessor.compareStateSlot1;
    auto& entering = toB ? audioProcessor.compareStateSlot1 : audioProcessor.compareStateSlot0;
    audioProcessor.compareSlot = toB ? 1 : 0;
    // The current settings must be saved into the slot being left before the other slot is loaded.
    // In the other order, the left slot would receive the entering slot's state.
    audioProcessor.getStateInformation (leaving);
    audioProcessor.setStateInformation (entering.getData(), (int) entering.getSize());

    abCopyButton.repaint();

    if (browser.followPreset == nullptr)
        return;

    // The preset name comes from the newly loaded state, so the browser follows the preset of the
    // slot just entered.
    const auto name = audioProcessor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    const auto root = PlatformPaths::presetsFolder();
    const auto file = root.getChildFile (name + Globals::PresetExtention);

    // A name that leads out of the presets folder names no preset of ours.
    if (file.isAChildOf (root))
        browser.followPreset (file);

    if (browser.browser != nullptr)
        browser.browser->repaint();
}

void PluginGUI::sliderValueChanged (juce::Slider* s)
{
    // The page is stored as switch value plus one (EQ 1, drive 2), which the constructor reads
    // back.
    if (s == &panelSwitch)
    {
        checkComponents();
        repaint();
        audioProcessor.setEXTRAState ((double) panelSwitch.getValue() + 1.0, Globals::pGraphRadioSldr, Globals::pEXTRATree);
    }
    else if (s == pages.graphTypeSelector)
    {
        checkComponents();
    }

    // Every heard slider refreshes the help strip, so help follows a drag.
    checktooltip (s);
}

void PluginGUI::comboBoxChanged (MComboBox* box)
{
    // A scale change repaints the band panel and its own box, and refreshes help.
    if (box == &scaleBox)
    {
        if (pages.bandPanel != nullptr)
            pages.bandPanel->repaint();

        checktooltip (box);
        repaint (scaleBox.getBounds());
    }
    else if (box == &matrixBox)
    {
        // Solo shows only for a matrix mode other than stereo and only when not bypassed.
        soloButton.setVisible (matrixModeOf (matrixBox.selectedIndex) != MatrixMode::stereo && ! isBypassed());
        keepMatrixTextClearOfSolo();
        checktooltip (box);
        repaint (matrixBox.getBounds());
    }
}

void PluginGUI::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    // The flag is cleared before the click. The hidden button then flips its parameter, which
    // tells the host that the state changed.
    if (audioProcessor.extraStateChanged)
    {
        audioProcessor.extraStateChanged = false;
        infoDumpButton.triggerClick();
    }

    // One read of the keys for the whole pass: each read is a round trip to the window system. With the
    // pointer away from the panel no control can be switched off, and with every control on none needs
    // switching back on: then the pass would change nothing, and the keys are not read at all.
    const auto controls = temporarilyDisableableControls();
    const auto isOff = [] (const juce::Component* c) { return ! c->isEnabled(); };
    const auto anyOff = std::any_of (controls.begin(), controls.end(), isOff)
                        || std::any_of (pages.minQSliders.begin(), pages.minQSliders.end(), isOff)
                        || std::any_of (pages.maxQSliders.begin(), pages.maxQSliders.end(), isOff)
                        || std::any_of (pages.gainSliders.begin(), pages.gainSliders.end(), isOff);

    // The true argument also counts the pointer over or dragging on any child control.
    if (anyOff || isMouseOverOrDragging (true))
        temporaryDisabling.runPass (currentModifiers(), controls, pages.minQSliders, pages.maxQSliders, pages.gainSliders);

    // Help's on/off comes from tooltipOn each pass, and the strip stays hidden while bypassed.
    const auto helpOn = tooltipOn.load() != 0.0f;
    tooltipSwitch.setToggleState (helpOn, juce::dontSendNotification);
    helpStrip.setVisible (! isBypassed() && helpOn);
    // Checked every pass, because the input layout can change after the panel was built.
    matrixBox.setVisible (hasStereoInput());

    // A preset-loading flag set since the last pass is cleared here, so it stays set for at most
    // one pass.
    if (browser.presetLoading != nullptr && *browser.presetLoading)
        *browser.presetLoading = false;
}

void PluginGUI::checkComponents()
{
    // Only an exact 0.0 shows the EQ page and an exact 1.0 the drive page. Bypass hides both
    // pages, the meters and every hiddenWhileBypassed row.
    const auto page = panelSwitch.getValue();
    const auto bypassed = isBypassed();

    if (pages.eqPage != nullptr)
        pages.eqPage->setVisible (page == 0.0 && ! bypassed);
    if (pages.drivePage != nullptr)
        pages.drivePage->setVisible (page == 1.0 && ! bypassed);

    inputMeter.setVisible (! bypassed);
    outputMeter.setVisible (! bypassed);

    for (const auto& row : buttonTable)
        if (row.group == Group::hiddenWhileBypassed)
            row.button.setVisible (! bypassed);

    for (const auto& row : knobTable)
        if (row.group == Group::hiddenWhileBypassed)
            row.knob.setVisible (! bypassed);
}

void PluginGUI::saveCurrentPluginWindowSize()
{
    // The size is stored in pixels as the panel measures it, and the timer then tells the host.
    audioProcessor.setEXTRAState (getWidth(), Globals::pWindowWidth, Globals::pEXTRATree);
    audioProcessor.setEXTRAState (getHeight(), Globals::pWindowHeight, Globals::pEXTRATree);
    audioProcessor.extraStateChanged = true;
}

//==============================================================================
void PluginGUI::mouseMove (const juce::MouseEvent& e)
{
    // The pointer is kept in panel coordinates, because pageSwitchHelp maps it into the switch.
    lastPointer = e.getEventRelativeTo (this).position.roundToInt();
    checktooltip (helpTargetOf (e.eventComponent));
}

// The walk stops at the panel. For example, a slider's value-box label resolves to its slider.
// When no drop-down, slider or read-out lies on the way, the component itself is returned.
juce::Component* PluginGUI::helpTargetOf (juce::Component* c) const
{
    // A drop-down's header and items, a slider's value box and a read-out's text are children that
    // take the mouse themselves; the help belongs to the control they are part of.
    for (auto* part = c; part != nullptr && part != this; part = part->getParentComponent())
        if (dynamic_cast<MComboBox*> (part) != nullptr || dynamic_cast<juce::Slider*> (part) != nullptr
            || dynamic_cast<LabelDisplay*> (part) != nullptr)
            return part;

    return c;
}

void PluginGUI::mouseExit (const juce::MouseEvent&)
{
    // Leaving the panel clears the help strip.
    helpStrip.sendChangedComponent (LabelDisplay::NoTooltip);
}

void PluginGUI::mouseDrag (const juce::MouseEvent& e)
{
    lastPointer = e.getEventRelativeTo (this).position.roundToInt();
}

void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the step buttons reach this handler through the child mouse listener.
    lastPointer = e.getEventRelativeTo (this).position.roundToInt();

    if (e.eventComponent == &scaleStepButton)
        stepBox (scaleBox, e.mods);
    else if (e.eventComponent == &matrixStepButton)
        stepBox (matrixBox, e.mods);
}

// A left press moves to the next item and wraps: with 3 items, index 2 goes to 0. A right press
// moves back: index 0 goes to 2. An empty box, such as the mono matrix box, is left alone.
void PluginGUI::stepBox (MComboBox& box, const juce::ModifierKeys& mods)
{
    const auto n = box.numItems();

    if (n <= 0)
        return;

    if (mods.isLeftButtonDown())
    {
        const auto next = box.selectedIndex + 1;
        box.setSelectedItemIndex (next < n ? next : 0);
    }
    else if (mods.isRightButtonDown())
    {
        const auto previous = box.selectedIndex - 1;
        box.setSelectedItemIndex (previous < 0 ? n - 1 : previous);
    }
}

//==============================================================================
void PluginGUI::checktooltip (juce::Component* c)
{
    // Nothing happens while the help switch is off or for a control with no help-table row.
    if (c == nullptr || ! tooltipSwitch.getToggleState())
        return;

    // A linear search; the first row for the control wins.
    const auto row = std::find_if (helpTable.begin(), helpTable.end(), [c] (const HelpRow& r) { return r.control == c; });

    if (row == helpTable.end())
        return;

    const auto entry = row->entry();

    // A band entry shows that band's help from its gain fader's value. Its band number is the
    // fader's index from rebuildHelpTable.
    if (entry.band >= 0)
        showBandHelp (entry.band, *pages.gainSliders[entry.band]);
    else if (entry.tooltip != LabelDisplay::NoTooltip)
        helpStrip.sendChangedComponent (entry.tooltip);
}

void PluginGUI::rebuildHelpTable()
{
    using L = LabelDisplay;
    const auto fixed = [] (L::TooltipEnum t) { return [t] { return HelpEntry { t }; }; };

    // Rebuilt whenever pages are attached, since its rows hold component pointers and functions
    // bound to the current controls.
    helpTable.clear();
    const auto add = [this] (const juce::Component* control, std::function<HelpEntry()> entry) {
        // A page without that control leaves it out.
        if (control != nullptr)
            helpTable.push_back ({ control, std::move (entry) });
    };

    for (auto* s : pages.minQSliders)
        add (s, fixed (L::MinQTooltip));
    for (auto* s : pages.maxQSliders)
        add (s, fixed (L::MaxQTooltip));
    // Gain faders carry their band index instead of a fixed tooltip.
    for (int band = 0; band < pages.gainSliders.size(); ++band)
        add (pages.gainSliders[band], [band] { return HelpEntry { L::NoTooltip, band }; });

    add (pages.minQReadout, fixed (L::QMinReadoutTooltip));
    add (pages.maxQReadout, fixed (L::QMaxReadoutTooltip));
    add (pages.currentQReadout, fixed (L::CurrentQReadoutTooltip));
    add (pages.qLinkCaption, fixed (L::QLinkMasterTooltip));
    add (pages.maxQCaption, fixed (L::QMaxButtonTooltip));
    add (pages.minQCaption, fixed (L::QMinButtonTooltip));

    for (int k = 0; k < pages.driveFaders.size(); ++k)
        add (pages.driveFaders[k], fixed (L::driveTooltip (k)));

    for (const auto& row : knobTable)
        if (row.help != nullptr)
            add (&row.knob, row.help);

    for (const auto& row : buttonTable)
        if (row.help != nullptr)
            add (&row.button, row.help);

    add (&matrixBox, [this] { return matrixHelp(); });

    for (auto* b : pages.linkButtons)
        add (b, fixed (L::QLinkButtonTooltip));

    add (pages.linkMinSlider, fixed (L::QLinkSlidersTooltip));
    add (pages.linkMaxSlider, fixed (L::QLinkSlidersTooltip));

    for (auto* b : pages.bandOnButtons)
        add (b, fixed (L::BandOnOffTooltip));

    add (&scaleBox, [this] { return scaleHelp(); });
    add (pages.graphTypeSelector, [this] { return graphTypeHelp(); });
}

// Both read the drop-down's selection when help is asked for, so the text follows the current
// item.
PluginGUI::HelpEntry PluginGUI::scaleHelp() const { return { LabelDisplay::scaleTooltip (scaleBox.selectedIndex) }; }

PluginGUI::HelpEntry PluginGUI::matrixHelp() const { return { LabelDisplay::matrixTooltip (matrixBox.selectedIndex) }; }

PluginGUI::HelpEntry PluginGUI::graphTypeHelp() const
{
    // Only the three exact graph-type values have help; any other value gives an empty entry.
    const auto v = pages.graphTypeSelector->getValue();
    const std::pair<EQGUI::GraphTypes, LabelDisplay::TooltipEnum> views[] = {
        { EQGUI::SpectrumBars, LabelDisplay::GraphBarsTooltip },
        { EQGUI::ResponseGraph, LabelDisplay::GraphResponseTooltip },
        { EQGUI::SlidersOnly, LabelDisplay::GraphSlidersTooltip },
    };

    for (const auto& [view, tooltip] : views)
        if (v == (double) view)
            return { tooltip };

    return {};
}

PluginGUI::HelpEntry PluginGUI::pageSwitchHelp() const
{
    // Above h - 2 * (h / 4, truncated) over the switch explains the EQ page; anywhere else, the drive page.
    const auto h = panelSwitch.getHeight();
    const auto q = (int) (0.25f * (float) h);
    const auto pos = panelSwitch.getLocalPoint (this, lastPointer);
    const auto upper = pos.x >= 0 && pos.x < panelSwitch.getWidth() && pos.y >= 0 && pos.y < h - 2 * q;
    return { upper ? LabelDisplay::EqPageTooltip : LabelDisplay::DrivePageTooltip };
}

void PluginGUI::showBandHelp (int band, const MSlider& fader)
{
    const auto s = scaleBox.selectedIndex;
    const auto m = matrixBox.selectedIndex;
    const auto v = (float) fader.getValue();

    // Shows nothing while the strip's text is held back.
    if (! helpStrip.textEnabled)
        return;

    // The band is clamped to the valid band range before the strip uses it.
    helpStrip.showBandHelp (juce::jlimit (0, Globals::numBands - 1, band), v, s, m);
}

//==============================================================================
juce::Array<juce::Component*> PluginGUI::temporarilyDisableableControls()
{
    // Main knobs and drive faders are the controls that can be switched off. The Q and gain
    // sliders are passed to the disabling pass separately.
    juce::Array<juce::Component*> controls;

    for (const auto& row : knobTable)
        if (row.group == Group::temporarilyDisableable)
            controls.add (&row.knob);

    for (auto* fader : pages.driveFaders)
        controls.add (fader);

    return controls;
}
