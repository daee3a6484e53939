#pragma once

#include "PluginLoader.h"

/** The plug-in's own state inside the blob a JUCE host stores for it.

    JUCE's VST3 host stores an XML element (in JUCE's binary XML wrapper) whose "IComponent" child
    holds the component state, base64 encoded: with JUCE's VST3 wrapper, the plug-in's own state
    followed by the wrapper's private trailer (which JUCE 7.0.5 parses without bounds checks, so the
    trailer is kept intact here). JUCE's LV2 host stores an LV2 preset in Turtle whose StateString property holds the
    plug-in's own state, base64 encoded by JUCE's LV2 wrapper.

    Swapping the inner state lets the validator hand damaged states to the plug-in itself: damage to
    the outer wrapper is only ever seen by the host's own parser.
*/
struct HostStateBlob
{
    /** The plug-in's own state, or nothing when the blob has no recognisable inner state. */
    static std::optional<juce::MemoryBlock> extract (PluginLoader::Format format, const juce::MemoryBlock& hostBlob);

    /** The host blob with its inner state replaced, or nothing when it has none to replace. */
    static std::optional<juce::MemoryBlock> replace (PluginLoader::Format format, const juce::MemoryBlock& hostBlob,
                                                     const juce::MemoryBlock& innerState);
};
