#include "TestSnapshot.h"

#include "TestRunFolder.h"

namespace skyloop::test
{
bool TestSnapshot::write (const juce::Image& image, const juce::String& name)
{
    juce::MemoryOutputStream png;

    if (! image.isValid() || ! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;

    const auto decoded = juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());

    if (decoded.getBounds() != image.getBounds())
        return false;

    const auto folder = TestRunFolder::snapshots();
    return folder != juce::File() && folder.createDirectory() && folder.getChildFile (name).replaceWithData (png.getData(), png.getDataSize());
}
} // namespace skyloop::test
