/*
 * Carries out Save, Save As and saving through a file chooser. Save asks before overwriting the
 * selected preset, and the confirmation acts on overwriteTarget, the preset the question named. A
 * target changed on disk since this instance last saw it gets a second question first. Every write
 * goes through writeStateTo, which records the written file in the browser's file record for later
 * changedSinceSeen checks.
 */
#include "presets/BrowserSaveActions.h"

#include "presets/BrowserFileCommands.h"
#include "presets/FileOutcomeMessages.h"
#include "presets/MPresetManager.h"
#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

#include <optional>
#include <utility>

BrowserSaveActions::BrowserSaveActions (MPresetManager& owner) : browser (owner)
{
}

//==============================================================================
bool BrowserSaveActions::writeStateTo (const juce::File& file, bool becomesCurrent, bool mayReplace)
{
    // Only a preset that becomes current gets the browser's name for it written in; otherwise no
    // name is passed.
    const auto name = becomesCurrent ? std::optional<juce::String> (browser.presetNameFor (file)) : std::nullopt;
    PresetFileIdentity written;

    if (! PresetManager::writeStateAsPreset (browser.processor, file, name, mayReplace, &written))
        return false;

    // The identity is recorded only after a successful write.
    browser.fileRecord().remember (file, written);
    return true;
}

void BrowserSaveActions::saveButtonClicked()
{
    // A new click drops any earlier acceptance of a changed file.
    overwriteChangedFile = false;

    if (browser.hasSelectedRow())
    {
        overwriteTarget = browser.selectedPreset();
        browser.ask (browser.overwritePanel, "Overwrite the preset '" + overwriteTarget.getFileNameWithoutExtension() + "'?", false);
    }
    else
    {
        // With no selection, the target is cleared and an info-only notice is shown, so confirming
        // only hides the panel.
        overwriteTarget = juce::File();
        browser.ask (browser.overwritePanel, "Pick a preset to save!", true);
    }
}

void BrowserSaveActions::saveSelected()
{
    if (! browser.hasSelectedRow())
    {
        browser.overwritePanel.setVisible (false);
        return;
    }

    // Acts on the current selection rather than on overwriteTarget.
    saveOver (browser.selectedPreset());
}

void BrowserSaveActions::confirmOverwrite()
{
    // The preset the question named, whatever is selected now; the notice without a selection names none.
    if (overwriteTarget.getFullPathName().isEmpty())
    {
        browser.overwritePanel.setVisible (false);
        return;
    }

    // The acceptance is taken and reset, so it covers this one confirmation only.
    saveOver (overwriteTarget, std::exchange (overwriteChangedFile, false));
}

void BrowserSaveActions::saveOver (const juce::File& target, bool changeAccepted)
{
    if (! browser.isInsidePresetsRoot (target))
    {
        browser.overwritePanel.setVisible (false);
        browser.warnAsync (TRANS ("Error whilst saving"), FileOutcomeMessages::unavailable());
        return;
    }

    if (! target.existsAsFile())
    {
        browser.overwritePanel.setVisible (false);
        openSaveChooser();
        return;
    }

    // Another instance (or program) may have saved over the file, or renamed it and saved a new one
    // under its name, since this instance loaded or saved it: that file is not the user's to lose
    // without a question. A listing in between changes nothing of that.
    if (! changeAccepted && browser.fileRecord().changedSinceSeen (target))
    {
        // Sets the flag so the next confirmation passes changeAccepted and skips this check.
        overwriteTarget = target;
        overwriteChangedFile = true;
        browser.ask (browser.overwritePanel, "'" + target.getFileNameWithoutExtension() + "' was changed on disk since it was loaded or saved here. Overwrite it anyway?", false);
        return;
    }

    if (! writeStateTo (target, true))
    {
        browser.warnAsync (TRANS ("Error whilst saving"), TRANS ("Couldn't overwrite the selected preset!"));
        return;
    }

    browser.relist (browser.listModel.currentDirectory);
    browser.selectOnly (target);
    browser.saveToState (target);
    browser.setPMVisibility (false);
}

void BrowserSaveActions::openSaveChooser()
{
    // The chooser starts in the listed folder, or in the user's documents when no folder is
    // listed.
    const auto start = browser.listModel.currentDirectory.getFullPathName().isNotEmpty()
                           ? browser.listModel.currentDirectory
                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    browser.launchSaveChooser (start, [safe = juce::WeakReference<MPresetManager> (&browser)] (const juce::File& chosen) {
        // The weak reference lets the callback stop when the browser is gone before the answer. An
        // empty path means no file was chosen.
        if (safe == nullptr || chosen.getFullPathName().isEmpty())
            return;

        const auto named = BrowserFileCommands::chosenPresetFile (chosen);

        if (! safe->succeeded (named))
            return;

        const auto file = named.item;

        // Written without becoming current, so no preset name is stored in the file.
        if (! safe->saving.writeStateTo (file, false))
        {
            safe->warnAsync (TRANS ("Error whilst saving"), TRANS ("Couldn't write to the specified file!"));
            return;
        }

        safe->clearRedDot();
        safe->rebuildTree (file);
        safe->relist (safe->listModel.currentDirectory);

        juce::MemoryBlock data;

        // The saved file is read back and handed to the processor, so the state comes from the
        // written file.
        if (PresetManager::readPresetFile (file, data))
        {
            safe->presetLoading = true;
            safe->processor.setStateInformation (data.getData(), (int) data.getSize());
        }
    });
}

void BrowserSaveActions::saveAsButtonClicked()
{
    // The button toggles the Save As panel.
    if (browser.saveAsPanel.isVisible())
    {
        browser.saveAsPanel.setVisible (false);
        browser.resized();
        return;
    }

    browser.openNamePanel (browser.saveAsPanel, "New Preset");
}

void BrowserSaveActions::saveAs (const juce::String& typedName)
{
    const auto folder = browser.listModel.currentDirectory;
    // A name already taken in the folder gets the next free number.
    const auto chosen = browser.commands.newPresetFile (folder, typedName);

    if (! browser.succeeded (chosen))
        return;

    const auto file = chosen.item;

    // Written with mayReplace false, so an existing file is not overwritten.
    if (! writeStateTo (file, true, false))
    {
        browser.warnAsync ("Save Preset", "Couldn't write the preset file.");
        return;
    }

    browser.relist (folder);
    browser.selectOnly (file);
    browser.saveToState (file);
    browser.setPMVisibility (false);
    browser.hidePanelIfEnabled (browser.saveAsPanel);
    browser.resized();
}
