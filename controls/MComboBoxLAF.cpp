/*
 * Draws the item and header buttons: a flat fill with an optional darkening overlay, a tick for a
 * selected item, and text placed by textAreaOf.
 */
#include "controls/MComboBoxLAF.h"

void MComboBoxLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool shouldDrawButtonAsHighlighted, bool)
{
    g.setColour (backgroundColour);
    g.fillRect (button.getLocalBounds());

    // The overlay is drawn only under the pointer, and only for a look-and-feel whose hoverOverlay
    // is non-zero, so the header's look-and-feel never shows it.
    if (shouldDrawButtonAsHighlighted && hoverOverlay != 0)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
        g.fillRect (button.getLocalBounds());
    }
}

juce::Font MComboBoxLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 90 % of the button height; a button 40 high gets a 36-pixel font.
    return juce::Font (0.9f * (float) buttonHeight, juce::Font::plain);
}

void MComboBoxLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    g.setFont (getTextButtonFont (button, height));
    // The "on" colour is used whether or not the button is selected.
    g.setColour (button.findColour (juce::TextButton::textColourOnId));

    if (button.getToggleState())
    {
        // The tick sits in the left fifth of the button, across the middle 60 % of its height.
        const auto tick = getTickShape (0.7f);
        const auto tickArea = juce::Rectangle<float> (0.0f, 0.2f * (float) height, 0.2f * (float) width, 0.6f * (float) height);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    // The text is drawn on at most two lines.
    g.drawFittedText (button.getButtonText(), textAreaOf (button), juce::Justification (justification), 2);
}

juce::Rectangle<int> MComboBoxLAF::textAreaOf (juce::TextButton& button)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    const auto fontHeight = getTextButtonFont (button, height).getHeight();

    // Worked example for a button 200 by 40 with a 36-pixel font: yIndent is 4, leftIndent is 28,
    // and rightIndent is min (32, 2 + 20 / 2) = 12.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.2f * (float) height));
    const auto cornerSize = juce::jmin (width, height) / 2;
    const auto leftIndent = (int) (0.8f * fontHeight);
    const auto rightIndent = juce::jmin (juce::roundToInt (0.9f * fontHeight),
                                         2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    auto textArea = juce::Rectangle<int> (0, 0, width, height);

    // In that example 200 − 28 − 12 is greater than 0, so the area becomes (28, 4, 172, 32);
    // rightIndent only decides whether the indent applies at all.
    if (textIndent && width - leftIndent - rightIndent > 0)
        textArea = { leftIndent, yIndent, width - leftIndent, height - 2 * yIndent };

    // The trim equals textRightReserve, clamped to the area's width; a reserve of 30 leaves a text
    // area 142 wide.
    return textArea.withTrimmedRight (juce::jlimit (0, textArea.getWidth(), textArea.getRight() - (width - textRightReserve)));
}
