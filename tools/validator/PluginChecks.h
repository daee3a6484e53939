#pragma once

#include "CheckContext.h"

/** The validator's named test groups, in the order a full run takes them. Each group has instances
    of its own (the one it tests is created for it, or it creates what it needs), so a failing group
    leaves nothing behind for the next. */
class PluginChecks
{
public:
    PluginChecks (PluginLoader& loader, ValidationReport& report, PluginLoader* otherFormatLoader = nullptr)
        : context (loader, report)
    {
        context.otherLoader = otherFormatLoader;
    }

    static juce::StringArray getGroupNames();

    /** The groups that compare against the other format's binary. */
    static bool needsOtherFormat (const juce::String& name) { return name == "cross-format"; }

    /** Runs one group by name; false when the name is unknown. */
    bool runGroup (const juce::String& name);

private:
    CheckContext context;
};
