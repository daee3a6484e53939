#pragma once

#include "presets/PresetFileIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Every file operation of the preset browser, without any user interface: listing, reading,
    moving, copying, renaming and creating folders below one presets root. The browser asks and turns
    the outcome into its messages.

    The user's files come first:
    - A move renames where it can; across file systems it copies, flushes, reads the copy back and
      compares, flushes the folders that name the copy, and only then deletes the source. A copy is verified the same way. A failure keeps the
      source and removes whatever the failed copy left.
    - Nothing is ever replaced: a target name is taken with a no-replace rename, or link + unlink, or
      (a file system that has neither) under a hidden claim of the name (NameClaim) with a plain rename while the name is free, so a
      file that another instance created meanwhile under the same name is never lost, and a crash
      never leaves an empty or partial file under the user's name. A folder's name is claimed with a
      mkdir that it is then renamed over.
    - A folder moved to another file system loses only what was copied and verified and has not
      changed since; what stayed is reported. Files are copied in pieces, never held whole.
    - Names are limited in bytes, as the file system limits them; temporary files have short names
      of one shape, so a name may use the whole limit and the stale-temporary sweep knows its own.
    - Only regular files count as presets, and a read never takes more than the size limit + 1 bytes
      (FIFOs, devices and links to them are skipped).
    - Links are judged by where they really lead (canonical paths): a link back into the folders that
      lead to it is not listed or copied, "inside the root" means really inside it, and a folder is
      never copied or moved into a folder it holds (also through links). A root that is itself a link
      works.
    - "FAV" (any case) is never given to a folder (a new name, a new copy): it stands for the
      favourites. A folder that already bears it (made elsewhere) keeps it when it moves or is trashed.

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
        nameTooLong,  ///< the new name is longer (in bytes) than the file system takes; nothing changed
        sourceStayed, ///< a move across file systems copied and verified everything, but (part of) the
                      ///< source could not be removed: it stays beside its complete copy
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
        folder. The empty File stays empty, and so does a path that leads through a name that is not
        UTF-8 (no String can hold it): such a path is inside nothing. */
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
    /** The hidden temporary file name this store writes with a given id (".t226-save-" + eight hex
        digits + ".tmp"): short, so that a name using the file system's whole length still saves. */
    static juce::String temporaryName (juce::uint32 id);
    /** Exactly the names temporaryName makes, and nothing else (a sync client's or a user's files that
        merely look alike stay). */
    static bool isOwnTemporaryName (const juce::String& fileName);
    /** The longest file name in bytes (UTF-8) the folder's file system takes (255 on most). */
    static int maxNameBytes (const juce::File& folder);
    /** Whether an item's name fits its folder's file system, and its whole path the system's limit. */
    static bool nameFits (const juce::File& item);

    //==============================================================================
    // Listing

    /** The visible regular files directly in the folder whose names end in the preset extension
        (ignoring case), in directory order, from the folder read alone (a link is followed to see
        that it leads to a regular file). leftovers (when given) gets this store's temporary files and
        claims found in the same read, for removeStaleLeftovers. Here and in every listing below, a
        name that is not well-formed UTF-8 is left out (and left alone on disk). folderRead (when
        given) tells whether the folder could be opened at all. */
    static juce::Array<juce::File> presetFiles (const juce::File& folder, juce::Array<juce::File>* leftovers = nullptr,
                                                bool* folderRead = nullptr);
    /** The visible sub-folders of a folder in directory order (at most one when stopAtFirst), leaving
        out links that lead back to the folder or to any folder on its path. */
    static juce::Array<juce::File> subFolders (const juce::File& folder, bool stopAtFirst);

    //==============================================================================
    // Reading and writing

    /** Reads a whole regular file of at most maxBytes (at most maxBytes + 1 bytes are ever read). */
    static ReadOutcome read (const juce::File& file, juce::MemoryBlock& destination,
                             juce::int64 maxBytes);
    /** Writes every byte to an open file descriptor, again where a write was interrupted; false on
        any failure. */
    static bool writeAll (int fd, const char* bytes, size_t size);
    /** Writes a new file that must not exist yet: a hidden temporary file beside it is written,
        flushed, read back and compared, then takes the name without replacing anything. written (when
        given) gets the identity of what was written, as it stands under the target's name. */
    static Outcome writeNew (const juce::File& target, const juce::MemoryBlock& data,
                             PresetFileIdentity* written = nullptr);
    /** Replaces a file's content the same verified way (the temporary file then replaces the target in
        one rename); false on any failure, which leaves the old file as it was. written as for writeNew. */
    static bool replaceWith (const juce::File& target, const juce::MemoryBlock& data,
                             PresetFileIdentity* written = nullptr);

    //==============================================================================
    // Moving, copying, renaming, creating

    /** Copies a regular file to target (a free name), verified; a failure removes what it left. */
    static Outcome copyFile (const juce::File& source, const juce::File& target);
    /** Called by a move across file systems once the copy is whole, verified and flushed with its
        folders, before anything of the source goes; false keeps the source (the move then fails, and
        the copy is the caller's). The trash puts its entry in place here. */
    using BeforeSourceGoes = std::function<bool()>;

    /** Moves a regular file to target (a free name): a rename, or a verified copy, the flush of the
        copy's folder and then the source's removal (sourceStayed when that removal failed). */
    static Outcome moveFile (const juce::File& source, const juce::File& target, const BeforeSourceGoes& beforeSourceGoes = {});
    /** Copies a folder with everything in it to target (a free name). Refused before anything is
        written when target would lie inside a folder the copy reads; links back into the copied
        folders are left out. A failure removes the partial copy. */
    static Outcome copyFolder (const juce::File& source, const juce::File& target);
    /** Moves a folder to target (a free name): a rename, or a verified copy and then the removal of
        what was copied and is unchanged since. sourceStayed when the source folder then still holds
        something; stayed (when given) lists it, relative to the source. */
    static Outcome moveFolder (const juce::File& source, const juce::File& target, juce::StringArray* stayed = nullptr,
                               const BeforeSourceGoes& beforeSourceGoes = {});
    /** Moves a file or a folder, refusing "FAV" as a folder's new name (a folder that already bears it
        keeps it, also on its way to the trash). */
    static Outcome moveItem (const juce::File& source, const juce::File& target, juce::StringArray* stayed = nullptr,
                             const BeforeSourceGoes& beforeSourceGoes = {});
    /** Copies a file or a folder, refusing "FAV" as a folder's new name. */
    static Outcome copyItem (const juce::File& source, const juce::File& target);
    /** Creates the folder (its parent must exist); refuses "FAV" and a taken name. */
    static Outcome createFolder (const juce::File& folder);

    /** Removes this store's temporary files older than maxAge, and its stale claims, from the folder
        and the folders below it (a save that crashed leaves one behind); returns how many went. */
    static int removeStaleTemporaries (const juce::File& folder, juce::RelativeTime maxAge);
    /** The same in the folder alone, not in the folders below it. */
    static int removeStaleTemporariesIn (const juce::File& folder, juce::RelativeTime maxAge);
    /** Removes the stale ones of the temporary files and claims a listing found: temporary files
        older than temporaryMaxAge, claims older than any writer holds one. */
    static int removeStaleLeftovers (const juce::Array<juce::File>& leftovers, juce::RelativeTime temporaryMaxAge);

    static constexpr const char* temporaryPrefix = ".t226-save-";
    static constexpr const char* temporarySuffix = ".tmp";
    static constexpr int temporaryIdDigits = 8;

private:
    juce::File root;
};
