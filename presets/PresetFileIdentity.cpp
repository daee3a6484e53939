/*
 * Takes a name's identity with lstat, so a link counts as itself and not its target; equality
 * needs both sides known.
 */
#include "presets/PresetFileIdentity.h"

#include <sys/stat.h>

PresetFileIdentity PresetFileIdentity::of (const juce::File& file)
{
    struct stat info
    {};

    if (file.getFullPathName().isEmpty() || ::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    // Nanoseconds: 2 s and 5 ns give 2000000005, so two edits within one second still differ.
    return { true, info.st_dev, info.st_ino, info.st_size,
             (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec };
}

bool PresetFileIdentity::operator== (const PresetFileIdentity& other) const noexcept
{
    return known && other.known && device == other.device && inode == other.inode && size == other.size
           && modifiedNs == other.modifiedNs;
}
