#pragma once

#include <juce_graphics/juce_graphics.h>

/** The hit regions shared by MSlider and MToggleButton, in a control's own pixel coordinates. */
namespace HitRegions
{
/** The fractional rectangle scaled to a width × height control. */
inline juce::Rectangle<float> scaled (juce::Rectangle<float> fractions, int width, int height) noexcept
{
    return { fractions.getX() * (float) width, fractions.getY() * (float) height,
             fractions.getWidth() * (float) width, fractions.getHeight() * (float) height };
}

/** Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not. */
inline bool inRectangle (juce::Point<float> p, juce::Rectangle<float> fractions, int width, int height) noexcept
{
    return scaled (fractions, width, height).contains (p);
}

/** The circle around (centre.x · W/2, centre.y · H/2) with radius factor · min(W div 2, H div 2);
    the boundary belongs to the circle. */
inline bool inCircle (juce::Point<float> p, juce::Point<float> centre, float radiusFactor, int width, int height) noexcept
{
    const auto cx = 0.5f * (float) width * centre.x;
    const auto cy = 0.5f * (float) height * centre.y;
    const auto r = radiusFactor * (float) juce::jmin (width / 2, height / 2);
    const auto dx = p.x - cx;
    const auto dy = p.y - cy;
    return dx * dx + dy * dy <= r * r;
}
} // namespace HitRegions
