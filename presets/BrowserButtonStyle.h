#pragma once

#include "controls/ButtonLAF.h"
#include "controls/MToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** How the preset browser sets up, places and frames its text buttons and inline panels, shared by
    the browser and its panels so that they look alike. Message thread only. */
class BrowserButtonStyle
{
public:
    static const juce::Colour lightGrey;
    static const juce::Colour darkGrey;

    /** A toggling text button drawn by laf. */
    static void setUpText (MToggleButton& button, LAFs::ButtonLAF& laf, const juce::String& text,
                           const juce::String& tooltip = {});
    /** The check button's and the cross button's glyphs. */
    static juce::String checkGlyph();
    static juce::String crossGlyph();
    /** The dark, framed face of an inline panel. */
    static void paintPanelFace (juce::Graphics& g, juce::Rectangle<int> bounds);
    /** The area of an inline panel's button whose left edge lies at x (a fraction of the width). */
    static juce::Rectangle<int> panelButtonArea (juce::Rectangle<int> panelBounds, double x);
};
