/*
 * Maps each group name to its check function and runs one group at a time inside a report section
 * headed by its name and format. Each table entry fills exactly one of its two function slots;
 * runGroup looks at runOnInstance to choose between handing over the context alone or first
 * creating a fresh instance that lives only for that group.
 */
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
/** A group runs either on its own (creating what instances it needs) or on one fresh instance,
    created for it at its default rate and block size; a failed creation is a failed check. */
struct Group
{
    const char* name;
    void (*run) (CheckContext&) = nullptr;
    void (*runOnInstance) (CheckContext&, juce::AudioPluginInstance&) = nullptr;
};

// Array order is the order getGroupNames returns; entries with two values leave runOnInstance
// null.
const Group groups[] = {
    { "load", nullptr, LoadChecks::runLoad },
    { "fresh-values", nullptr, FreshValueChecks::run },
    { "metadata", nullptr, MetadataChecks::run },
    { "lifecycle", LoadChecks::runLifecycle },
    { "rates-blocks", nullptr, AudioChecks::runRatesAndBlocks },
    { "signals", AudioChecks::runSignals },
    { "latency", nullptr, AudioChecks::runLatency },
    { "render", AudioChecks::runRender },
    { "parameters-thread", nullptr, ParameterChecks::runThreaded },
    { "parameters-text", nullptr, ParameterChecks::runText },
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
        // When creation fails the group body is skipped, but the section is still begun and ended.
        if (group.runOnInstance == nullptr)
            group.run (context);
        else if (auto plugin = context.create())
            group.runOnInstance (context, *plugin);

        context.report.endGroup();
        return true;
    }

    return false;
}
