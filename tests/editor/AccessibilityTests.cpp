/*
 * Tests that the editor's controls give a screen reader a title and a readable value. Each test
 * opens the main panel through the PanelFixture (aliased as AccessibleControls) and reads what
 * each control's accessibility handler reports. The tests check fixed titles and values for named
 * controls, compare a slider's spoken value with its value box text, walk the whole component tree
 * so no control lacks a title, and check that preset browser names with Greek, Japanese and
 * Cyrillic text reach the list, the folder tree and the name box unchanged.
 */
#include "EditorTestSupport.h"

#include "presets/MListBoxModel.h"
#include "presets/SuperRootItem.h"

#include <algorithm>
#include <functional>
#include <iterator>

using namespace skyloop::test;

namespace
{
using AccessibleControls = PanelFixture;

/** The text a screen reader speaks as the control's value; "<none>" where it has no value. */
juce::String spokenValue (juce::AccessibilityHandler& handler)
{
    auto* value = handler.getValueInterface();
    return value != nullptr ? value->getCurrentValueAsString() : juce::String ("<none>");
}

/** The text a slider's value box shows (its label), or "<no box>" where it has none that shows. */
juce::String valueBoxText (juce::Slider& slider)
{
    // Only the first visible Label child counts, so a slider whose value box is hidden falls
    // through to the "<no box>" marker that callers compare against.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
            return label->getText();

    return "<no box>";
}

// One row of the table below: the expected accessibility title, a function that picks the control
// out of the opened panel, and an optional fixed spoken value.
struct ControlCase
{
    const char* title;
    std::function<juce::Component&(PluginGUI&)> control;
    const char* value; // nullptr: the slider's value box text (or the parameter's text where it has no box)
};

TEST_F (AccessibleControls, EveryMainPanelControlSaysItsNameAndValue)
{
    auto& gui = openPanel (false);

    const ControlCase cases[] = {
        { "Eq Multi", [] (PluginGUI& g) -> juce::Component& { return g.eqMultiKnob; }, nullptr },
        { "Drive Multi", [] (PluginGUI& g) -> juce::Component& { return g.driveMultiKnob; }, nullptr },
        { "MainOut", [] (PluginGUI& g) -> juce::Component& { return g.mainOutKnob; }, nullptr },
        { "Drive", [] (PluginGUI& g) -> juce::Component& { return g.driveKnob; }, nullptr },
        { "Voicing", [] (PluginGUI& g) -> juce::Component& { return g.voicingKnob; }, nullptr },
        { "Voicing Sat", [] (PluginGUI& g) -> juce::Component& { return g.voiSatKnob; }, nullptr },
        { "Eq Sat", [] (PluginGUI& g) -> juce::Component& { return g.eqSatKnob; }, nullptr },
        { "Trim IN", [] (PluginGUI& g) -> juce::Component& { return g.trimInKnob; }, nullptr },
        { "Trim OUT", [] (PluginGUI& g) -> juce::Component& { return g.trimOutKnob; }, nullptr },
        { "Page", [] (PluginGUI& g) -> juce::Component& { return g.panelSwitch; }, "EQ page" },
        { "Scale", [] (PluginGUI& g) -> juce::Component& { return g.scaleBox; }, "ISO" },
        { "Next scale", [] (PluginGUI& g) -> juce::Component& { return g.scaleStepButton; }, "Off" },
        { "Matrix", [] (PluginGUI& g) -> juce::Component& { return g.matrixBox; }, "Stereo" },
        { "Next matrix mode", [] (PluginGUI& g) -> juce::Component& { return g.matrixStepButton; }, "Off" },
        { "Matrix Solo", [] (PluginGUI& g) -> juce::Component& { return g.soloButton; }, "Off" },
        { "Power", [] (PluginGUI& g) -> juce::Component& { return g.powerButton; }, "On" },
        { "Bypass", [] (PluginGUI& g) -> juce::Component& { return g.bypassButton; }, "Off" },
        { "Polarity Flip", [] (PluginGUI& g) -> juce::Component& { return g.polarityButton; }, "Off" },
        { "Flip Eq", [] (PluginGUI& g) -> juce::Component& { return g.flipEqButton; }, "Off" },
        { "Input meter mode", [] (PluginGUI& g) -> juce::Component& { return g.meterModeButtonIn; }, nullptr },
        { "Output meter mode", [] (PluginGUI& g) -> juce::Component& { return g.meterModeButtonOut; }, nullptr },
        { "A/B compare", [] (PluginGUI& g) -> juce::Component& { return g.abCompareButton; }, "A" },
        { "Copy to other slot", [] (PluginGUI& g) -> juce::Component& { return g.abCopyButton; }, "Off" },
        { "Save window size", [] (PluginGUI& g) -> juce::Component& { return g.saveSizeButton; }, "Off" },
        { "Help", [] (PluginGUI& g) -> juce::Component& { return g.tooltipSwitch; }, "On" },
        { "Graph type", [] (PluginGUI& g) -> juce::Component& { return g.eqPage.graphTypeSelector; }, nullptr },
    };

    // Every listed control, buttons included, must have a handler whose title matches exactly and
    // a value interface; a missing handler stops this case before it is used.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        auto& control = c.control (gui);
        auto* handler = control.getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), c.title);
        ASSERT_NE (handler->getValueInterface(), nullptr);

        // Three cases: a fixed expected text; a slider compared with its visible box text, or with
        // getTextFromValue when it has none; any other control, such as the meter mode buttons,
        // gets only the two checks after this block.
        if (c.value != nullptr)
        {
            EXPECT_EQ (spokenValue (*handler), c.value);
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        {
            const auto box = valueBoxText (*slider);
            EXPECT_EQ (spokenValue (*handler), box == "<no box>" ? slider->getTextFromValue (slider->getValue()) : box);
        }

        // A value made only of digits, dots and minus signs fails, so "2.88" is rejected while
        // "2.88 dB" passes.
        EXPECT_FALSE (spokenValue (*handler).trim().isEmpty());
        EXPECT_FALSE (spokenValue (*handler).containsOnly ("0123456789.-")) << "a bare number: " << spokenValue (*handler);
    }

    // The meter modes and the compare slot say what they show.
    gui.meterModeButtonIn.setToggleState (true, juce::dontSendNotification);
    // dontSendNotification changes only the toggle state, so the handler's reading must follow the
    // state itself: on reads "Peak", off reads "RMS".
    EXPECT_EQ (spokenValue (*gui.meterModeButtonIn.getAccessibilityHandler()), "Peak");
    gui.meterModeButtonIn.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (spokenValue (*gui.meterModeButtonIn.getAccessibilityHandler()), "RMS");
    // sendNotificationSync runs the listeners before the handler is read; value 1 gives "Drive
    // page", where the table above expected "EQ page" at the start.
    gui.panelSwitch.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (spokenValue (*gui.panelSwitch.getAccessibilityHandler()), "Drive page");
    gui.eqPage.graphTypeSelector.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (spokenValue (*gui.eqPage.graphTypeSelector.getAccessibilityHandler()), "Response graph");
}

