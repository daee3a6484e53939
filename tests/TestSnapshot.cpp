/*
 * Writes test pictures as PNG into the snapshot folder and compares two pictures pixel by pixel;
 * write fails rather than writing a file that does not decode back to the image's size.
 */
#include "TestSnapshot.h"

#include "TestRunFolder.h"

namespace skyloop::test
{
bool TestSnapshot::write (const juce::Image& image, const juce::String& name)
{
    juce::MemoryOutputStream png;

    if (! image.isValid() || ! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;

    // A failed decode yields an invalid image with empty bounds, which never matches a valid
    // image's bounds.
    const auto decoded = juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());

    if (decoded.getBounds() != image.getBounds())
        return false;

    const auto folder = TestRunFolder::snapshots();
    // A default File means no run folder exists and no override is set, so nothing is written.
    return folder != juce::File() && folder.createDirectory() && folder.getChildFile (name).replaceWithData (png.getData(), png.getDataSize());
}

bool TestSnapshot::samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace skyloop::test
