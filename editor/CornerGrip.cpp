/*
 * A resize grip that leaves one rectangle of its parent alone: hitTest refuses presses there and
 * paint clips it out.
 */
#include "editor/CornerGrip.h"

CornerGrip::CornerGrip (juce::Component& windowToResize, juce::ComponentBoundsConstrainer* sizeLimits)
    : juce::ResizableCornerComponent (&windowToResize, sizeLimits)
{
}

void CornerGrip::setKeepClear (juce::Rectangle<int> areaInParent)
{
    keepClear = areaInParent;
    repaint();
}

bool CornerGrip::hitTest (int x, int y)
{
    // keepClear is in parent coordinates, so the local point is shifted by the grip's position
    // before the test.
    return ! keepClear.contains (getPosition() + juce::Point<int> (x, y)) && juce::ResizableCornerComponent::hitTest (x, y);
}

void CornerGrip::paint (juce::Graphics& g)
{
    g.excludeClipRegion (keepClear - getPosition());
    juce::ResizableCornerComponent::paint (g);
}
