#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ImageDrawing
{
/** Draws the image stretched into the area. An image that failed to load, an empty area or an empty
    clip region draws nothing, so nothing divides by a zero image or target size. */
inline void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (! image.isValid() || area.isEmpty() || g.getClipBounds().isEmpty())
        return;

    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

/** Cuts a strip into frameCount equal horizontal bands, top first, sharing the strip's pixels. A band
    the strip does not hold (no strip, or fewer pixels than frames) is an invalid image. */
inline juce::Array<juce::Image> cutStrip (const juce::Image& strip, int frameCount)
{
    juce::Array<juce::Image> frames;
    const auto frameHeight = frameCount > 0 ? strip.getHeight() / frameCount : 0;

    for (int i = 0; i < frameCount; ++i)
        frames.add (frameHeight > 0 ? strip.getClippedImage ({ 0, i * frameHeight, strip.getWidth(), frameHeight })
                                    : juce::Image());

    return frames;
}
} // namespace ImageDrawing
