/*
 * Renders the icon into an offscreen image using only JUCE graphics. The layers are a rounded dark
 * panel, a horizon bar, a spiral stroke rising above it, and a label below it. Every length is a
 * fraction of size, so the drawing scales to any requested size.
 */
#include "tools/guide/AppIcon.h"

#include "resources/EmbeddedFont.h"

juce::Image AppIcon::paint (int size)
{
    // The image starts cleared to transparent, so the corners outside the rounded panel stay
    // see-through.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto s = (float) size;
    const auto area = juce::Rectangle<float> (s, s).reduced (s * 0.04f);

    // The panel's dark ground with a faint lighter top, as the editor's frame.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b3138), area.getCentreX(), area.getY(),
                                             juce::Colour (0xff16191d), area.getCentreX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, s * 0.18f);

    // A horizon, and the loop that rises over it: one turn of a spiral in amber.
    const auto horizon = area.getY() + area.getHeight() * 0.64f;
    g.setColour (juce::Colour (0xff8fc8e8).withAlpha (0.7f));
    // The bar is inset by 14% of the size at each end and is 1.8% of the size thick.
    g.fillRect (juce::Rectangle<float> (area.getX() + s * 0.14f, horizon, area.getWidth() - s * 0.28f, s * 0.018f));

    juce::Path loop;
    const auto centre = juce::Point<float> (area.getCentreX(), horizon - s * 0.2f);
    constexpr int steps = 200;
    for (int i = 0; i <= steps; ++i)
    {
        const auto t = (float) i / (float) steps;
        // The angle sweeps from 0.5π to 2.7π, which is 1.1 turns. Meanwhile the radius grows from
        // 8% to 22% of the size, so at size 256 it runs from about 20 to 56 pixels. The vertical
        // extent is squashed to 80%.
        const auto angle = juce::MathConstants<float>::pi * (0.5f + 2.2f * t);
        const auto radius = s * (0.08f + 0.14f * t);
        const juce::Point<float> p { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) * 0.8f };
        if (i == 0)
            loop.startNewSubPath (p);
        else
            loop.lineTo (p);
    }
    g.setColour (juce::Colour (0xffe0a33a));
    g.strokePath (loop, juce::PathStrokeType (s * 0.045f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The product's number under the horizon.
    if (auto face = EmbeddedFont::createTypeface (true, false))
        g.setFont (juce::Font (face).withHeight (s * 0.2f));
    else
        g.setFont (juce::Font (s * 0.2f, juce::Font::bold));
    g.setColour (juce::Colour (0xffe4e8ec));
    // The final false turns off ellipsis, so text that does not fit is drawn as it is rather than
    // shortened.
    g.drawText ("T226", juce::Rectangle<float> (area.getX(), horizon + s * 0.03f, area.getWidth(), s * 0.24f),
                juce::Justification::centred, false);
    return image;
}
