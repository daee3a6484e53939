/*
 * Draws the tree's open and close marker as a stroked white chevron centred in the given area,
 * slightly dimmer when the mouse is not over it.
 */
#include "presets/LookAndFeel_MTree.h"

juce::Path LookAndFeel_MTree::chevronFor (const juce::Rectangle<float>& area, bool isOpen)
{
    const auto cx = area.getX() + area.getWidth() * 0.5f;
    const auto cy = area.getY() + area.getHeight() * 0.5f;
    // The half-size is 35% of the shorter side: a 20 by 16 area gives s = 5.6, so the chevron
    // spans 11.2 across and stays inside the area.
    const auto s = juce::jmin (area.getWidth(), area.getHeight()) * 0.35f;

    juce::Path p;

    if (isOpen)
    {
        p.startNewSubPath (cx - s, cy - 0.5f * s);
        p.lineTo (cx, cy + 0.6f * s);
        p.lineTo (cx + s, cy - 0.5f * s);
    }
    else
    {
        p.startNewSubPath (cx - 0.4f * s, cy - s);
        p.lineTo (cx + 0.6f * s, cy);
        p.lineTo (cx - 0.4f * s, cy + s);
    }

    return p;
}

void LookAndFeel_MTree::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                  juce::Colour, bool isOpen, bool isMouseOver)
{
    g.setColour (juce::Colours::white.withAlpha (isMouseOver ? 1.0f : 0.9f));
    g.strokePath (chevronFor (area, isOpen),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
