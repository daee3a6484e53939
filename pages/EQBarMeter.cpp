/*
 * Drives one spectrum bar from a level callback and a strip image cut once into equal horizontal
 * frames. Each tick clamps the source to 0 ... 1 and advances the smoothed level. It then either
 * raises the level at once or retargets its fall, and asks for a repaint only when the selected
 * frame changes. paint draws that frame stretched over the bar and records it as shown, so the
 * timer and paint share shownFrame.
 */
#include "pages/EQBarMeter.h"

#include "resources/Images.h"

#include <cmath>

EQBarMeter::EQBarMeter (std::function<float()>&& source, int type)
    : EQBarMeter (std::move (source), Images::get ("EQBarMeter_Strip" + juce::String (type)))
{
}

EQBarMeter::EQBarMeter (std::function<float()>&& source, juce::Image strip)
    : levelSource (std::move (source))
{
    // Each tick skips stepsPerTick of the stepsToTarget ramp steps, so a fall from 1 to 0 takes
    // about 7 ticks (6615 / 1000), roughly 400 ms at 60 ms a tick.
    barLevel.reset (stepsToTarget);
    barLevel.setCurrentAndTargetValue (0.0);
    cutStrip (strip);
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    startTimer (timerId, intervalMs);
}

EQBarMeter::~EQBarMeter()
{
    stopTimer (timerId);
}

void EQBarMeter::cutStrip (const juce::Image& strip)
{
    // A strip that failed to load (or is shorter than its frame count) gives no frames: nothing is drawn.
    if (! strip.isValid() || strip.getHeight() < frameCount)
        return;

    const auto h = (float) strip.getHeight();

    // Frame i starts at i * h / 28 and is h / 28 high, truncated: a 560-pixel strip gives 20-pixel
    // frames, the last starting at 540.
    for (int i = 0; i < frameCount; ++i)
        barFrames.add (strip.getClippedImage ({ 0, (int) ((float) i * h / numFrames), strip.getWidth(), (int) (h / numFrames) }));
}

int EQBarMeter::currentFrame() const noexcept
{
    // Level 0.5 gives round(27 * 0.5) = round(13.5) = 14, since lround rounds halves away from
    // zero.
    return (int) std::lround ((numFrames - 1.0f) * barLevel.getCurrentValue());
}

void EQBarMeter::timerCallback (int)
{
    const auto x = (double) juce::jlimit (0.0f, 1.0f, levelSource != nullptr ? levelSource() : 0.0f);
    // The fall is advanced before the comparison, so it goes on while the source holds steady
    // below the bar.
    barLevel.skip (stepsPerTick);

    // A new fall starts only when the target changes, so a steady lower source does not restart
    // the ramp each tick.
    if (x > barLevel.getCurrentValue())
        barLevel.setCurrentAndTargetValue (x);
    else if (! juce::approximatelyEqual (x, barLevel.getTargetValue()))
        barLevel.setTargetValue (x);

    // A steady level keeps its frame: the same picture is not painted again.
    if (lastWasZero == 0 && getParentComponent() != nullptr && getParentComponent()->isVisible() && currentFrame() != shownFrame)
    {
        shownFrame = currentFrame();
        ++repaintRequests;
        repaint();
    }

    lastWasZero = barLevel.getCurrentValue() == 0.0 ? 1 : 0;
}

void EQBarMeter::paint (juce::Graphics& g)
{
    const auto frame = currentFrame();
    shownFrame = frame;

    // With no frames cut, every index is out of range and nothing is drawn.
    if (juce::isPositiveAndBelow (frame, barFrames.size()))
        g.drawImage (barFrames.getReference (frame), getLocalBounds().toFloat());
}
