#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Moves presets and folders to the trash as the freedesktop.org trash standard describes, so
    that a file manager can show and restore them.

    - An item on the same file system as the home trash goes there ($XDG_DATA_HOME/Trash, else
      ~/.local/share/Trash); an item on another file system goes to the trash at the top of its own
      file system ($topdir/.Trash/$uid when an administrator made a sticky $topdir/.Trash, else
      $topdir/.Trash-$uid, made when missing, removed again when it took nothing); only when neither
      can take it, to the home trash by a copy. The top is the mount point that really holds the item
      (links above it resolved, the mount table read), and the path in the info file is relative to
      it, so a library reached through a link is restored where it really is. A folder that is itself
      a mount point is refused before any trash is made: it can't be moved, and emptying it would
      empty a whole disk.
    - An item whose folder can't be changed (a read-only disk, a folder without write permission) is
      refused at once: a copy in a trash could never take its place.
    - The ".trashinfo" file (original path, deletion date) is written and flushed first, under a name
      claimed with an exclusive create; then the item moves through the preset store's move, which
      never replaces a name and, across file systems, removes the source only after its copy was
      read back equal. Such a copy is made outside "files" (a hidden staging folder in the trash),
      and only the whole copy is renamed into "files" after its info file, so a kill never leaves a
      partial item in the trash; staging folders and info files without their item that stayed idle
      for an hour are cleared on the next move into that trash. Any failure removes the trash entry
      again and leaves the item where it was.
    - An entry name that would not fit the trash's disk with ".trashinfo" appended is shortened (its
      extension kept); the info file keeps the real path.

    Plain C++ on juce_core; any thread (the browser calls it from the message thread). */
class PresetTrash
{
public:
    enum class Outcome
    {
        done,
        missing,      ///< the item does not exist
        noTrash,      ///< no trash could take the item; it is where it was
        sourceStayed, ///< the item is whole in the trash, but (part of) the original could not be removed
        readOnlyDisk, ///< the item lies on a disk mounted read-only; nothing changed
        lockedFolder, ///< the folder that holds the item may not be changed; nothing changed
        mountPoint    ///< the item is a folder where a disk is mounted, which can't be moved; nothing changed
    };

    /** The steps of a move to another disk, in order, each reached only after the one before. */
    enum class Step
    {
        copied,      ///< the item's copy is whole and flushed in the trash's staging folder
        infoWritten, ///< the info file is written and flushed
        inTrash      ///< the copy is in "files" and flushed; the source goes next
    };

    /** A trash whose home trash is the given folder (the tests' own); the default is the user's. */
    explicit PresetTrash (juce::File homeTrashFolder = defaultHomeTrash());

    /** $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when XDG_DATA_HOME is unset or not absolute. */
    static juce::File defaultHomeTrash();

    /** Moves a file, a link (itself, never what it leads to) or a folder to the trash. */
    Outcome moveToTrash (const juce::File& item) const;

    /** Where the last successful moveToTrash put the item (in a trash's "files" folder). */
    const juce::File& lastTrashedAs() const noexcept { return trashedAs; }

    /** The entry name for an item's name in a trash whose names may have limitBytes bytes, the n-th
        try (n > 1 appends ".n"), leaving room for ".trashinfo". */
    static juce::String entryName (const juce::String& itemName, int n, int limitBytes);

    /** How long a staging folder or an info file without its item stays untouched before it counts
        as left by a move that was killed. */
    static juce::RelativeTime staleAfter() { return juce::RelativeTime::hours (1.0); }

    /** Told each step of a move to another disk (the tests stop a move there, as a kill would). */
    std::function<void (Step)> onStep;

private:
    Outcome moveInto (const juce::File& trash, const juce::File& item, const juce::String& pathInInfo) const;
    Outcome renameInto (const juce::File& files, const juce::File& info, const juce::File& item, const juce::String& text,
                        int limitBytes) const;
    Outcome copyInto (const juce::File& trash, const juce::File& files, const juce::File& info, const juce::File& item,
                      const juce::String& text, int limitBytes) const;
    void tell (Step step) const;

    juce::File homeTrash;
    mutable juce::File trashedAs;
};
