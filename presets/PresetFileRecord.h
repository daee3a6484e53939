#pragma once

#include "presets/PresetFileIdentity.h"

#include <juce_core/juce_core.h>

#include <map>

/** What this plug-in instance last read or wrote of each preset file, by full path: the identity the
    file had when it was loaded, saved, rewritten (the Default preset's settings) or first selected
    here. A save over a file whose identity has moved on since asks first: another instance or
    program wrote it, and that is not the user's to lose without a question. A listing records
    nothing, so listing a folder costs no look at its files and never hides a change made elsewhere.

    Any thread (the processor loads its Default preset on whatever thread builds it); the browser
    uses it from the message thread. */
class PresetFileRecord
{
public:
    /** Records the file as it is now; call before reading it, so that a write by someone else during
        the read shows as a change later instead of passing unseen. */
    void rememberAsItIsNow (const juce::File& file);
    /** Records what this instance has just written (the identity its writer reported). */
    void remember (const juce::File& file, const PresetFileIdentity& written);
    /** Records the file as it is now unless it has a record already (a preset selected that this
        instance never loaded, such as the one a restored session names). */
    void rememberIfNew (const juce::File& file);
    /** Whether the file is no longer what this instance last read or wrote; a file it has no record
        of has not changed. */
    bool changedSinceSeen (const juce::File& file) const;

private:
    juce::CriticalSection lock;
    std::map<juce::String, PresetFileIdentity> seen;
};
