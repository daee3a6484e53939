#pragma once

#include "CheckContext.h"

/** "load": name, manufacturer, buses, latency and the parameter list as the host sees them, and
    repeated opening and preparing ("lifecycle"). */
struct LoadChecks
{
    static void runLoad (CheckContext&, juce::AudioPluginInstance&);
    static void runLifecycle (CheckContext&);
};
