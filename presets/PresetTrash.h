#pragma once

#include <juce_core/juce_core.h>

/** Moves presets and folders to the trash as the freedesktop.org trash standard describes, so
    that a file manager can show and restore them.

    - An item on the same file system as the home trash goes there ($XDG_DATA_HOME/Trash, else
      ~/.local/share/Trash); an item on another file system goes to the trash at the top of its own
      file system ($topdir/.Trash/$uid when an administrator made a sticky $topdir/.Trash, else
      $topdir/.Trash-$uid, made when missing); only when neither can take it, to the home trash by a
      copy.
    - The ".trashinfo" file (original path, deletion date) is written and flushed first, under a name
      claimed with an exclusive create; then the item moves through the preset store's move, which
      never replaces a name and, across file systems, removes the source only after its copy was
      read back equal. Any failure removes the trash entry again and leaves the item where it was.

    Plain C++ on juce_core; any thread (the browser calls it from the message thread). */
class PresetTrash
{
public:
    enum class Outcome
    {
        done,
        missing,     ///< the item does not exist
        noTrash,     ///< no trash could take the item; it is where it was
        sourceStayed ///< the item is whole in the trash, but (part of) the original could not be removed
    };

    /** A trash whose home trash is the given folder (the tests' own); the default is the user's. */
    explicit PresetTrash (juce::File homeTrashFolder = defaultHomeTrash());

    /** $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when XDG_DATA_HOME is unset or not absolute. */
    static juce::File defaultHomeTrash();

    /** Moves a file, a link (itself, never what it leads to) or a folder to the trash. */
    Outcome moveToTrash (const juce::File& item) const;

    /** Where the last successful moveToTrash put the item (in a trash's "files" folder). */
    const juce::File& lastTrashedAs() const noexcept { return trashedAs; }

private:
    Outcome moveInto (const juce::File& trash, const juce::File& item, const juce::String& pathInInfo) const;

    juce::File homeTrash;
    mutable juce::File trashedAs;
};
