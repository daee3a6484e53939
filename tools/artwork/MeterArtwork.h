#pragma once

#include "ArtworkStyle.h"

/** Level meters, spectrum bars and the drive gauges: strips whose frames fill from empty to full. */
class MeterArtwork
{
public:
    explicit MeterArtwork (const ArtworkStyle&);

    juce::Image ioMeterBar() const;
    juce::Image ioMeterHold() const;
    juce::Image eqBar (int band) const; // band 1 ... 10
    juce::Image driveIndicator() const;

    /** The level in dB at which the level meter's frame f (of 28) begins to light: the inverse of the
        meter's mapping frame = round (27 * ((dB + 48) / 48)^1.1). */
    static float meterFrameLevelDb (int frame) noexcept;

    /** Height fraction of the level meter's bar (0 bottom, 1 top) at which a level in dB stands. */
    static float meterHeightFraction (float levelDb) noexcept;

    /** The segment colour of the level meter at a level: green, amber from -12 dB, red from -3 dB. */
    static juce::Colour meterColour (float levelDb) noexcept;

    static constexpr int meterFrames = 28;
    static constexpr int meterSegments = 27;

private:
    const ArtworkStyle& style;
};
