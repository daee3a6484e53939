#pragma once

#include "PluginLoader.h"
#include "ValidationReport.h"

/** The validator's named test groups, each run on instances of one loaded plug-in.

    Every group creates the instances it needs, so a failing group leaves nothing behind for the
    next. Checks that depend on the finished processor compare the plug-in with what it reports
    about itself (latency, precision, parameter count) rather than with fixed numbers, except where
    the product fixes them (name, buses, parameter count once parameters exist).
*/
class PluginChecks
{
public:
    PluginChecks (PluginLoader& loaderToUse, ValidationReport& reportToUse);

    static juce::StringArray getGroupNames();

    /** Runs one group by name; false when the name is unknown. */
    bool runGroup (const juce::String& name);

private:
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512);

    void checkLoad();
    void checkState();
    void checkLatency();
    void checkRender();
    void checkEditor();

    PluginLoader& loader;
    ValidationReport& report;
};
