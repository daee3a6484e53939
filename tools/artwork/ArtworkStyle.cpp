/*
 * Implements the shared drawing style for generated artwork. The constructor loads up to four
 * embedded font faces, and font picks one by bold and italic. The static primitives paint sunken
 * wells, raised caps, LEDs, glows, screws and arcs into a juce::Graphics. strip and picture
 * allocate a transparent ARGB image for other artwork code to paint into; strip gives each frame
 * its own clip and origin, so a frame painter always draws at (0, 0). Only the font faces are
 * instance state.
 */
#include "ArtworkStyle.h"

ArtworkStyle::ArtworkStyle (const juce::File& fontFolder)
{
    // The order matches the index font computes: bold adds 1 and italic adds 2.
    const char* faceFiles[] = { "EmbeddedFont_Regular.ttf", "EmbeddedFont_Bold.ttf", "EmbeddedFont_Italic.ttf", "EmbeddedFont_BoldItalic.ttf" };

    for (int i = 0; i < 4; ++i)
    {
        juce::MemoryBlock data;

        // A missing or empty file leaves faces[i] null, and font then falls back for that style.
        if (fontFolder.getChildFile (faceFiles[i]).loadFileAsData (data) && data.getSize() > 0)
            faces[i] = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

juce::Font ArtworkStyle::font (float heightPx, bool bold, bool italic) const
{
    // For example, bold italic gives 1 + 2 = 3, the BoldItalic file.
    const auto index = (bold ? 1 : 0) + (italic ? 2 : 0);

    if (faces[index] != nullptr)
        return juce::Font (faces[index]).withHeight (heightPx);

    // The fallback asks JUCE for its default font with the matching style flags.
    return juce::Font (heightPx, (bold ? juce::Font::bold : 0) | (italic ? juce::Font::italic : 0));
}

void ArtworkStyle::legendText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float heightPx,
                               juce::Colour colour, juce::Justification justification, bool bold, bool italic) const
{
    g.setColour (colour);
    g.setFont (font (heightPx, bold, italic));
    // Rounds the area outward to whole pixels, allows one line, and lets the text squeeze to 0.7
    // of its width before it shrinks.
    g.drawFittedText (text, area.getSmallestIntegerContainer(), justification, 1, 0.7f);
}

void ArtworkStyle::recessedArea (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    // Lit lower rim, then the dark well, then a shadow along the top inside edge.
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // The well drawn next covers all of this but a 1-pixel strip along the bottom, which shows as
    // the lit rim.
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);

    // The shadow fades over 10 pixels or half the height, whichever is less; for example, an area
    // 12 high fades over 6.
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.55f), area.getX(), area.getY(),
                                juce::Colours::transparentBlack, area.getX(), area.getY() + juce::jmin (10.0f, area.getHeight() * 0.5f), false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (area, corner);

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The 0.5 inset puts the 1-pixel stroke on pixel centres just inside the area.
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void ArtworkStyle::raisedCap (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour top, juce::Colour bottom)
{
    // Drop shadow below the cap.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // Moved down 2 and grown by 1, with the corner grown by 1 to stay concentric, so the shadow
    // shows mostly below the cap.
    g.fillRoundedRectangle (area.translated (0.0f, 2.0f).expanded (1.0f), corner + 1.0f);

    g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, corner);

    // Light catches the top rim.
    juce::ColourGradient rim (juce::Colours::white.withAlpha (0.22f), area.getX(), area.getY(),
                              juce::Colours::white.withAlpha (0.0f), area.getX(), area.getY() + juce::jmin (8.0f, area.getHeight() * 0.4f), false);
    g.setGradientFill (rim);
    // The rim follows a 1-pixel inset, so its corner is reduced by 1 to match.
    g.drawRoundedRectangle (area.reduced (1.0f), corner - 1.0f, 1.5f);

    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void ArtworkStyle::led (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
{
    // A square of diameter twice the radius around centre, used for the glow, fill, outline and
    // scale of the dot.
    const auto body = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    if (lit)
    {
        juce::Path p;
        p.addEllipse (body);
        // The glow is drawn before the body so the fill covers its inner strokes and only the halo
        // shows.
        glow (g, p, colour, radius * 1.6f, 0.9f);
        // A radial gradient (last argument true) centred slightly above the middle, bright at the
        // top and shading to the plain colour.
        g.setGradientFill (juce::ColourGradient (colour.brighter (0.8f), centre.x, centre.y - radius * 0.3f, colour, centre.x, centre.y + radius, true));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (colour.withMultipliedBrightness (0.28f).withMultipliedSaturation (0.6f), centre.x, centre.y - radius * 0.3f,
                                                 colour.withMultipliedBrightness (0.12f), centre.x, centre.y + radius, true));
    }

    g.fillEllipse (body);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (body, 1.0f);

    // Specular dot.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.55f : 0.12f));
    // The dot sits up and to the left of centre.
    g.fillEllipse (juce::Rectangle<float> (radius * 0.7f, radius * 0.5f).withCentre (centre.translated (-radius * 0.25f, -radius * 0.45f)));
}

