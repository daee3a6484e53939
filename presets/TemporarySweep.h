#pragma once

#include <juce_core/juce_core.h>

/** Removes the stale temporary files a crashed save left in a folder, once per folder while the
    plug-in is loaded: the processor owns one, and the browser asks it for each folder it lists. A
    browser that opens with every editor thus never walks the folders again, and a folder is read for
    this only when the user looks at it (on a network disk a whole-tree walk at every editor open is
    a visible stall). Message thread only. */
class TemporarySweep
{
public:
    /** Sweeps the folder (not the folders below it) unless it was swept before. */
    void sweepOnce (const juce::File& folder);

    /** A temporary file younger than this may still be in the writing by another instance. */
    static juce::RelativeTime staleAge() { return juce::RelativeTime::minutes (10); }

private:
    juce::StringArray swept;
};
