/*
 * Drives one level meter. A 50 ms poll reads the RMS and peak sources, clamps them and passes each
 * level through a bar Ramp and a hold Ramp via follow. Each ballistic has a one-shot hold timer
 * that sets its releasing flag, and only then does follow let that ramp fall. currentPicture sums
 * up what paint would draw, so a poll repaints only on a change. paint draws the selected view
 * from frames that setup cut once in the constructor.
 */
#include "editor/IOMeter.h"

#include "resources/Images.h"

#include <cmath>
#include <functional>

namespace
{
// frameIndexFor maps -48 … 0 dB onto 0 … 1 and raises that to this skew before scaling to a frame.
constexpr float meterRangeStartDb = -48.0f;
constexpr float meterRangeSkew = 1.1f;

// These are the steps of a full linear ramp. A poll skips a similar number of steps for both
// kinds, so RMS covers a smaller share of its remaining distance per poll than peak.
constexpr int rmsSteps = 440;
constexpr int peakSteps = 220;
} // namespace

//==============================================================================
void IOMeter::Ramp::setCurrentAndTarget (float v) noexcept
{
    current = target = v;
    countdown = 0;
}

void IOMeter::Ramp::setTarget (float v) noexcept
{
    const auto difference = std::abs (v - target);
    const auto larger = juce::jmax (std::abs (v), std::abs (target));

    // The same tolerance as juce::approximatelyEqual: a target that has not really changed keeps the
    // ramp that runs.
    if (difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * larger)
        return;

    target = v;
    // The step is recomputed from the current value, so each restart covers the remaining distance
    // in stepsToTarget steps. Example: current 0, new target -44, 440 steps gives a step of -0.1,
    // and skipping 26 moves 2.6 dB.
    countdown = stepsToTarget;
    step = (target - current) / (float) stepsToTarget;
}

void IOMeter::Ramp::skip (int n) noexcept
{
    // When fewer steps remain than asked for, the ramp lands exactly on the target instead of
    // overshooting it.
    if (countdown <= n)
    {
        current = target;
        countdown = 0;
        return;
    }

    current += step * (float) n;
    countdown -= n;
}

//==============================================================================
IOMeter::IOMeter (LevelSource&& rms, LevelSource&& peak)
    : IOMeter (std::move (rms), std::move (peak), Images::get ("IOMeter_BarStrip"), Images::get ("IOMeter_HoldStrip"))
{
}

IOMeter::IOMeter (LevelSource&& rms, LevelSource&& peak, juce::Image barStrip, juce::Image holdStrip)
    : rmsSource (std::move (rms)), peakSource (std::move (peak))
{
    rmsBar.stepsToTarget = rmsHold.stepsToTarget = rmsSteps;
    peakBar.stepsToTarget = peakHold.stepsToTarget = peakSteps;

    setup (barStrip, barImages, numFrames);
    setup (holdStrip, holdImages, numFrames);

    // A press on a meter stays there: the page it is drawn over must not act on it.
    setInterceptsMouseClicks (true, false);
    // Only the poll starts here; each hold timer is started by follow on a rise.
    startTimer (pollTimerId, pollIntervalMs);
}

IOMeter::~IOMeter()
{
    stopTimer (pollTimerId);
}

void IOMeter::setup (juce::Image strip, juce::Array<juce::Image>& frames, int count)
{
    frames.clearQuick();

    if (count <= 0)
        return;

    // Integer division gives each frame the same height; rows left over at the bottom are never
    // shown. Example: 560 rows over 28 frames gives 20 each.
    const auto frameHeight = (float) (strip.getHeight() / count);

    for (int i = 0; i < count; ++i)
    {
        // An invalid or too short strip still gives count empty frames, so every index from
        // frameIndexFor stays inside the array.
        if (! strip.isValid() || frameHeight < 1.0f)
        {
            frames.add (juce::Image());
            continue;
        }

        frames.add (strip.getClippedImage ({ 0, (int) ((float) i * frameHeight), strip.getWidth(), (int) frameHeight }));
    }
}

int IOMeter::frameIndexFor (float levelDb, int frames) noexcept
{
    // Example: -24 dB gives p = 0.5, and 0.5^1.1 ≈ 0.467, times 27 ≈ 12.6, so the result is frame
    // 13.
    const auto p = juce::jlimit (0.0f, 1.0f, (levelDb - meterRangeStartDb) / -meterRangeStartDb);
    return (int) std::lround ((float) (frames - 1) * std::pow (p, meterRangeSkew));
}

//==============================================================================
void IOMeter::follow (Ramp& ramp, float level, int& releasing, int holdTimerId, int holdMs, int skipSteps)
{
    // A level at or above the ramp is taken at once and restarts the hold timer, so releasing
    // stays 0 until the level has not risen for holdMs.
    if (level >= ramp.current)
    {
        ramp.setCurrentAndTarget (level);
        releasing = 0;
        startTimer (holdTimerId, holdMs);
        return;
    }

    // While held, a lower level is ignored and the ramp stays at its peak.
    if (releasing == 0)
        return;

    ramp.setTarget (level);
    ramp.skip (skipSteps);
}