TEST_F (AccessibleControls, AKnobSaysTheTextOfItsValueBox)
{
    auto& gui = openPanel (false);
    // The parameter change reaches the knob only after the message loop turns, so the pump must
    // come before the handler is read.
    setParameter (Globals::pInGainSldr, 2.88f);
    pumpMessages();
    auto* handler = gui.trimInKnob.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (spokenValue (*handler), "2.88 dB");
    EXPECT_EQ (spokenValue (*handler), valueBoxText (gui.trimInKnob));
}

// The list and tree roles are included so the browser's preset list and folder tree are checked
// along with the panel's controls.
bool isControl (juce::AccessibilityRole role)
{
    using R = juce::AccessibilityRole;
    const R controlRoles[] = { R::button, R::toggleButton, R::radioButton, R::comboBox, R::slider, R::editableText, R::list, R::tree };
    return std::find (std::begin (controlRoles), std::end (controlRoles), role) != std::end (controlRoles);
}

TEST_F (AccessibleControls, EveryControlOfThePanelThePagesAndTheBrowserHasATitle)
{
    auto& gui = openPanel (false);
    int controls = 0, sliders = 0;

    // std::function lets the lambda call itself, so visiting the panel reaches every component
    // below it, however deep.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
        if (auto* handler = c.getAccessibilityHandler(); handler != nullptr && isControl (handler->getRole()))
        {
            ++controls;
            const auto* parent = c.getParentComponent();
            EXPECT_FALSE (handler->getTitle().trim().isEmpty())
                << "a " << typeid (c).name() << " named \"" << c.getName() << "\" in a " << (parent != nullptr ? typeid (*parent).name() : "window");

            // Combo boxes share the slider counter and must also speak a non-blank value.
            if (handler->getRole() == juce::AccessibilityRole::slider || handler->getRole() == juce::AccessibilityRole::comboBox)
            {
                ++sliders;
                EXPECT_FALSE (spokenValue (*handler).trim().isEmpty()) << handler->getTitle();

                // A slider with a visible value box must speak exactly the box text.
                if (auto* slider = dynamic_cast<juce::Slider*> (&c); slider != nullptr && valueBoxText (*slider) != "<no box>")
                {
                    EXPECT_EQ (spokenValue (*handler), valueBoxText (*slider)) << handler->getTitle();
                }
            }
        }

        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (gui);

    // The panel, every band (gain, two Q, link, switch), every drive fader and its switch, the browser.
    EXPECT_GT (controls, 100);
    // Lower bounds rather than exact counts, so adding a control does not break the test.
    EXPECT_GT (sliders, 40);

    // The band controls by their parameters' names.
    auto& bands = gui.eqPage.sliderPanel;
    // Index 2 is the third band, so its titles carry the number 3.
    EXPECT_EQ (bands.gainSliders[2]->getAccessibilityHandler()->getTitle(), "EQ 3");
    EXPECT_EQ (bands.minQSliders[2]->getAccessibilityHandler()->getTitle(), "Q3 Min");
    EXPECT_EQ (bands.maxQSliders[2]->getAccessibilityHandler()->getTitle(), "Q3 Max");
}

