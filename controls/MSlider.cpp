/*
 * Gives the slider a shaped hit region chosen by hitTestMode and lets owners switch off the mouse
 * wheel entirely.
 */
#include "controls/MSlider.h"

#include "controls/HitRegions.h"

#include <cmath>

void MSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Not passed to the parent either: a switched-off wheel must not scroll whatever lies behind.
    if (wheelEnabled)
        juce::Slider::mouseWheelMove (e, wheel);
}

void MSlider::updateTextBoxBounds()
{
    // Keeps the value box in pixels in step with the current size of the slider.
    textBoxBounds = HitRegions::scaled (textBoxArea, getWidth(), getHeight());
}

bool MSlider::hitTest (int x, int y)
{
    const auto point = juce::Point<int> (x, y).toFloat();

    switch (hitTestMode)
    {
        case 1:
            return HitRegions::inRectangle (point, hitRect, getWidth(), getHeight());

        case 2:
            // The value box is computed again at each test, so it follows any resize.
            updateTextBoxBounds();
            return HitRegions::inCircle (point, circleCentre, circleRadius, getWidth(), getHeight())
                   || textBoxBounds.contains (point);

        case 4:
            updateTextBoxBounds();
            return hitsArc (point) || textBoxBounds.contains (point);

        default:
            return true;
    }
}

bool MSlider::hitsArc (juce::Point<float> point)
{
    static constexpr std::array<float, 8> rightSideDefaults { 1.0f, 0.0f, 0.17f, 0.2f, 0.17f, 0.6f, 1.0f, 1.0f };
    static constexpr std::array<float, 8> leftSideDefaults { 0.0f, 0.0f, 0.8f, 0.2f, 0.8f, 0.6f, 0.0f, 1.0f };
    // Each arc coordinate that is negative or NaN takes the default for its side.
    const auto& defaults = arcRightSide != 0.0f ? rightSideDefaults : leftSideDefaults;

    std::array<float, 8> p {};

    for (size_t i = 0; i < p.size(); ++i)
    {
        const auto given = arcPoints[i];
        const auto fraction = (given < 0.0f || std::isnan (given)) ? defaults[i] : given;
        // Even entries are x coordinates and are scaled by the width, and odd entries are y
        // coordinates scaled by the height; on a 100-wide slider the right-side default start (1,
        // 0) becomes (100, 0).
        p[i] = fraction * (float) (i % 2 == 0 ? getWidth() : getHeight());
    }

    arcPath.clear();
    arcPath.startNewSubPath (p[0], p[1]);
    arcPath.cubicTo (p[2], p[3], p[4], p[5], p[6], p[7]);

    juce::Path outline;
    // The stroke is arcStrokeWidth × width thick, so a factor of 0.1 on a 100-wide slider gives a
    // band 10 pixels thick around the curve.
    juce::PathStrokeType (arcStrokeWidth * (float) getWidth(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, arcPath, {}, 1.0f);

    return outline.contains (point, 1.0f);
}
