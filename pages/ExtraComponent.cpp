/*
 * Drives the film-strip indicator. The constructor cuts the strip into stripFrames equal slices
 * and starts the poll timer. Each tick compares the source's value with the stored one and
 * repaints only on a change, and paint draws the slice that currentFrame picks.
 */
#include "pages/ExtraComponent.h"

#include "resources/Images.h"

#include <cmath>
#include <functional>

ExtraComponent::ExtraComponent (ComponentTypes k, std::function<float()>&& source)
    : ExtraComponent (k, std::move (source), Images::get ("ExtraComponent_IndicatorStrip"))
{
}

ExtraComponent::ExtraComponent (ComponentTypes k, std::function<float()>&& source, juce::Image strip)
    : valueSource (std::move (source)),
      kind (k)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
    startTimer (timerId, intervalMs);

    // A strip that failed to load, or is too short to hold whole frames, gives no frames.
    if (strip.isValid() && strip.getHeight() >= stripFrames)
    {
        const auto frameHeight = (float) strip.getHeight() / frameCount;

        for (int i = 0; i < stripFrames; ++i)
            indicatorFrames.add (strip.getClippedImage ({ 0, (int) ((float) i * frameHeight), strip.getWidth(), (int) frameHeight }));
    }
}

ExtraComponent::~ExtraComponent()
{
    stopTimer (timerId);
}

int ExtraComponent::currentFrame() const noexcept
{
    // A value of 0.5 gives lround(78.5) = 79. A value below 0 or above 1 gives a frame outside the
    // strip, which paint skips.
    return (int) std::lround ((frameCount - 1.0f) * indicatorValue);
}

void ExtraComponent::timerCallback (int)
{
    // With no source the stored value stays as it is and nothing repaints.
    if (valueSource == nullptr)
        return;

    const auto value = valueSource();

    if (std::equal_to<float>() (value, indicatorValue))
        return;

    indicatorValue = valueSource();
    repaint();
}

void ExtraComponent::paint (juce::Graphics& g)
{
    const auto frame = currentFrame();

    if (juce::isPositiveAndBelow (frame, indicatorFrames.size()))
        g.drawImage (indicatorFrames.getReference (frame), getLocalBounds().toFloat());
}
