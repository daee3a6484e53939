#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Standalone's desktop icon: a loop over a horizon in the panel's colours with the product's
    number, drawn with JUCE graphics in the embedded typeface (no display needed). */
class AppIcon
{
public:
    static juce::Image paint (int size);
};
