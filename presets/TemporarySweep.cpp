#include "presets/TemporarySweep.h"

#include "presets/PresetFileStore.h"

void TemporarySweep::sweepOnce (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty() || swept.contains (path))
        return;

    swept.add (path);
    PresetFileStore::removeStaleTemporariesIn (folder, staleAge());
}
