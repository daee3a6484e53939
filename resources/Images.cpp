#include "resources/Images.h"

#include "resources/ImageInventory.h"

#include <SkyloopBinaryData.h>

#include <juce_events/juce_events.h>

#include <map>

namespace
{
/** The decoded artwork, kept for as long as JUCE's GUI runs: JUCE deletes it when the host shuts the
    GUI down. Unlike juce::ImageCache it runs no timer, which could outlive the message thread of a
    plug-in that is being unloaded. Message thread only, so it needs no lock. */
class DecodedImages : private juce::DeletedAtShutdown
{
public:
    ~DecodedImages() override { clearSingletonInstance(); }

    juce::Image get (const char* name)
    {
        if (const auto found = images.find (name); found != images.end())
            return found->second;

        // The build embeds "<name>.png" as the resource "<name>_png".
        int size = 0;
        const auto* data = SkyloopBinaryData::getNamedResource ((juce::String (name) + "_png").toRawUTF8(), size);

        if (data == nullptr || size <= 0)
            return {};

        auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);

        if (image.isValid())
            images.emplace (name, image);

        return image;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (DecodedImages)

private:
    std::map<juce::String, juce::Image> images;
};

JUCE_IMPLEMENT_SINGLETON (DecodedImages)
} // namespace

namespace Images
{
juce::Image get (const juce::String& resourceName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* spec = ImageInventory::find (resourceName.toRawUTF8());

    if (spec == nullptr)
        return {};

    return DecodedImages::getInstance()->get (spec->name);
}
} // namespace Images
