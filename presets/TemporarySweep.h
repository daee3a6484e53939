#pragma once

#include <juce_core/juce_core.h>

/** Removes what a crashed save left in a folder (its hidden temporary file, or its claim on a name on
    a disk without the no-replace rename), from what a listing of the folder found: the browser
    lists a folder anyway, so the sweep costs no read of its own and a folder is read for it only
    when the user looks at it (on a network disk a whole-tree walk at every editor open is a visible
    stall). It keeps nothing between listings, so no instance needs to own it. Message thread only. */
class TemporarySweep
{
public:
    /** Removes the stale ones of the temporary files and claims a listing found. */
    static void sweep (const juce::Array<juce::File>& leftovers);

    /** A temporary file younger than this may still be in the writing by another instance. */
    static juce::RelativeTime staleAge() { return juce::RelativeTime::minutes (10); }
};
