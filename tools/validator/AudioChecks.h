#pragma once

#include "CheckContext.h"

/** The audio groups: "rates-blocks" (every sample rate and block size gives the same, finite output),
    "signals" (hostile input: silence, full scale, DC, denormals, NaN and Inf blocks), "latency"
    (reported latency equals the measured delay, processed and bypassed) and "render" (float and
    double renders of noise; Flip Eq automated in a render run as fast as it goes). */
struct AudioChecks
{
    static void runRatesAndBlocks (CheckContext&, juce::AudioPluginInstance&);
    static void runSignals (CheckContext&);
    static void runLatency (CheckContext&, juce::AudioPluginInstance&);
    static void runRender (CheckContext&);
};