void ArtworkStyle::glow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius, float strength)
{
    constexpr int steps = 8;

    // Strokes run from the widest and faintest to the narrowest and strongest, so overlaps build
    // up near the shape. With radius 10 and strength 1, the first stroke is 20 wide at alpha
    // 0.00625 and the last is 2.5 wide at alpha 0.05.
    for (int i = steps; i >= 1; --i)
    {
        const auto width = radius * 2.0f * static_cast<float> (i) / steps;
        const auto alpha = strength * 0.05f * static_cast<float> (steps - i + 1) / steps;
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (shape, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void ArtworkStyle::screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The shadow is grown by 1 and moved down 1, so it shows below the head.
    g.fillEllipse (head.expanded (1.0f).translated (0.0f, 1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a7078), centre.x - radius, centre.y - radius,
                                             juce::Colour (0xff2a2e33), centre.x + radius, centre.y + radius, false));
    g.fillEllipse (head);

    juce::Path slot;
    // The slot is built around the origin so that the rotation turns it about its middle before it
    // is moved to centre.
    slot.addRectangle (-radius * 0.8f, -radius * 0.14f, radius * 1.6f, radius * 0.28f);
    slot.applyTransform (juce::AffineTransform::rotation (slotAngle).translated (centre));
    g.setColour (juce::Colour (0xff15171a));
    g.fillPath (slot);
}

juce::Path ArtworkStyle::arc (juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    juce::Path p;
    // The final true starts a new sub-path, so the arc is not joined to anything earlier.
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return p;
}

juce::Image ArtworkStyle::strip (int width, int frameHeight, int frameCount,
                                 const std::function<void (juce::Graphics&, int, juce::Rectangle<float>)>& paintFrame)
{
    // The last argument clears the image, so every frame starts transparent.
    juce::Image image (juce::Image::ARGB, width, frameHeight * frameCount, true);
    const auto area = juce::Rectangle<int> (width, frameHeight).toFloat();

    for (int frame = 0; frame < frameCount; ++frame)
    {
        // A fresh Graphics for each frame keeps one frame's clip and origin from adding to the
        // next.
        juce::Graphics g (image);
        // The clip is set in image coordinates before the origin moves. For example, frame 2 of
        // 40-pixel frames is clipped to rows 80 to 120 and then drawn with its top at (0, 0).
        g.reduceClipRegion (0, frame * frameHeight, width, frameHeight);
        g.setOrigin (0, frame * frameHeight);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        paintFrame (g, frame, area);
    }

    return image;
}

juce::Image ArtworkStyle::picture (int width, int height, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    paint (g, juce::Rectangle<int> (width, height).toFloat());
    return image;
}
