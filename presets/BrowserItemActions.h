#pragma once

#include <juce_core/juce_core.h>

class MPresetManager;

/** The preset browser's item actions: rename, delete, new folder, cut and paste.

    Each action checks what is selected (a preset row, or else the listed folder), asks its inline
    question where it has one, and after the answer lets BrowserFileCommands decide on the item the
    question named, whatever is selected by then; a done command then brings the tree, the list, the
    favourites and the current preset's name up to date. The browser owns one and wires its buttons,
    panels and keys to it. Message thread only. */
class BrowserItemActions
{
public:
    explicit BrowserItemActions (MPresetManager& browser);

    /** Rename: a preset row (never the Default preset) or the listed folder (never the root). */
    void renameButtonClicked();
    /** Opens the name panel on the selected preset or the listed folder, or closes it when open. */
    void beginRenameSelectedFile();
    void renameSubmit (const juce::String& typedName);

    /** Delete: asks about a preset row (never the Default preset) or the listed folder (never the root). */
    void deleteButtonClicked();
    void deleteConfirmed();

    /** Creates a folder in the listed one, lists it and opens its name panel. */
    void createNewFolder();

    /** Cut marks the selected preset (or the listed folder); paste moves it into the listed folder. */
    void cutSelected();
    void pasteIntoCurrentFolder();

    /** The items the open questions named: a confirmation acts on these, not on a later selection. */
    juce::File deleteTarget, renameTarget;
    bool deleteTargetIsFolder = false, renameTargetIsFolder = false;
    /** The open delete question is the second one: no trash could take the item, delete it for good? */
    bool deletePermanently = false;

    /** The item cut and not yet pasted. */
    juce::File cutItem;
    bool cutIsFolder = false;
    bool hasCut = false;

private:
    /** The selected preset when it exists and lies inside the presets root; otherwise no file, and
        a preset outside the root is reported under the title. */
    juce::File selectedPresetToChange (const juce::String& title) const;

    MPresetManager& browser;

    JUCE_DECLARE_NON_COPYABLE (BrowserItemActions)
};
