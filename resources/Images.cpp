/*
 * Resolves a name through ImageInventory::find, then decodes that image's embedded PNG through
 * JUCE's image cache.
 */
#include "resources/Images.h"

#include "resources/ImageInventory.h"

#include <SkyloopBinaryData.h>

namespace Images
{
juce::Image get (const juce::String& resourceName)
{
    const auto* spec = ImageInventory::find (resourceName.toRawUTF8());

    if (spec == nullptr)
        return {};

    // The build embeds "<name>.png" as the resource "<name>_png".
    int size = 0;
    // spec->name, not resourceName, so an alias loads its target's data.
    const auto* data = SkyloopBinaryData::getNamedResource ((juce::String (spec->name) + "_png").toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace Images
