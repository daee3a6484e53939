#pragma once

#include <cstddef>

/** Every image the plug-in embeds: its resource name, what it shows, its pixel size and how it is cut
    into frames. The artwork generator draws exactly these images, the build embeds them under these
    names, and the tests check the embedded files against this table, so a size mismatch is caught by a
    test instead of by eye.

    Naming: an image that belongs to a look-and-feel type is "<ClassName>_<EnumeratorName>"
    ("ButtonLAF_PowerButton", "SliderLAF_MainKnob"); any other image is "<OwnerClass>_<Role>"
    ("PluginGUI_Background", "IOMeter_BarStrip"). A few owners share one image; they reach it under
    their own name through an alias (see aliases()). */
namespace ImageInventory
{
/** How a strip is cut: frames of equal height stacked top to bottom, frame 0 at the top. */
enum class FrameLayout
{
    single,       // one picture, no frames
    verticalStrip // frameCount frames of width x (height / frameCount)
};

struct ImageSpec
{
    const char* name; // resource name, also the PNG file name without ".png"
    const char* role; // what the picture shows, frame by frame
    int width;        // whole image, pixels
    int height;       // whole image, pixels
    int frameCount;   // 1 for a single picture
    FrameLayout layout;
    bool drawnByBuiltPanel; // false: its type exists, but no panel of the editor builds a control that draws it

    int frameHeight() const noexcept { return frameCount > 0 ? height / frameCount : 0; }
};

/** A second resource name for an image that another owner also draws. */
struct Alias
{
    const char* name;
    const char* target;
};

/** A read-only view of one of the tables below. */
template <typename Entry>
struct Table
{
    const Entry* first;
    const Entry* last;

    const Entry* begin() const noexcept { return first; }
    const Entry* end() const noexcept { return last; }
    std::size_t size() const noexcept { return static_cast<std::size_t> (last - first); }
};

/** Every embedded image, in a fixed order. */
Table<ImageSpec> images() noexcept;

/** The owner-specific names of shared images. */
Table<Alias> aliases() noexcept;

/** The image of that name, following an alias; nullptr for a name the plug-in does not hold. */
const ImageSpec* find (const char* name) noexcept;
} // namespace ImageInventory