void IOMeter::timerCallback (int timerID)
{
    switch (timerID)
    {
        case pollTimerId:
        {
            // A source that is not set reads as the floor.
            const auto rms = rmsSource != nullptr ? rmsSource() : minDb;
            const auto peak = peakSource != nullptr ? peakSource() : minDb;
            rmsLevel = juce::jlimit (minDb, maxDb, rms);
            peakLevel = juce::jlimit (minDb, maxDb, peak);

            follow (rmsBar, rmsLevel, rmsBarReleasing, rmsBarHoldTimerId, 400, 26);
            follow (peakBar, peakLevel, peakBarReleasing, peakBarHoldTimerId, 300, 30);
            follow (rmsHold, rmsLevel, rmsHoldReleasing, rmsHoldHoldTimerId, 2500, 15);
            follow (peakHold, peakLevel, peakHoldReleasing, peakHoldHoldTimerId, 2500, 15);

            // A meter at rest (silence, or a steady level) draws the same picture on every poll.
            if (const auto picture = currentPicture(); ! (picture == lastPicture))
            {
                lastPicture = picture;
                repaint();
            }
            break;
        }
        // Each hold timer fires once: it stops itself and lets its ballistic release until the
        // next rise starts it again.
        case rmsBarHoldTimerId:
            stopTimer (timerID);
            rmsBarReleasing = 1;
            break;
        case peakBarHoldTimerId:
            stopTimer (timerID);
            peakBarReleasing = 1;
            break;
        case rmsHoldHoldTimerId:
            stopTimer (timerID);
            rmsHoldReleasing = 1;
            break;
        case peakHoldHoldTimerId:
            stopTimer (timerID);
            peakHoldReleasing = 1;
            break;
        default: break;
    }
}

bool IOMeter::Picture::operator== (const Picture& other) const
{
    return mode == other.mode && barFrame == other.barFrame && holdFrame == other.holdFrame && readOut == other.readOut
           && readOutRed == other.readOutRed && bounds == other.bounds;
}

IOMeter::Picture IOMeter::currentPicture() const
{
    const auto rmsView = meterMode == RmsView;
    // Only the selected view's ramps decide the picture; the other pair keeps running unseen.
    const auto holdValue = rmsView ? rmsHold.current : peakHold.current;
    const auto barFrame = frameIndexFor (rmsView ? rmsBar.current : peakBar.current, numFrames);
    const auto holdFrame = frameIndexFor (holdValue, numFrames);

    // The marker is drawn only above the bar: below it, any frame draws the same (nothing).
    return { meterMode, barFrame, holdFrame > barFrame ? holdFrame : -1, readOutText (holdValue),
             holdValue >= holdReadoutRedDb, getLocalBounds() };
}

const juce::String& IOMeter::readOutText (float holdValue) const
{
    // The comparison is exact, and the cache starts as NaN, which equals nothing, so the first
    // call always formats.
    if (! std::equal_to<float>() (holdValue, readOutValue))
    {
        readOutValue = holdValue;
        readOutCache = juce::String ((double) holdValue, 1);
    }

    return readOutCache;
}

void IOMeter::paint (juce::Graphics& g)
{
    // Recording the picture here means the next poll compares against what was really drawn,
    // including repaints that other code asked for.
    lastPicture = currentPicture();

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Font font (0.075f * h, juce::Font::bold);
    font.setHorizontalScale (0.6f);
    g.setFont (font);

    const auto rmsView = meterMode == RmsView;
    const auto barValue = rmsView ? rmsBar.current : peakBar.current;
    const auto holdValue = rmsView ? rmsHold.current : peakHold.current;
    const juce::Rectangle<float> stripArea { 0.0f, 0.06f * h, w, 0.85f * h };

    const auto barIndex = frameIndexFor (barValue, numFrames);

    if (barIndex < barImages.size() && barImages.getReference (barIndex).isValid())
        g.drawImage (barImages.getReference (barIndex), stripArea);

    g.setColour (holdValue >= holdReadoutRedDb ? juce::Colours::red : juce::Colours::yellow);
    g.setOpacity (0.75f);
    g.drawFittedText (juce::String ((double) holdValue, 1), { 0, 0, getWidth(), (int) (0.06f * h) },
                      juce::Justification::centred, 1);

    g.setOpacity (1.0f);
    const auto holdIndex = frameIndexFor (holdValue, numFrames);
    g.setOpacity (holdIndex > barIndex ? 1.0f : 0.0f);

    // The marker is drawn only above the bar's frame, matching the -1 that currentPicture records
    // otherwise.
    if (holdIndex < holdImages.size() && holdImages.getReference (holdIndex).isValid() && holdIndex > barIndex)
        g.drawImage (holdImages.getReference (holdIndex), stripArea);
}
