/*
 * Keeps the preset browser's shared colours, and the helpers that set up toggling text buttons,
 * return the two glyphs, paint panel faces and place panel buttons.
 */
#include "presets/BrowserButtonStyle.h"

const juce::Colour BrowserButtonStyle::lightGrey { 0xffd3d3d3 };
const juce::Colour BrowserButtonStyle::darkGrey { 0xff555555 };

void BrowserButtonStyle::setUpText (MToggleButton& button, LAFs::ButtonLAF& laf, const juce::String& text,
                                    const juce::String& tooltip)
{
    button.setLookAndFeel (&laf);
    button.setButtonText (text);
    button.setTooltip (tooltip);
    button.setClickingTogglesState (true);
}

juce::String BrowserButtonStyle::checkGlyph()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x94"));
}

juce::String BrowserButtonStyle::crossGlyph()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x98"));
}

void BrowserButtonStyle::paintPanelFace (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    // Black goes first, so the translucent grey over it gives the same face whatever lay beneath.
    g.fillAll (juce::Colours::black);
    g.fillAll (darkGrey.withAlpha ((juce::uint8) 0x4c));
    g.setColour (lightGrey);
    g.drawRect (bounds, 1);
}

juce::Rectangle<int> BrowserButtonStyle::panelButtonArea (juce::Rectangle<int> panelBounds, double x)
{
    const auto w = (double) panelBounds.getWidth();
    const auto h = (double) panelBounds.getHeight();
    // For example, a 300 x 40 panel with x 0.5 gives a button at (150, 28) that is 60 wide and 10
    // tall; each value is truncated to an int.
    return { (int) (x * w), (int) (0.7 * h), (int) (0.2 * w), (int) (0.25 * h) };
}
