#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The look every generated image shares: one palette, the embedded typeface and the drawing
    primitives of a dark hardware panel (recesses, caps, LEDs, legends). All sizes are artwork pixels. */
class ArtworkStyle
{
public:
    /** Loads the four faces of the embedded typeface from fontFolder (EmbeddedFont_Regular.ttf, ...).
        A face that cannot be read leaves that style on JUCE's own default font. */
    explicit ArtworkStyle (const juce::File& fontFolder);

    juce::Font font (float heightPx, bool bold = false, bool italic = false) const;

    // Palette.
    static inline const juce::Colour panelTop { 0xff2a2e33 };
    static inline const juce::Colour panelBottom { 0xff1b1e22 };
    static inline const juce::Colour panelEdge { 0xff0e1012 };
    static inline const juce::Colour panelHighlight { 0xff4a5058 };
    static inline const juce::Colour recess { 0xff121417 };
    static inline const juce::Colour capTop { 0xff3b4047 };
    static inline const juce::Colour capBottom { 0xff24272c };
    static inline const juce::Colour legend { 0xffe8ecef };
    static inline const juce::Colour legendDim { 0xff8d969f };
    static inline const juce::Colour legendFaint { 0xff5a626b };
    static inline const juce::Colour accent { 0xff04c5ed }; // the sky-blue of the response curve
    static inline const juce::Colour accentDeep { 0xff0a5d70 };
    static inline const juce::Colour warm { 0xffffa62b };  // drive and warnings
    static inline const juce::Colour alert { 0xffff4b3a }; // bypass, clipping
    static inline const juce::Colour meterGreen { 0xff3ddc84 };
    static inline const juce::Colour meterAmber { 0xffffb52e };
    static inline const juce::Colour meterRed { 0xffff453a };
    static inline const juce::Colour screenDeep { 0xff070b0d };
    static inline const juce::Colour screenFace { 0xff0c1317 };

    // Primitives.
    /** Text fitted into the area on one line, squeezed horizontally down to 70 % before shrinking. */
    void legendText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, float heightPx, juce::Colour,
                     juce::Justification = juce::Justification::centred, bool bold = true, bool italic = false) const;

    /** A sunken area: dark fill, shadowed top edge, lit bottom edge. */
    static void recessedArea (juce::Graphics&, juce::Rectangle<float> area, float corner, juce::Colour fill = recess);

    /** A raised cap: vertical gradient, light top rim, dark outline. */
    static void raisedCap (juce::Graphics&, juce::Rectangle<float> area, float corner, juce::Colour top = capTop,
                           juce::Colour bottom = capBottom);

    /** A round LED with a glow when lit. */
    static void led (juce::Graphics&, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);

    /** A soft glow around a shape, drawn as stacked translucent strokes. */
    static void glow (juce::Graphics&, const juce::Path& shape, juce::Colour colour, float radius, float strength = 1.0f);

    /** A slotted screw head. */
    static void screw (juce::Graphics&, juce::Point<float> centre, float radius, float slotAngle);

    /** An arc path of a ring around centre between two angles (radians, 0 = up, clockwise). */
    static juce::Path arc (juce::Point<float> centre, float radius, float fromAngle, float toAngle);

    /** A strip of frameCount frames of width x frameHeight, each drawn by paintFrame into (0, 0, width, frameHeight). */
    static juce::Image strip (int width, int frameHeight, int frameCount,
                              const std::function<void (juce::Graphics&, int frame, juce::Rectangle<float> area)>& paintFrame);

    /** One picture of width x height drawn by paint into (0, 0, width, height). */
    static juce::Image picture (int width, int height, const std::function<void (juce::Graphics&, juce::Rectangle<float> area)>& paint);

private:
    juce::Typeface::Ptr faces[4]; // regular, bold, italic, bold italic
};
