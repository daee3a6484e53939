/*
 * Keeps, under one lock, a map from full path to the identity last read or written;
 * changedSinceSeen compares that entry with the file's identity now.
 */
#include "presets/PresetFileRecord.h"

void PresetFileRecord::rememberAsItIsNow (const juce::File& file)
{
    remember (file, PresetFileIdentity::of (file));
}

void PresetFileRecord::remember (const juce::File& file, const PresetFileIdentity& written)
{
    if (file.getFullPathName().isEmpty())
        return;

    const juce::ScopedLock sl (lock);
    seen[file.getFullPathName()] = written;
}

void PresetFileRecord::rememberIfNew (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return;

    {
        const juce::ScopedLock sl (lock);

        // An existing record wins, so this never overwrites what a load or save recorded.
        if (seen.count (file.getFullPathName()) > 0)
            return;
    }

    rememberAsItIsNow (file);
}

bool PresetFileRecord::changedSinceSeen (const juce::File& file) const
{
    // The file's identity is read outside the lock: a slow disk never holds up another thread.
    PresetFileIdentity recorded;

    {
        const juce::ScopedLock sl (lock);
        const auto found = seen.find (file.getFullPathName());

        if (found == seen.end())
            return false;

        recorded = found->second;
    }

    // A file that can't be read now is unknown, so it compares unequal and counts as changed.
    return recorded != PresetFileIdentity::of (file);
}
