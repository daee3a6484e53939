#pragma once

#include "CheckContext.h"

/** "restore": a restored state gives back what was saved, whatever the host did before.

    Every parameter is set to a random normalised value (switches and choices included, so
    in-between values too), the state is saved, other random values are set, the state is restored,
    and every parameter must then read the value the saved state means to the host (what a fresh
    instance reads after restoring it) or the value the host read right after its own set. No audio
    block runs between the calls. Run on a fresh instance, after automation from another thread
    while audio runs, and after a host's fuzz of every parameter (set, read, texts).

    JUCE's LV2 host hands parameter values to the plug-in and reads the plug-in's values back only
    inside a run of the plug-in, so for LV2 each step is followed by a run of no samples. How far
    the sequence gets without those runs is measured and shown as the host's share. */
struct RestoreChecks
{
    static void run (CheckContext&);
};
