/*
 * Draws one image through a cache held in device pixels. draw renders the source once per
 * transform and whole-number pixel scale into a transparent ARGB copy whose origin is a whole
 * device pixel, then each paint copies that image back with the inverse scale. drawStretched only
 * builds a stretch-to-fit transform and goes through draw. setSource drops the cached copy, so the
 * next draw renders again.
 */
#include "controls/PrescaledImage.h"

#include <cmath>
#include <functional>

PrescaledImage::PrescaledImage (juce::Image sourceImage)
    : source (std::move (sourceImage))
{
}

void PrescaledImage::setSource (juce::Image sourceImage)
{
    source = std::move (sourceImage);
    // An invalid rendered image forces draw to render again, whatever the transform.
    rendered = {};
    renderedScale = 0.0f;
}

void PrescaledImage::drawStretched (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (! source.isValid() || source.getWidth() <= 0 || source.getHeight() <= 0)
        return;

    draw (g, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                 .getTransformToFit (source.getBounds().toFloat(), area.toFloat()));
}

void PrescaledImage::draw (juce::Graphics& g, const juce::AffineTransform& transform)
{
    if (! source.isValid() || source.getWidth() <= 0 || source.getHeight() <= 0 || g.getClipBounds().isEmpty())
        return;

    // The test below is written as !(scale > 0) so that zero, negative and NaN scales take the
    // direct path too; for example 1.5 differs from its rounding 2 and is drawn directly, while
    // 2.0 uses the cache.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Between device pixels a copy would be resampled a second time: draw as before.
    if (! (scale > 0.0f) || ! std::equal_to<float>() (scale, std::round (scale)))
    {
        g.drawImageTransformed (source, transform);
        return;
    }

    if (! rendered.isValid() || ! std::equal_to<float>() (scale, renderedScale) || transform != renderedTransform)
    {
        // In device pixels, from the whole pixel at or before the image's top-left corner.
        const auto device = transform.scaled (scale);
        // Example: a 100 x 50 source, a transform of scale 0.5 then translation (10.25, 0), and
        // pixel scale 2 give x from 20.5 to 120.5 in device pixels, so extent starts at x 20 with
        // width 101.
        const auto extent = source.getBounds().toFloat().transformedBy (device).getSmallestIntegerContainer();

        if (extent.isEmpty())
            return;

        rendered = juce::Image (juce::Image::ARGB, extent.getWidth(), extent.getHeight(), true);
        {
            juce::Graphics rendering (rendered);
            // Shifting by the extent's corner keeps the fractional offset (0.5 in the example)
            // inside the copy, so the copy itself can be placed on whole pixels.
            rendering.drawImageTransformed (source, device.translated ((float) -extent.getX(), (float) -extent.getY()));
        }

        renderedOrigin = extent.getPosition();
        renderedTransform = transform;
        renderedScale = scale;
        ++renderCount;
    }

    // Places the copy at its device-pixel origin, then divides by the scale to return to logical
    // coordinates; with a whole scale and an integer origin, each copied pixel lands on one device
    // pixel.
    g.drawImageTransformed (rendered, juce::AffineTransform::translation ((float) renderedOrigin.x, (float) renderedOrigin.y)
                                          .scaled (1.0f / scale));
}
