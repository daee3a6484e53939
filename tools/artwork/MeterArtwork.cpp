/*
 * Paints the meter strips: the level meter's bar and hold marker, one spectrum bar per EQ band,
 * and the drive gauge. In each strip, frame n lights everything below step n. The static mappings
 * tie the two meter strips to the level scale. `meterHeightFraction` is a power-1.1 curve over -48
 * ... 0 dB, and `meterFrameLevelDb` is its inverse per frame. `meterColour` turns a level into
 * green, amber or red. The panel's meter scales call the same functions, so their ticks line up
 * with the segments.
 */
#include "MeterArtwork.h"

#include "processor/ParameterTable.h"

#include <cmath>

namespace
{
using Area = juce::Rectangle<float>;

/** The segment rectangles of a column of 27 LEDs over the frame height, bottom segment first. */
Area segment (Area column, int index)
{
    // The pitch is the column height split into 27 equal steps, and index 0 is the bottom segment.
    // The 1.5 px trimmed off top and bottom leaves a 3 px gap between neighbours. For a 349 px
    // column the pitch is about 12.93 px and each segment is about 9.93 px tall.
    const auto pitch = column.getHeight() / static_cast<float> (MeterArtwork::meterSegments);
    const auto bottom = column.getBottom() - pitch * static_cast<float> (index);
    return { column.getX(), bottom - pitch + 1.5f, column.getWidth(), pitch - 3.0f };
}

juce::Colour bandColour (int band)
{
    // From teal at the lowest band through sky-blue to violet at the highest.
    const auto t = static_cast<float> (band - 1) / static_cast<float> (ParameterTable::numBands - 1);
    return juce::Colour::fromHSV (0.47f + 0.28f * t, 0.85f, 0.95f, 1.0f);
}
} // namespace

MeterArtwork::MeterArtwork (const ArtworkStyle& s) : style (s) {}

float MeterArtwork::meterFrameLevelDb (int frame) noexcept
{
    // Frame 0 gives -48 dB and frame 27 gives 0 dB. For frame 13: 13/27 ≈ 0.4815, raised to 1/1.1
    // ≈ 0.5146, so 48 * 0.5146 - 48 ≈ -23.3 dB.
    const auto fraction = static_cast<float> (frame) / static_cast<float> (meterSegments);
    return 48.0f * std::pow (fraction, 1.0f / 1.1f) - 48.0f;
}

float MeterArtwork::meterHeightFraction (float levelDb) noexcept
{
    // Levels below -48 dB clamp to 0 and levels above 0 dB clamp to 1. For -12 dB: p = 0.75 and
    // 0.75^1.1 ≈ 0.729 of the height.
    const auto p = juce::jlimit (0.0f, 1.0f, (levelDb + 48.0f) / 48.0f);
    return std::pow (p, 1.1f);
}

juce::Colour MeterArtwork::meterColour (float levelDb) noexcept
{
    // The comparisons are inclusive, so exactly -3 dB is red and exactly -12 dB is amber.
    if (levelDb >= -3.0f)
        return ArtworkStyle::meterRed;

    if (levelDb >= -12.0f)
        return ArtworkStyle::meterAmber;

    return ArtworkStyle::meterGreen;
}

juce::Image MeterArtwork::ioMeterBar() const
{
    return ArtworkStyle::strip (50, 349, meterFrames, [] (juce::Graphics& g, int frame, Area area) {
        // The 9 px side margins leave a 32 px column in the 50 px frame.
        const auto column = area.reduced (9.0f, 0.0f);

        for (int s = 0; s < meterSegments; ++s)
        {
            // Segment s spans the levels of frames s to s + 1; it takes the colour of its top.
            const auto colour = meterColour (meterFrameLevelDb (s + 1));
            const auto r = segment (column, s);

            // Frame 0 leaves every segment dark, and frame 27, the last of the 28, lights all of
            // them.
            if (s < frame)
            {
                juce::Path p;
                p.addRoundedRectangle (r, 2.0f);
                // The glow is painted before the body, so the gradient fill covers its centre and
                // only the halo shows.
                ArtworkStyle::glow (g, p, colour, 4.0f, 0.6f);
                g.setGradientFill (juce::ColourGradient (colour.brighter (0.35f), r.getX(), r.getY(), colour, r.getRight(), r.getBottom(), false));
                g.fillPath (p);
            }
            else
            {
                // Unlit segments keep their hue at a fifth of its brightness, so the colour zones
                // stay visible on an empty meter.
                g.setColour (colour.withMultipliedBrightness (0.2f).withAlpha (0.85f));
                g.fillRoundedRectangle (r, 2.0f);
            }
        }
    });
}

