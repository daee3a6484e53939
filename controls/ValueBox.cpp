/*
 * A value label that refuses hits on the slider's grab area, so those presses reach the slider;
 * while it is being edited, the label takes them.
 */
#include "controls/ValueBox.h"

ValueBox::ValueBox (std::function<bool (juce::Point<float>)> grabs)
    : juce::Label ({}, {}),
      grabAreaContains (std::move (grabs))
{
}

std::unique_ptr<juce::AccessibilityHandler> ValueBox::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}

bool ValueBox::hitTest (int x, int y)
{
    if (isBeingEdited() || grabAreaContains == nullptr)
        return juce::Label::hitTest (x, y);

    // Shifted into parent coordinates, which grabAreaContains expects.
    const auto inParent = getBoundsInParent().getPosition().toFloat() + juce::Point<int> (x, y).toFloat();
    return ! grabAreaContains (inParent) && juce::Label::hitTest (x, y);
}
