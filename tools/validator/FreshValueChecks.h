#pragma once

#include "CheckContext.h"

/** "fresh-values": what a host reads from an instance it has just created, before any state, audio
    or preparation: every parameter's normalised value, its default and its value text give the
    factory setting from the first query on, and no switch shows an empty text. */
struct FreshValueChecks
{
    static void run (CheckContext&, juce::AudioPluginInstance&);
};
