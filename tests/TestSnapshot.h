#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skyloop::test
{
/** Pictures the tests take for a person to review (the editor, the pages, the browser, the
    controls). */
struct TestSnapshot
{
    /** Encodes the image as PNG once, decodes that PNG back from memory and writes it as name into
        TestRunFolder::snapshots() (inside the run's temporary folder unless SKYLOOP_SNAPSHOT_DIR says
        where to keep them). True when the PNG decodes to the image's size and the file was written:
        a run beside this one may be writing a file of the same name, so the file is never read back. */
    static bool write (const juce::Image& image, const juce::String& name);

    /** Whether two pictures are valid, of one size, and equal in every pixel. */
    static bool samePixels (const juce::Image& a, const juce::Image& b);
};
} // namespace skyloop::test
