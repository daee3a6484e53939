#include "controls/MToggleButton.h"

#include "controls/HitRegions.h"

MToggleButton::MToggleButton()
{
    setMouseClickGrabsKeyboardFocus (false);
}

bool MToggleButton::hitTest (int x, int y)
{
    const auto point = juce::Point<int> (x, y).toFloat();

    switch (hitTestMode)
    {
        case 1: return HitRegions::inRectangle (point, hitRect, getWidth(), getHeight());
        case 2: return HitRegions::inCircle (point, circleCentre, circleRadius, getWidth(), getHeight());
        default: return true;
    }
}
