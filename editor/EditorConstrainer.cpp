/*
 * Holds the editor's size limits and shape and places its panel. The constructor gives the
 * host-facing rules and the drag rules the design's shape. setMaximumSize keeps both rule sets'
 * limits in step. checkBounds either passes a size through or clamps it. fitPanel centres the
 * largest design-shaped rectangle that fits, and panelBounds calls it with this object's design
 * and maximum.
 */
#include "editor/EditorConstrainer.h"

namespace
{
// The shape as a single-precision quotient, as the editor has always given it.
double shapeOf (juce::Point<int> size) { return (double) ((float) size.x / (float) size.y); }
} // namespace

EditorConstrainer::EditorConstrainer (juce::Point<int> designSize) : design (designSize)
{
    setFixedAspectRatio (shapeOf (design));
    drag.setFixedAspectRatio (shapeOf (design));
    // With the design size as its maximum, the editor's only allowed size is the design size until
    // a larger maximum is set.
    setMaximumSize (design);
}

void EditorConstrainer::setMaximumSize (juce::Point<int> maximum)
{
    const auto w = juce::jmax (design.x, maximum.x);
    const auto h = juce::jmax (design.y, maximum.y);
    setSizeLimits (design.x, design.y, w, h);
    drag.setSizeLimits (design.x, design.y, w, h);
}

void EditorConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                                     bool isStretchingTop, bool isStretchingLeft, bool, bool)
{
    if (! limitsHeld)
        return;

    // Width and height are clamped separately, and the fixed shape is not applied. Example: design
    // 800x500, maximum 1600x1000, asked 2000x300 gives 1600x500, with the right or bottom edge
    // kept where the left or top one is dragged.
    const auto w = juce::jlimit (getMinimumWidth(), getMaximumWidth(), bounds.getWidth());
    const auto h = juce::jlimit (getMinimumHeight(), getMaximumHeight(), bounds.getHeight());
    const auto x = isStretchingLeft ? bounds.getRight() - w : bounds.getX();
    const auto y = isStretchingTop ? bounds.getBottom() - h : bounds.getY();
    bounds = { x, y, w, h };
}

juce::Rectangle<int> EditorConstrainer::panelBounds (juce::Rectangle<int> editorArea) const
{
    return fitPanel (editorArea, design, { getMaximumWidth(), getMaximumHeight() });
}

juce::Rectangle<int> EditorConstrainer::fitPanel (juce::Rectangle<int> area, juce::Point<int> designSize, juce::Point<int> maximum)
{
    const auto room = juce::Point<int> (juce::jmin (area.getWidth(), maximum.x), juce::jmin (area.getHeight(), maximum.y));

    // An empty area or a zero design size gives a zero-size rectangle at the area's centre, and
    // shapeOf never divides by zero.
    if (room.x <= 0 || room.y <= 0 || designSize.x <= 0 || designSize.y <= 0)
        return area.withSizeKeepingCentre (0, 0);

    const auto ratio = shapeOf (designSize);

    // Full width where the height that goes with it fits, else full height: rounding both ways the
    // same as JUCE's constrainer, a size it made is filled whole.
    auto w = room.x;
    auto h = juce::roundToInt ((double) w / ratio);

    if (h > room.y)
    {
        h = room.y;
        // Example: room 1000x500 and design 800x500 give a ratio of 1.6. Then w=1000 gives h=625,
        // which is more than 500, so h=500 and w=800, centred with 100 pixels on each side.
        w = juce::jmin (room.x, juce::roundToInt ((double) h * ratio));
    }

    return area.withSizeKeepingCentre (juce::jmax (1, w), juce::jmax (1, h));
}
