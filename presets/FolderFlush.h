#pragma once

#include <juce_core/juce_core.h>

/** Flushes a folder's own entries (the names in it) to the disk.

    A file's fsync keeps its bytes but not its name: until the folder that holds the name is flushed
    too, a power cut can undo a rename or a create. Every move that removes a source after a copy
    flushes the copy's folders first, so the item is on one disk or the other, whatever happens.

    Plain C++ on juce_core; any thread. */
class FolderFlush
{
public:
    /** True when the folder's entries are on the disk; also true where the file system can't flush a
        folder (it says EINVAL), which then keeps its names as soon as they are made. */
    static bool flush (const juce::File& folder);
};
