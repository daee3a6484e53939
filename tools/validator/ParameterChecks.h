#pragma once

#include "CheckContext.h"

/** The parameter groups: "parameters-thread" (random values from another thread while audio runs;
    a change heard by the next block) and "parameters-text" (text round trip and host-visible defaults). */
struct ParameterChecks
{
    static void runThreaded (CheckContext&, juce::AudioPluginInstance&);
    static void runText (CheckContext&, juce::AudioPluginInstance&);
};