juce::Image MeterArtwork::ioMeterHold() const
{
    return ArtworkStyle::strip (50, 349, meterFrames, [] (juce::Graphics& g, int frame, Area area) {
        // The marker sits on the top edge of the last segment that frame lights.
        const auto column = area.reduced (6.0f, 0.0f);
        const auto pitch = column.getHeight() / static_cast<float> (meterSegments);
        // The clamp keeps the 4 px marker inside the frame at frame 0 (the very bottom) and at
        // frame 27 (the very top).
        const auto y = juce::jlimit (2.0f, column.getBottom() - 2.0f, column.getBottom() - pitch * static_cast<float> (frame));
        // The colour comes from the frame's own level, so frame 0, at -48 dB, gives a green
        // marker.
        const auto colour = meterColour (meterFrameLevelDb (frame)).brighter (0.5f);
        juce::Path marker;
        marker.addRoundedRectangle (Area (column.getX(), y - 2.0f, column.getWidth(), 4.0f), 2.0f);
        ArtworkStyle::glow (g, marker, colour, 4.0f, 1.0f);
        g.setColour (colour);
        g.fillPath (marker);
    });
}

juce::Image MeterArtwork::eqBar (int band) const
{
    const auto colour = bandColour (band);

    // Stretched from 77 pixels to the fader's width by the display, so only rectangles are drawn.
    return ArtworkStyle::strip (77, 349, meterFrames, [colour] (juce::Graphics& g, int frame, Area area) {
        // The 14 px margins leave a 49 px column; only straight rectangles are used, so stretching
        // does not distort rounded corners.
        const auto column = area.reduced (14.0f, 0.0f);

        for (int s = 0; s < meterSegments; ++s)
        {
            const auto r = segment (column, s);
            // Runs from 0 at the bottom segment to 1 at the top.
            const auto height = static_cast<float> (s) / static_cast<float> (meterSegments - 1);

            if (s < frame)
            {
                // Lit segments blend toward white by up to 45 % at the top, following the square
                // of the height, so only the upper part whitens noticeably.
                const auto c = colour.interpolatedWith (juce::Colours::white, 0.45f * height * height);
                g.setColour (c.withAlpha (0.25f));
                // A translucent rectangle 3 px wider and 1.5 px taller on each side acts as a
                // cheap halo behind the segment.
                g.fillRect (r.expanded (3.0f, 1.5f));
                g.setColour (c);
                g.fillRect (r);
            }
            else
            {
                g.setColour (colour.withAlpha (0.08f));
                g.fillRect (r);
            }
        }
    });
}

juce::Image MeterArtwork::driveIndicator() const
{
    // Frame 157 gives p = 1, so the readout runs from 0 to 100.
    constexpr int frames = 158;

    return ArtworkStyle::strip (111, 77, frames, [this] (juce::Graphics& g, int frame, Area area) {
        const auto p = static_cast<float> (frame) / static_cast<float> (frames - 1);
        const auto face = area.reduced (2.0f);
        ArtworkStyle::recessedArea (g, face, 8.0f, ArtworkStyle::screenDeep);

        const auto centre = juce::Point<float> (area.getCentreX(), 50.0f);
        const auto radius = 36.0f;
        // The gauge spans 4 radians, symmetric about straight up. Points use sin for x and -cos
        // for y, so the angle runs clockwise from the top.
        const auto start = -2.0f, end = 2.0f; // radians, 0 = up

        // Scale: a dim track, the lit sweep and eleven ticks.
        g.setColour (ArtworkStyle::legendFaint.withAlpha (0.6f));
        g.strokePath (ArtworkStyle::arc (centre, radius, start, end), juce::PathStrokeType (3.0f));

        const auto angle = start + (end - start) * p;

        // The lit sweep is skipped at frame 0, where it would have zero length.
        if (p > 0.0f)
        {
            const auto sweep = ArtworkStyle::arc (centre, radius, start, angle);
            ArtworkStyle::glow (g, sweep, ArtworkStyle::warm, 4.0f, 0.8f);
            g.setColour (ArtworkStyle::warm);
            g.strokePath (sweep, juce::PathStrokeType (3.0f));
        }

        // Eleven ticks 0.4 rad apart. Ticks 0, 5 and 10 reach 9 px in from the arc, and the others
        // reach 6 px.
        for (int t = 0; t <= 10; ++t)
        {
            const auto a = start + (end - start) * static_cast<float> (t) / 10.0f;
            const auto inner = t % 5 == 0 ? radius - 9.0f : radius - 6.0f;
            g.setColour (ArtworkStyle::legendDim);
            g.drawLine (centre.x + inner * std::sin (a), centre.y - inner * std::cos (a),
                        centre.x + (radius - 3.0f) * std::sin (a), centre.y - (radius - 3.0f) * std::cos (a), 1.5f);
        }

        // Needle and hub.
        g.setColour (ArtworkStyle::legend);
        g.drawLine (centre.x + 6.0f * std::sin (angle), centre.y - 6.0f * std::cos (angle),
                    centre.x + (radius - 6.0f) * std::sin (angle), centre.y - (radius - 6.0f) * std::cos (angle), 2.5f);
        g.setColour (juce::Colour (0xff2b2f35));
        g.fillEllipse (Area (10.0f, 10.0f).withCentre (centre));

        // The readout is p as a rounded percentage, so frame 79 gives 79/157 ≈ 0.503 and shows
        // "50".
        style.legendText (g, juce::String (juce::roundToInt (p * 100.0f)), Area (centre.x - 22.0f, 55.0f, 44.0f, 17.0f), 15.0f,
                          ArtworkStyle::warm.brighter (0.2f));
    });
}