TEST_F (AccessibleControls, TheBrowserSaysThePresetsFolderAndNameBoxItShows)
{
    // UTF-8 literals let the non-ASCII names survive into the file system and back into the
    // browser.
    const auto folder = documents.presets().getChildFile (juce::CharPointer_UTF8 ("Ωμέγα"));
    ASSERT_TRUE (folder.createDirectory());
    const auto preset = folder.getChildFile (juce::String (juce::CharPointer_UTF8 ("日本語 Пресет")) + Globals::PresetExtention);
    juce::MemoryBlock data;
    // The preset file holds the processor's current state, so it is a valid preset for the browser
    // to list.
    processor->getStateInformation (data);
    ASSERT_TRUE (preset.replaceWithData (data.getData(), data.getSize()));

    auto& gui = openPanel (false);
    auto& browser = gui.presetManager;
    // The folder must be selected and the list refreshed before the list model can find the file's
    // row.
    browser.folderSelectedHandler (folder);
    browser.presetList.updateContent();

    // The row name is the file name without the preset extension that was added when the file was
    // created.
    EXPECT_EQ (browser.listModel.getNameForRow (browser.listModel.indexOfFile (preset)), juce::String (juce::CharPointer_UTF8 ("日本語 Пресет")));
    EXPECT_EQ (browser.presetList.getAccessibilityHandler()->getTitle(), "Presets");
    EXPECT_EQ (browser.presetTree.getAccessibilityHandler()->getTitle(), "Folders");

    // The tree is rebuilt first, so the new folder has an item for findItemForDir to return.
    browser.rebuildTree ({});
    auto* item = MPresetManager::findItemForDir (browser.superRoot, folder);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getAccessibilityName(), juce::String (juce::CharPointer_UTF8 ("Ωμέγα")));

    auto* nameBox = browser.presetNameBox.getAccessibilityHandler();
    ASSERT_NE (nameBox, nullptr);
    EXPECT_EQ (nameBox->getTitle(), "Preset");
    // The name box is a button, and it must speak the same text that it shows.
    EXPECT_EQ (spokenValue (*nameBox), browser.presetNameBox.getButtonText());
    EXPECT_EQ (browser.prevPresetButton.getAccessibilityHandler()->getTitle(), "Previous preset");
    EXPECT_EQ (browser.nextPresetButton.getAccessibilityHandler()->getTitle(), "Next preset");
    EXPECT_EQ (browser.saveAsPanel.nameEditor.getAccessibilityHandler()->getTitle(), "Preset name");
}
} // namespace
