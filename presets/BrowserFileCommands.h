#pragma once

#include "presets/PresetFileStore.h"
#include "presets/PresetTrash.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The preset browser's file commands (rename, delete, new folder, cut and paste, a new preset's
    name, reading a preset to load) decided without any user interface: each checks its item again,
    asks the store and says what became of it, with the message the browser shows when it was
    refused. The browser keeps the questions, the selection and the views.

    A command never acts on an item outside the presets root, on the root itself, or (renaming or
    deleting a preset) on the protected Default preset; such a request, a vanished item, an empty
    name or an unchanged one does nothing and says nothing. Message thread (the store's calls are
    plain file operations). */
class BrowserFileCommands
{
public:
    struct Result
    {
        enum class Kind
        {
            done,    ///< item: the file or folder made, or where the item is now
            refused, ///< nothing changed; title and message say why
            nothing, ///< nothing changed and nothing to say
            noTrash  ///< delete: no trash could take the item, which is unchanged; ask before deleting it
                     ///< permanently
        };

        Kind kind = Kind::nothing;
        juce::File item;
        juce::String title, message;

        bool isDone() const noexcept { return kind == Kind::done; }
    };

    explicit BrowserFileCommands (const PresetFileStore& store);

    /** A typed name as a file name: illegal characters removed, no leading or trailing dots or
        blanks (a leading dot would hide the file). Names with control characters (a line break)
        never get this far: every command that takes a name refuses them with a message. */
    static juce::String makeLegalName (const juce::String& name);

    Result renamePreset (const juce::File& preset, const juce::String& typedName) const;
    Result renameFolder (const juce::File& folder, const juce::String& typedName) const;
    /** Moves the item to the trash; noTrash when no trash could take it (the item stays: the
        browser asks before deletePermanently). */
    Result deleteItem (const juce::File& item, bool isFolder,
                       const std::function<PresetTrash::Outcome (const juce::File&)>& moveToTrash) const;
    /** Deletes the item for good (a folder with what it holds; links themselves, never what they
        lead to), after the user agreed. */
    Result deletePermanently (const juce::File& item, bool isFolder) const;
    /** Creates "New Folder" (or the next free "New Folder (n)") in the folder, or in the root when
        the folder is not inside it. */
    Result createFolderIn (juce::File folder) const;
    /** Whether the item may be cut (done: item is the item). */
    Result cut (const juce::File& item, bool isFolder) const;
    /** Moves a cut item into the destination under its own name (the item must still exist). */
    Result paste (const juce::File& item, bool isFolder, const juce::File& destination) const;
    /** Reads a preset to load: refused when it lies outside the root (a favourite whose file lies
        elsewhere), is too large, unreadable, or no preset of this plug-in. */
    Result readPreset (const juce::File& file, juce::MemoryBlock& data) const;
    /** The new preset file a typed name gives in the folder (the next free number when taken). */
    Result newPresetFile (const juce::File& folder, const juce::String& typedName) const;

    /** The file a save dialog's answer names: the preset extension appended (not replacing:
        "Warm.Pad" stays "Warm.Pad" + extension), refused when that made a name the dialog did not
        ask about and that is taken. */
    static Result chosenPresetFile (const juce::File& chosen);

private:
    static Result done (const juce::File& item);
    static Result refused (const juce::String& title, const juce::String& message);
    bool isRoot (const juce::File& folder) const;
    /** Whether a typed name holds a control character once its ends are trimmed. */
    static bool hasControlCharacters (const juce::String& typedName);

    const PresetFileStore& store;
};
