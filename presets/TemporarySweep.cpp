/*
 * Passes a listing's leftovers to the store's stale-file removal, skipping empty listings.
 */
#include "presets/TemporarySweep.h"

#include "presets/PresetFileStore.h"

void TemporarySweep::sweep (const juce::Array<juce::File>& leftovers)
{
    if (! leftovers.isEmpty())
        PresetFileStore::removeStaleLeftovers (leftovers, staleAge());
}
