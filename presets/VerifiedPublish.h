#pragma once

#include "presets/PresetFileIdentity.h"
#include "presets/PresetFileStore.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>

/** How the preset store puts a new file under a name: the bytes go into a hidden temporary file beside
    the target, which is flushed to the disk, read back through the file system and compared; only a
    file that reads back equal then takes the target's name, and never by replacing what is there (a
    no-replace rename, or a hard link and the old name's removal, or a rename under a NameClaim where
    the file system has neither). A failure removes what it left.

    Plain C++ on juce_core; any thread. */
class VerifiedPublish
{
public:
    using Outcome = PresetFileStore::Outcome;

    /** Where the bytes of a verified write come from: the next piece into buffer (0 at the end, -1 on
        an error), and back to the start for the comparison. Copies stream through a buffer this way,
        so no file is ever held whole in memory. */
    struct ByteSource
    {
        std::function<ssize_t (char*, size_t)> next;
        std::function<bool()> rewind;
    };

    /** The bytes of a block (which must outlive the source). */
    static ByteSource sourceOf (const juce::MemoryBlock& data);
    /** The bytes of an open file, read from its start. */
    static ByteSource sourceOf (int fd);

    /** Writes, flushes to the disk and reads back a hidden temporary file beside target, piece by
        piece; returns it when it holds exactly the source's bytes, else removes it and returns the
        empty File. */
    static juce::File writeVerifiedTemporary (const juce::File& target, const ByteSource& source);

    /** Gives an item a new name on the same file system without ever replacing what is there: the
        no-replace rename, else (a file) a hard link and the old name's removal, else a claimed name.
        otherDisk (when given) tells a failure because the target lies on another file system. */
    static Outcome renameNoReplace (const juce::File& from, const juce::File& target, bool isFolder, bool* otherDisk = nullptr);

    /** Writes the bytes to a verified temporary file beside target, then gives it target's name
        without ever replacing what is there; a temporary that could not take the name is removed.
        written (when given) gets the identity the file has under its new name. */
    static Outcome publish (const juce::File& target, const ByteSource& source, PresetFileIdentity* written = nullptr);

    /** Opens a regular file for reading without waiting (a FIFO can't block); -1 for anything else. */
    static int openRegularForReading (const juce::File& file);

    /** An open file descriptor, closed when it goes. */
    struct OpenFile
    {
        explicit OpenFile (int descriptor) : fd (descriptor) {}
        ~OpenFile();

        /** Closes now and says whether the close reported no error (a delayed write error shows here). */
        bool close();

        int fd;
        JUCE_DECLARE_NON_COPYABLE (OpenFile)
    };
};
