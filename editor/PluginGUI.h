#pragma once

#include "controls/ButtonLAF.h"
#include "controls/LabelDisplay.h"
#include "controls/MComboBox.h"
#include "controls/MComboBoxAttachment.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/SliderLAF.h"
#include "controls/SliderLinker.h"
#include "editor/IOMeter.h"
#include "controls/LayoutTables.h"
#include "controls/PrescaledImage.h"
#include "editor/TemporaryDisabling.h"
#include "pages/DriveGUI.h"
#include "pages/EQGUI.h"
#include "pages/StateApplyWatch.h"
#include "presets/MPresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class PluginProcessor;

/** The main panel: fills the editor window and owns every control of the front panel, the page area
    (EQ page and drive page) and the preset browser area. It binds the controls to their parameters,
    keeps the editor-only settings (page, meter mode, help switch, window size) in the state's EXTRA
    entries, runs the A/B compare, the hover help and the temporary disabling of controls
    (Alt + Command, which is Ctrl off macOS, held over a control), and lays everything out on the
    931 x 489 design canvas scaled to its size.

    The pages and the preset browser are separate classes that join the panel through attachPages()
    and attachBrowser(): the panel never needs more of them than PageLinks and BrowserLinks name.
    Message thread only. */
class PluginGUI : public juce::AudioProcessorEditor,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::MultiTimer,
                  public MComboBox::Listener
{
public:
    //==============================================================================
    /** What the panel uses of the EQ page and the drive page. Every pointer may be null and every list
        empty: the panel then simply has nothing of that kind to act on. */
    struct PageLinks
    {
        juce::Component* eqPage = nullptr;    ///< placed in the page area; shown on page 0
        juce::Component* drivePage = nullptr; ///< placed in the page area; shown on page 1

        // EQ page (its band slider panel included)
        MSlider* graphTypeSelector = nullptr; ///< 0 spectrum bars, 1 response graph, 2 sliders only
        juce::Component* bandPanel = nullptr; ///< repainted when the scale changes
        juce::Array<MSlider*> gainSliders;    ///< band 1 … 10, named after Globals::pEqGainArray
        juce::Array<MSlider*> minQSliders;    ///< named after Globals::pMinQArray
        juce::Array<MSlider*> maxQSliders;    ///< named after Globals::pMaxQArray
        juce::Array<juce::Button*> linkButtons;
        juce::Array<juce::Button*> bandOnButtons;
        MSlider* linkMinSlider = nullptr;
        MSlider* linkMaxSlider = nullptr;
        juce::Component* qLinkCaption = nullptr;
        juce::Component* minQCaption = nullptr;
        juce::Component* maxQCaption = nullptr;
        LabelDisplay* minQReadout = nullptr;
        LabelDisplay* maxQReadout = nullptr;
        LabelDisplay* currentQReadout = nullptr;
        /** EQGUI::showActualQValue. */
        std::function<void (juce::Component*)> showActualQValue;

        // Drive page
        juce::Array<MSlider*> driveFaders; ///< engine 1 … 6, named after Globals::pDriveSatSliderArray
    };

    /** What the panel and the editor use of the preset browser (MPresetManager). */
    struct BrowserLinks
    {
        juce::Component* browser = nullptr; ///< placed at the browser rectangle
        bool* presetLoading = nullptr;      ///< set by the browser just before it loads a preset
        int* presetApplied = nullptr;       ///< set by the browser whenever a preset became current
        std::function<bool()> isOpen;       ///< its "Close" button is visible
        std::function<void (bool)> setPMVisibility;
        std::function<void()> clearRedDot;
        std::function<void()> updatePresetNameBox;
        /** After an A/B switch: rebuild the tree on the file's folder, list that folder, select the
            file's row when there is one, refresh the list and make the file the current preset
            (saveToState). */
        std::function<void (const juce::File&)> followPreset;
    };

    //==============================================================================
    explicit PluginGUI (PluginProcessor&);
    ~PluginGUI() override;

    /** Joins the pages to the panel: adds and shows them, listens to the graph-type selector, the band
        gain faders and the drive faders, and applies the page visibility rules. The constructor joins
        the panel's own pages; joining others replaces them (the ones joined before are taken out). */
    void attachPages (PageLinks);

    /** Joins the preset browser to the panel: adds and shows it in the browser rectangle, in front of
        everything. Its presetChangedCallback must call presetChanged(). The constructor joins the
        panel's own browser; joining another replaces it. */
    void attachBrowser (BrowserLinks);

    /** The links of the panel's own pages and browser. */
    PageLinks linksOfOwnPages();
    BrowserLinks linksOfOwnBrowser();

    /** The browser's presetChangedCallback: the help strip pauses for a second. */
    void presetChanged (int);

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerID) override;
    void comboBoxChanged (MComboBox*) override;

    /** Shows the hover help of a component in the help strip (nothing while the help switch is off). */
    void checktooltip (juce::Component*);
    /** Page and bypass visibility rules. */
    void checkComponents();
    /** Stores the panel's (the editor's) size in the state and asks the host to save it. */
    void saveCurrentPluginWindowSize();
    void setupSlider (MSlider&, LAFs::SliderLAF&, juce::NotificationType);

    /** True from the moment a state starts replacing the processor's state (host restore, preset load,
        A/B switch), on any thread, until the changes it caused have been delivered to the controls.
        Rules that react to control changes must not act on the restored values meanwhile. */
    bool isApplyingState() const noexcept { return stateWatch.isApplying(); }

    /** The page area and the browser rectangle in the panel's pixels at its current size. */
    juce::Rectangle<int> getPageArea() const;
    juce::Rectangle<int> getPresetBrowserArea() const;

    /** The main controls that take part in the temporary disabling, in timer order. */
    juce::Array<juce::Component*> temporarilyDisableableControls();

    /** The modifier keys as the temporary disabling sees them; replaceable in tests. */
    std::function<juce::ModifierKeys()> currentModifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    static constexpr int timerIntervalMs = 30;

    //==============================================================================
    // Members, in construction order.
    juce::Image panelArtwork;
    /** The page area's background, scaled once per size. */
    PrescaledImage pageBackground;
    PluginProcessor& audioProcessor;

    PageLinks pages;      // filled by attachPages
    BrowserLinks browser; // filled by attachBrowser

    MPresetManager presetManager;

    LAFs::ButtonLAF abCompareLAF { LAFs::ButtonLAF::AbCompareButton, false };
    MToggleButton abCompareButton;
    LAFs::ButtonLAF abCopyLAF { LAFs::ButtonLAF::AbCopyButton, true };
    MToggleButton abCopyButton;
    LAFs::ButtonLAF saveSizeLAF { LAFs::ButtonLAF::SaveSizeButton, true };
    MToggleButton saveSizeButton;

    EQGUI eqPage;
    DriveGUI drivePage;

    LAFs::ButtonLAF meterModeLAFIn { LAFs::ButtonLAF::MeterModeButton, false };
    LAFs::ButtonLAF meterModeLAFOut { LAFs::ButtonLAF::MeterModeButton, false };
    MToggleButton meterModeButtonIn;
    MToggleButton meterModeButtonOut;
    IOMeter inputMeter;
    IOMeter outputMeter;

    MToggleButton infoDumpButton;
    LAFs::ButtonLAF powerLAF { LAFs::ButtonLAF::PowerButton, false };
    MToggleButton powerButton;
    LAFs::ButtonLAF bypassLAF { LAFs::ButtonLAF::BypassButton, false };
    MToggleButton bypassButton;
    LAFs::ButtonLAF polarityLAF { LAFs::ButtonLAF::PhaseButton, false };
    MToggleButton polarityButton;
    LAFs::ButtonLAF flipEqLAF { LAFs::ButtonLAF::FlipEqButton, false };
    MToggleButton flipEqButton;
    LAFs::ButtonLAF scaleStepLAF { LAFs::ButtonLAF::StepButton, false };
    MToggleButton scaleStepButton;
    MComboBox scaleBox;

    LAFs::SliderLAF eqMultiLAF { LAFs::SliderLAF::MainKnob, LAFs::SliderLAF::Continuous };
    MSlider eqMultiKnob;
    LAFs::SliderLAF driveMultiLAF { LAFs::SliderLAF::MainKnob, LAFs::SliderLAF::Continuous };
    MSlider driveMultiKnob;
    LAFs::SliderLAF driveLAF { LAFs::SliderLAF::MainKnob, LAFs::SliderLAF::Continuous };
    MSlider driveKnob;
    LAFs::SliderLAF voicingLAF { LAFs::SliderLAF::MainKnob, LAFs::SliderLAF::Continuous };
    MSlider voicingKnob;
    LAFs::SliderLAF eqSatLAF { LAFs::SliderLAF::MainKnob, LAFs::SliderLAF::Continuous };
    MSlider eqSatKnob;
    LAFs::SliderLAF voiSatLAF { LAFs::SliderLAF::MainKnob, LAFs::SliderLAF::Continuous };
    MSlider voiSatKnob;
    LAFs::SliderLAF mainOutLAF { LAFs::SliderLAF::MainKnob, LAFs::SliderLAF::Continuous };
    MSlider mainOutKnob;
    LAFs::SliderLAF panelSwitchLAF { LAFs::SliderLAF::PanelSwitch, LAFs::SliderLAF::RegionSwitch };
    MSlider panelSwitch;

    LAFs::ButtonLAF matrixStepLAF { LAFs::ButtonLAF::StepButton, false };
    MToggleButton matrixStepButton;
    MComboBox matrixBox;
    LAFs::ButtonLAF soloLAF { LAFs::ButtonLAF::SoloButton, false };
    MToggleButton soloButton;

    LAFs::SliderLAF trimInLAF { LAFs::SliderLAF::TrimKnob, LAFs::SliderLAF::Continuous };
    MSlider trimInKnob;
    LAFs::SliderLAF trimOutLAF { LAFs::SliderLAF::TrimKnob, LAFs::SliderLAF::Continuous };
    MSlider trimOutKnob;
    SliderLinker trimLinker;

    LabelDisplay helpStrip;
    LAFs::ButtonLAF tooltipLAF { LAFs::ButtonLAF::TooltipSwitch, false };
    MToggleButton tooltipSwitch;

    /** The help switch (0 or 1); kept per instance. */
    std::atomic<float> tooltipOn { 1.0f };

