#pragma once

#include "controls/LayoutTables.h"

#include <juce_graphics/juce_graphics.h>

/** The layout tables' rectangles as JUCE rectangles: whole pixels for the components placed from them,
    artwork pixels for the generator that draws them. Kept apart from LayoutTables.h, which stays plain
    numbers. */
namespace LayoutTables
{
inline juce::Rectangle<int> toBounds (PixelRect r) noexcept
{
    return { r.x, r.y, r.w, r.h };
}

/** A design rectangle in the artwork's pixels (artworkScale pixels per design unit). */
inline juce::Rectangle<float> toArtworkPixels (UnitRect r) noexcept
{
    return { r.x * artworkScale, r.y * artworkScale, r.w * artworkScale, r.h * artworkScale };
}
} // namespace LayoutTables
