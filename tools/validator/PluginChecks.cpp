#include "PluginChecks.h"

#include "AudioChecks.h"
#include "CrossFormatChecks.h"
#include "EditorChecks.h"
#include "FreshValueChecks.h"
#include "InstanceChecks.h"
#include "LoadChecks.h"
#include "MetadataChecks.h"
#include "ParameterChecks.h"
#include "RestoreChecks.h"
#include "StateChecks.h"

namespace
{
struct Group
{
    const char* name;
    void (*run) (CheckContext&);
};

const Group groups[] = {
    { "load", LoadChecks::runLoad },
    { "fresh-values", FreshValueChecks::run },
    { "metadata", MetadataChecks::run },
    { "lifecycle", LoadChecks::runLifecycle },
    { "rates-blocks", AudioChecks::runRatesAndBlocks },
    { "signals", AudioChecks::runSignals },
    { "latency", AudioChecks::runLatency },
    { "render", AudioChecks::runRender },
    { "parameters-thread", ParameterChecks::runThreaded },
    { "parameters-text", ParameterChecks::runText },
    { "state", StateChecks::run },
    { "restore", RestoreChecks::run },
    { "instances", InstanceChecks::run },
    { "cross-format", CrossFormatChecks::run },
    { "editor", EditorChecks::run },
};
} // namespace

juce::StringArray PluginChecks::getGroupNames()
{
    juce::StringArray names;

    for (const auto& group : groups)
        names.add (group.name);

    return names;
}

bool PluginChecks::runGroup (const juce::String& name)
{
    for (const auto& group : groups)
    {
        if (name != group.name)
            continue;

        context.report.beginGroup (name + " (" + context.formatName() + ")");
        group.run (context);
        context.report.endGroup();
        return true;
    }

    return false;
}
