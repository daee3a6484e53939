#pragma once

#include <juce_core/juce_core.h>

/** Every file operation of the preset browser, without any user interface: listing, reading,
    moving, copying, renaming and creating folders below one presets root. The browser asks and turns
    the outcome into its messages.

    The user's files come first:
    - A move renames where it can; across file systems it copies, flushes, reads the copy back and
      compares, and only then deletes the source. A copy is verified the same way. A failure keeps the
      source and removes whatever the failed copy left.
    - Nothing is ever replaced: a target name is taken with a no-replace rename (or link + unlink), so
      a file that another instance created meanwhile under the same name is never lost.
    - Only regular files count as presets, and a read never takes more than the size limit + 1 bytes
      (FIFOs, devices and links to them are skipped).
    - Links are judged by where they really lead (canonical paths): a link back into the folders that
      lead to it is not listed or copied, "inside the root" means really inside it, and a folder is
      never copied or moved into a folder it holds (also through links). A root that is itself a link
      works.
    - "FAV" (any case) is never a folder name: it stands for the favourites.

    Plain C++ on juce_core; any thread, but the browser calls it from the message thread. */
class PresetFileStore
{
public:
    /** What became of a request. */
    enum class Outcome
    {
        done,
        taken,        ///< the target name is in use; nothing changed
        missing,      ///< the source is gone (or is not what the request needs)
        intoItself,   ///< a folder would land inside itself (directly or through a link)
        reservedName, ///< the name "FAV" for a folder
        outsideRoot,  ///< the item or the target is not inside the presets root
        failed        ///< the file system refused or a copy did not read back equal; nothing changed
    };

    enum class ReadOutcome
    {
        done,
        unreadable, ///< missing, not a regular file, or a read error
        tooLarge    ///< larger than the limit
    };

    explicit PresetFileStore (juce::File presetsRoot = {});

    const juce::File& getRoot() const noexcept { return root; }

    //==============================================================================
    // Paths

    /** The path with every link resolved; a missing tail is kept as written below its deepest existing
        folder. The empty File stays empty. */
    static juce::File canonical (const juce::File& file);
    /** Whether inner is outer or lies below it, judged by canonical paths. */
    static bool isSameOrInside (const juce::File& inner, const juce::File& outer);
    /** Whether the file is the root or lies below it, judged by canonical paths: a folder by where it
        leads, a file (or a name to be created) by where its folder leads. */
    bool isInside (const juce::File& file) const;
    /** Only the root's own "Default" + extension, spelled exactly so, is the protected Default preset. */
    bool isProtectedDefault (const juce::File& file) const;
    /** "FAV" in any letter case names the favourites and no real folder. */
    static bool isReservedFolderName (const juce::String& name);
    /** A regular file (after following links): no folder, FIFO, socket or device. */
    static bool isRegularFile (const juce::File& file);
    /** A name whose hidden temporary files this store writes: "." + name + ".tmp" (with a number
        when that was taken). */
    static bool isOwnTemporaryName (const juce::String& fileName);

    //==============================================================================
    // Listing

    /** The visible regular files directly in the folder whose names end in the preset extension
        (ignoring case), in directory order. */
    static juce::Array<juce::File> presetFiles (const juce::File& folder);
    /** The visible sub-folders of a folder in directory order (at most one when stopAtFirst), leaving
        out links that lead back to the folder or to any folder on its path. */
    static juce::Array<juce::File> subFolders (const juce::File& folder, bool stopAtFirst);

    //==============================================================================
    // Reading and writing

    /** Reads a whole regular file of at most maxBytes (at most maxBytes + 1 bytes are ever read). */
    static ReadOutcome read (const juce::File& file, juce::MemoryBlock& destination,
                             juce::int64 maxBytes);
    /** Writes a new file that must not exist yet: a hidden temporary file beside it is written,
        flushed, read back and compared, then takes the name without replacing anything. */
    static Outcome writeNew (const juce::File& target, const juce::MemoryBlock& data);

    //==============================================================================
    // Moving, copying, renaming, creating

    /** Copies a regular file to target (a free name), verified; a failure removes what it left. */
    static Outcome copyFile (const juce::File& source, const juce::File& target);
    /** Moves a regular file to target (a free name): a rename, or a verified copy and then the
        source's removal. */
    static Outcome moveFile (const juce::File& source, const juce::File& target);
    /** Copies a folder with everything in it to target (a free name). Refused before anything is
        written when target would lie inside a folder the copy reads; links back into the copied
        folders are left out. A failure removes the partial copy. */
    static Outcome copyFolder (const juce::File& source, const juce::File& target);
    /** Moves a folder to target (a free name): a rename, or a verified copy and then the source's
        removal. */
    static Outcome moveFolder (const juce::File& source, const juce::File& target);
    /** Moves a file or a folder, refusing "FAV" as a folder's new name. */
    static Outcome moveItem (const juce::File& source, const juce::File& target);
    /** Copies a file or a folder, refusing "FAV" as a folder's new name. */
    static Outcome copyItem (const juce::File& source, const juce::File& target);
    /** Creates the folder (its parent must exist); refuses "FAV" and a taken name. */
    static Outcome createFolder (const juce::File& folder);

    /** Removes this store's temporary files older than maxAge from the folder and the folders below
        it (a save that crashed leaves one behind); returns how many went. */
    static int removeStaleTemporaries (const juce::File& folder, juce::RelativeTime maxAge);
    /** The same in the folder alone, not in the folders below it. */
    static int removeStaleTemporariesIn (const juce::File& folder, juce::RelativeTime maxAge);

    /** The largest regular file a folder copy carries. */
    static constexpr juce::int64 maxCopiedFileBytes = (juce::int64) 1 << 30;

private:
    juce::File root;
};
