#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** One read of a folder's entries, as the preset store lists, copies and removes them: the kind of
    each entry comes with the read where the file system gives it (no look at the entry's attributes),
    and names that are not well-formed UTF-8 are left out (no String can hold them, and no state
    could name them).

    Plain C++ on juce_core; any thread. */
class FolderEntries
{
public:
    /** What an entry is, links unresolved. */
    enum class Kind
    {
        regularFile,
        folder,
        link,
        other
    };

    /** Called with each entry's name, path and kind; returns false to stop the read. */
    using Visitor = std::function<bool (const char* name, const juce::File& file, Kind kind)>;

    /** Calls visit with each entry of the folder, "." and ".." left out; false when the folder can't be
        opened (it then gives none). */
    static bool forEach (const juce::File& folder, const Visitor& visit);

    /** A child by plain concatenation: names from a directory listing hold no separators or "..", and
        getChildFile's parsing would cost more than the listing itself for thousands of entries. */
    static juce::File childOf (const juce::String& folderPath, const char* name);

    /** Whether a link (or anything) leads to a folder. */
    static bool followsToFolder (const juce::File& link);
};
