#pragma once

#include <juce_core/juce_core.h>

class MPresetManager;

/** The preset browser's saves: Save over the selected preset (after its question, and a second one
    when another instance or program changed the file since this instance loaded or saved it), Save
    as under a typed name in the listed folder, and the save chooser where the selected preset has
    gone. Every write is the processor's verified one; the modified dot is cleared only after it
    succeeded, and a failure is reported with the old file kept. The browser owns one and wires its
    buttons, panels and keys to it. Message thread only. */
class BrowserSaveActions
{
public:
    explicit BrowserSaveActions (MPresetManager& browser);

    /** Save: asks about the selected preset, or says that none is selected. */
    void saveButtonClicked();
    /** Saves over the selected preset at once (Ctrl+S); without a selection only closes the question. */
    void saveSelected();
    /** The answer to the overwrite question: saves over the preset the question named. */
    void confirmOverwrite();
    /** Save as: opens the name panel, or closes it when open. */
    void saveAsButtonClicked();
    /** Saves a new preset under the typed name in the listed folder, never over an existing file. */
    void saveAs (const juce::String& typedName);

    /** The preset the open overwrite question named: its confirmation acts on this, not on a later
        selection. */
    juce::File overwriteTarget;
    /** The open overwrite question is about a file that changed on disk since it was listed. */
    bool overwriteChangedFile = false;

private:
    /** changeAccepted: the user has agreed to overwrite a file that changed since it was listed. */
    void saveOver (const juce::File& target, bool changeAccepted = false);
    void openSaveChooser();
    /** Writes the current state, stored as unmodified; becomesCurrent: also under the file's own name;
        mayReplace false: only as a new file, never over one that exists. */
    bool writeStateTo (const juce::File& file, bool becomesCurrent, bool mayReplace = true);

    MPresetManager& browser;

    JUCE_DECLARE_NON_COPYABLE (BrowserSaveActions)
};
