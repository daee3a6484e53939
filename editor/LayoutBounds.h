#pragma once

#include "editor/LayoutTables.h"

#include <juce_graphics/juce_graphics.h>

/** The layout tables' whole-pixel rectangles as JUCE rectangles, for the components placed from them.
    Kept apart from LayoutTables.h, which stays plain numbers for the artwork generator. */
namespace LayoutTables
{
inline juce::Rectangle<int> toBounds (PixelRect r) noexcept
{
    return { r.x, r.y, r.w, r.h };
}
} // namespace LayoutTables
