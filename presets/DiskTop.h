#pragma once

#include <juce_core/juce_core.h>

/** Where the file system an item lies on begins: the mount point that holds the item's real path.

    The path is judged as the system sees it, not as written: every link on the way to the item (a
    documents folder or a presets folder that is a link to another disk) is resolved, while the item
    itself, when it is a link, is taken as the link. The mount table (/proc/self/mountinfo, else
    /proc/mounts) names the mount points, so bind mounts and a folder mounted inside another disk are
    told apart even where they share a device; when no table can be read, or the mount point found
    lies on another device than the item (a btrfs subvolume), the highest folder on the item's device
    counts.

    Plain C++ on juce_core; any thread. */
class DiskTop
{
public:
    /** The item's path with every link above it resolved (the item's own name kept as written). */
    static juce::File realPathOf (const juce::File& item);

    /** The mount point that holds the real path (the real path itself when the item is a mount
        point); the empty File when nothing holds it. */
    static juce::File topOf (const juce::File& realPath);

    /** The mount points in a mount table's text (mountinfo's fifth field, or the second of
        /proc/mounts), with the table's octal escapes ("\040" for a space) decoded. */
    static juce::StringArray mountPointsIn (const juce::String& table, bool isMountInfo);
};