private:
    //==============================================================================
    /** What the help strip shows for a control: a help text, or the band help of a band gain fader. */
    struct HelpEntry
    {
        LabelDisplay::TooltipEnum tooltip = LabelDisplay::NoTooltip; ///< NoTooltip: nothing to show
        int band = -1;                                               ///< >= 0: the band help of that band
    };

    /** The rules besides binding, placing and help that a control of the tables follows. */
    enum class Group
    {
        none,
        temporarilyDisableable, ///< Alt + Command held over it switches it off for a while
        hiddenWhileBypassed     ///< hidden with the meters while the plug-in is bypassed
    };

    /** Where a button of the table is set up. */
    enum class Placement
    {
        panel,
        stereoOnly,  ///< only with a stereo input
        matrixHeader ///< only with a stereo input, in front of the matrix drop-down's header
    };

    /** One button of the panel: the constructor binds, names and sets it up, resized() places it,
        the help table, the screen readers and the bypass rule read it, all from this row. */
    struct ButtonRow
    {
        MToggleButton& button;
        LAFs::ButtonLAF& look;
        const juce::String* parameterID; ///< null: bound to no parameter
        const char* title;               ///< what a screen reader calls it when it has no parameter
        LayoutTables::UnitRect bounds;
        std::function<HelpEntry()> help; ///< null: no hover help
        Placement placement;
        Group group = Group::none;
        std::function<void()> onClick {}; ///< what a click does besides setting its parameter (null: nothing)
    };

    /** One knob of the panel (the page switch included), as ButtonRow is for the buttons. */
    struct KnobRow
    {
        MSlider& knob;
        LAFs::SliderLAF& look;
        const juce::String* parameterID;
        const char* title;
        LayoutTables::UnitRect bounds;
        std::function<HelpEntry()> help;
        Group group;
    };

    std::vector<ButtonRow> makeButtonTable();
    std::vector<KnobRow> makeKnobTable();

    /** The panel's buttons and knobs, one row each: all the panel knows of a control besides its member. */
    const std::vector<ButtonRow> buttonTable;
    const std::vector<KnobRow> knobTable;

public:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    ButtonAttachment infoDumpAttachment;
    /** The bindings of the tables' rows that have a parameter. */
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<SliderAttachment>> knobAttachments;
    std::unique_ptr<MComboBoxAttachment> scaleAttachment;
    std::unique_ptr<MComboBoxAttachment> matrixAttachment;

private:
    StateApplyWatch stateWatch;
    /** Alt + Command over a control switches it off until the keys are released. */
    TemporaryDisabling temporaryDisabling { audioProcessor };
    /** The pointer's last position in the panel (the page switch's help depends on it). */
    juce::Point<int> lastPointer;

private:
    /** Starts or stops hearing the joined pages' graph-type selector, band gain faders and drive faders. */
    void listenToPages (bool listen);
    /** Gives every control of the panel, of the joined pages and of the browser the title a screen
        reader speaks (its parameter's or its function's name). */
    void nameControlsForScreenReaders();
    void setupButton (juce::Button&, LAFs::ButtonLAF&);
    bool hasStereoInput() const;
    bool isBypassed() const { return bypassButton.getToggleState(); }
    void placeSlider (juce::Slider&, LAFs::SliderLAF&, juce::Rectangle<int>, juce::Rectangle<int> caption = {});
    void switchCompareSlot();
    /** The power button, Flip EQ's lamp, the page switch and the bypass rule follow Bypass. */
    void bypassChanged();
    /** Both meters show what the clicked mode button says; the choice is kept with the state. */
    void meterModeChanged (juce::Button& clicked);
    void tooltipSwitchChanged();
    void keepMatrixTextClearOfSolo();
    void showBandHelp (int band, const MSlider&);

    /** A row of the hover help table. Most controls have a fixed entry; the drop-downs, the graph-type
        selector and the page switch have the entry of their current choice, read when the pointer
        arrives. */
    struct HelpRow
    {
        const juce::Component* control;
        std::function<HelpEntry()> entry;
    };

    /** The hover help table of the panel's own controls and of the joined pages (rebuilt on joining). */
    std::vector<HelpRow> helpTable;
    void rebuildHelpTable();
    HelpEntry scaleHelp() const;
    HelpEntry matrixHelp() const;
    HelpEntry graphTypeHelp() const;
    HelpEntry pageSwitchHelp() const;
    /** The control whose hover help a component under the pointer shows: the component itself, or the
        drop-down, slider or read-out it is part of. */
    juce::Component* helpTargetOf (juce::Component*) const;
    void stepBox (MComboBox&, const juce::ModifierKeys&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
