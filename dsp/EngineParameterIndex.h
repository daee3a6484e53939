#pragma once

#include <juce_core/juce_core.h>

#include "processor/ParameterTable.h"

#include <optional>
#include <vector>

/** Where a parameter identifier lands in an engine: which setting and, for the per-band and per-drive
    settings, which one, as the parameter table gives them.

    Built once, when the engine is made. find compares the identifier's storage first: the processor
    forwards the shared identifier strings themselves, so a binary search over their addresses finds
    it without comparing text (a host that automates every parameter in every block would otherwise
    pay a search through every identifier per change). Only an identifier that search misses (another
    string with the same text) is compared by text. Lookups never allocate. */
class EngineParameterIndex
{
public:
    /** The setting a parameter sets is its family in the parameter table. */
    using Setting = ParameterTable::Family;

    struct Target
    {
        Setting setting;
        int index; ///< the band or drive for per-band and per-drive settings, else 0
    };

    EngineParameterIndex();

    /** The target of an identifier, by storage, else by text; nothing for an unknown identifier. */
    std::optional<Target> find (const juce::String& id) const noexcept;

private:
    struct Entry
    {
        const void* storage;
        const juce::String* id;
        Target target;
    };

    std::vector<Entry> entries; ///< sorted by storage address

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineParameterIndex)
};
