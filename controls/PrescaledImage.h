#pragma once

#include <juce_graphics/juce_graphics.h>

/** A large image that is drawn scaled (page artwork, overlays): rendered once per size into an image
    of the destination's own pixels, so that every later paint only copies pixels.

    Drawing one image into a clear image and copying the result over the destination gives the
    destination the pixels that drawing the image there directly gives, so the picture stays the same.
    The rendering is kept while the transform and the context's pixel scale stay the same; a context
    whose pixel scale is not a whole number (where a copy would land between device pixels) draws the
    image directly. An image that failed to load, or that has no pixels, draws nothing.
    Message thread only. */
class PrescaledImage
{
public:
    PrescaledImage() = default;
    explicit PrescaledImage (juce::Image sourceImage);

    /** Replaces the image (the rendering is made again at the next draw). */
    void setSource (juce::Image sourceImage);
    const juce::Image& getSource() const noexcept { return source; }

    /** As g.drawImageTransformed (source, transform). */
    void draw (juce::Graphics& g, const juce::AffineTransform& transform);

    /** As g.drawImage (source, area.toFloat()): the image stretched over the area. */
    void drawStretched (juce::Graphics& g, juce::Rectangle<int> area);

    /** Renderings made so far (tests count them: one per size). */
    int renderings() const noexcept { return renderCount; }

private:
    juce::Image source;
    juce::Image rendered;
    juce::AffineTransform renderedTransform;
    float renderedScale = 0.0f;
    juce::Point<int> renderedOrigin;
    int renderCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrescaledImage)
};
