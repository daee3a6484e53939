/*
 * Maps each host parameter identifier to its setting and index from the parameter table. Entries
 * are sorted by the address of each identifier's characters, so find tries a binary search on that
 * pointer before comparing text one entry at a time.
 */
#include "dsp/EngineParameterIndex.h"

#include "processor/Globals.h"

#include <algorithm>
#include <functional>

namespace
{
const void* storageOf (const juce::String& id) noexcept { return id.getCharPointer().getAddress(); }
} // namespace

EngineParameterIndex::EngineParameterIndex()
{
    for (size_t position = 0; position < Globals::hostParameterIds.size(); ++position)
    {
        const auto& id = Globals::hostParameterIds[position];
        const auto& row = ParameterTable::rows[position];
        // Relies on hostParameterIds and ParameterTable::rows having the same order, position by
        // position.
        entries.push_back ({ storageOf (id), &id, { row.family, row.index } });
    }

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) {
        // std::less gives a total order on unrelated pointers, which the built-in < does not
        // guarantee.
        return std::less<const void*>() (a.storage, b.storage);
    });
}

std::optional<EngineParameterIndex::Target> EngineParameterIndex::find (const juce::String& id) const noexcept
{
    const auto storage = storageOf (id);
    const auto byStorage = std::lower_bound (entries.begin(), entries.end(), storage, [] (const Entry& e, const void* s) {
        return std::less<const void*>() (e.storage, s);
    });

    // lower_bound only returns the first address not below; the equality check confirms a hit.
    if (byStorage != entries.end() && byStorage->storage == storage)
        return byStorage->target;

    for (const auto& entry : entries)
        if (*entry.id == id)
            return entry.target;

    return std::nullopt;
}
