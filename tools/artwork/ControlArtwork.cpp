/*
 * Draws every control of the artwork as images: each public method passes ArtworkStyle::strip a
 * frame size, a frame count and a lambda that draws one frame, or passes ArtworkStyle::picture a
 * single-image painter. A frame index stands for an on/off state, a selected cell, a step number
 * or a value proportion. The helpers in the anonymous namespace draw icons, knobs and faders.
 * Frame indices become proportions through proportionOf, and proportions become angles or heights
 * through knobAngle and gainCapCentreY, which both clamp to 0..1. Legend text goes through the
 * style object given at construction.
 */
#include "ControlArtwork.h"

#include "controls/ControlImages.h"
#include "controls/LayoutTables.h"
#include "processor/BandGainLaw.h"

#include <array>
#include <cmath>

namespace
{
using Area = juce::Rectangle<float>;
using Icon = std::function<void (juce::Graphics&, Area, juce::Colour)>;

// Angles run clockwise from twelve o'clock because x uses sin and y subtracts cos on a y-down
// screen. Angle 0 gives (centre.x, centre.y - radius), straight up; angle pi/2 gives (centre.x +
// radius, centre.y).
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// The first frame maps to 0 and the last to 1. With 181 frames, frame 90 gives 90 / 180 = 0.5. A
// one-frame strip returns 0 rather than dividing by zero.
float proportionOf (int frame, int frameCount)
{
    return frameCount > 1 ? static_cast<float> (frame) / static_cast<float> (frameCount - 1) : 0.0f;
}

// Curved joints and rounded end caps keep polyline icons and pointer lines smooth at their corners
// and ends.
juce::PathStrokeType roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// The ring radius is 36% of the area's shorter side. The arc leaves a 0.75-radian gap on each side
// of twelve o'clock. The stem runs from above the ring down to 0.2 r above the centre, through
// that gap.
void powerIcon (juce::Graphics& g, Area area, juce::Colour colour)
{
    const auto c = area.getCentre();
    const auto r = juce::jmin (area.getWidth(), area.getHeight()) * 0.36f;
    juce::Path p;
    p.addCentredArc (c.x, c.y, r, r, 0.0f, 0.75f, juce::MathConstants<float>::twoPi - 0.75f, true);
    p.startNewSubPath (c.x, c.y - r * 1.25f);
    p.lineTo (c.x, c.y - r * 0.2f);
    g.setColour (colour);
    g.strokePath (p, roundStroke (r * 0.22f));
}

void flipIcon (juce::Graphics& g, Area area, juce::Colour colour)
{
    // A bell curve above the line mirrored into a dip below it.
    const auto w = area.getWidth() * 0.8f;
    const auto x0 = area.getCentreX() - w * 0.5f;
    const auto mid = area.getCentreY();
    const auto h = area.getHeight() * 0.3f;
    juce::Path boost, cut;

    // 41 samples from t = 0 to t = 1 inclusive. At t = 0.5 the bell is 1. At the ends it is
    // exp(-6.25), about 0.002, so both curves start and finish almost on their baselines, 4 px
    // either side of the middle.
    for (int i = 0; i <= 40; ++i)
    {
        const auto t = static_cast<float> (i) / 40.0f;
        const auto x = x0 + t * w;
        const auto bell = std::exp (-std::pow ((t - 0.5f) * 5.0f, 2.0f));
        const auto yUp = mid - 4.0f - h * bell;
        const auto yDown = mid + 4.0f + h * bell;

        if (i == 0)
        {
            boost.startNewSubPath (x, yUp);
            cut.startNewSubPath (x, yDown);
        }
        else
        {
            boost.lineTo (x, yUp);
            cut.lineTo (x, yDown);
        }
    }

    g.setColour (colour);
    g.strokePath (boost, roundStroke (4.0f));
    // The mirrored dip is drawn fainter and thinner than the bell, so the bell reads as the main
    // shape.
    g.setColour (colour.withMultipliedAlpha (0.55f));
    g.strokePath (cut, juce::PathStrokeType (3.0f));

    juce::Path arrows;
    const auto ax = x0 + w + 2.0f;
    // The arrow sits just right of the curves and points upward, from the dip's depth to 6 px
    // above the bell's peak.
    arrows.addArrow ({ ax, mid + h, ax, mid - h - 6.0f }, 3.0f, 10.0f, 9.0f);
    g.setColour (colour);
    g.fillPath (arrows);
}

void eqIcon (juce::Graphics& g, Area area, juce::Colour colour)
{
    // Three little faders.
    const auto w = area.getWidth() * 0.7f;
    const auto x0 = area.getCentreX() - w * 0.5f;
    // Cap positions as a fraction of each track's travel, measured from the bottom. The tracks are
    // inset 15% of the area's height at the top and bottom.
    const float heights[] = { 0.3f, 0.75f, 0.5f };

    for (int i = 0; i < 3; ++i)
    {
        const auto x = x0 + w * (static_cast<float> (i) + 0.5f) / 3.0f;
        const auto top = area.getY() + area.getHeight() * 0.15f;
        const auto bottom = area.getBottom() - area.getHeight() * 0.15f;
        g.setColour (colour.withMultipliedAlpha (0.45f));
        g.fillRoundedRectangle (x - 2.0f, top, 4.0f, bottom - top, 2.0f);
        const auto capY = bottom - heights[i] * (bottom - top);
        g.setColour (colour);
        g.fillRoundedRectangle (x - 9.0f, capY - 5.0f, 18.0f, 10.0f, 3.0f);
    }
}

void driveIcon (juce::Graphics& g, Area area, juce::Colour colour)
{
    // A sine driven into soft clipping.
    const auto w = area.getWidth() * 0.8f;
    const auto x0 = area.getCentreX() - w * 0.5f;
    const auto mid = area.getCentreY();
    const auto h = area.getHeight() * 0.32f;
    juce::Path wave;

    for (int i = 0; i <= 60; ++i)
    {
        const auto t = static_cast<float> (i) / 60.0f;
        // Dividing by tanh(3) scales the flattened peaks back to exactly h. One full sine cycle
        // spans the width.
        const auto y = mid - h * std::tanh (3.0f * std::sin (t * juce::MathConstants<float>::twoPi)) / std::tanh (3.0f);

        if (i == 0)
            wave.startNewSubPath (x0 + t * w, y);
        else
            wave.lineTo (x0 + t * w, y);
    }

    g.setColour (colour);
    g.strokePath (wave, roundStroke (4.0f));
}

void chainIcon (juce::Graphics& g, Area area, juce::Colour colour, bool joined)
{
    const auto c = area.getCentre();
    const auto linkW = area.getWidth() * 0.36f;
    const auto linkH = area.getHeight() * 0.42f;
    // The two link centres lie linkW - overlap apart. When joined, that is 0.7 linkW, so the links
    // overlap by 30% of a link. When apart, it is 1.15 linkW, leaving a 15% gap. A corner radius
    // of half the height makes each link a pill.
    const auto overlap = joined ? linkW * 0.3f : -linkW * 0.15f;
    const auto left = Area (linkW, linkH).withCentre ({ c.x - linkW * 0.5f + overlap * 0.5f, c.y });
    const auto right = Area (linkW, linkH).withCentre ({ c.x + linkW * 0.5f - overlap * 0.5f, c.y });
    g.setColour (colour);
    g.drawRoundedRectangle (left, linkH * 0.5f, 2.6f);
    g.drawRoundedRectangle (right, linkH * 0.5f, 2.6f);
}

void knobTicks (juce::Graphics& g, juce::Point<float> centre, float inner, float outer, int count, juce::Colour colour, float width)
{
    g.setColour (colour);

    for (int i = 0; i < count; ++i)
    {
        // The divisor count - 1 places the first and last ticks exactly at the start and end
        // angles. With the 11 ticks drawKnob asks for, index 5 sits at proportion 0.5.
        const auto a = ControlArtwork::knobAngle (static_cast<float> (i) / static_cast<float> (count - 1));
        // The first, last and middle ticks (index count / 2) reach inward by half the tick length,
        // so the ends and centre of the range stand out.
        const auto extra = (i == 0 || i == count - 1 || i == count / 2) ? (outer - inner) * 0.5f : 0.0f;
        juce::Path tick;
        tick.startNewSubPath (onCircle (centre, inner - extra, a));
        tick.lineTo (onCircle (centre, outer, a));
        g.strokePath (tick, roundStroke (width));
    }
}

/** The proportions of a knob, in pixels. */
struct KnobGeometry
{
    // Radii and stroke widths in pixels from the knob centre. pointerInner and pointerOuter bound
    // the pointer line, and glowRadius sizes the value arc's glow.
    float arcRadius, arcWidth, skirtRadius, capRadius, pointerInner, pointerOuter, pointerWidth, glowRadius;
    bool ticks;
};

// In the 167 px main-knob frame, the tick ring reaches arcRadius + 11 = 81 px, inside the 83.5 px
// half-width. The trim knob draws no ticks, because its frame is only 39 px high.
constexpr KnobGeometry mainKnobGeometry { 70.0f, 5.5f, 58.0f, 46.0f, 16.0f, 42.0f, 5.0f, 7.0f, true };
constexpr KnobGeometry trimKnobGeometry { 16.5f, 3.0f, 13.5f, 11.0f, 3.0f, 10.5f, 2.6f, 3.0f, false };

/** A knob: tick ring, value arc on a dark track, a skirt, a cap and a light pointer line. */
void drawKnob (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& k, float proportion)
{
    // Layers go ticks, track, value arc, end marker, skirt, cap, pointer, so later ones cover
    // earlier ones. The skirt radius stays below the arc radius so the arc ring stays visible.
    const auto angle = ControlArtwork::knobAngle (proportion);

    if (k.ticks)
        knobTicks (g, c, k.arcRadius + 6.0f, k.arcRadius + 11.0f, 11, ArtworkStyle::legendFaint, 2.0f);

    g.setColour (juce::Colour (0xff0a0c0e));
    // The dark track is stroked 2 px wider than the value arc, leaving a dark border round the lit
    // part.
    g.strokePath (ArtworkStyle::arc (c, k.arcRadius, ControlArtwork::knobStartAngle, ControlArtwork::knobEndAngle), roundStroke (k.arcWidth + 2.0f));

    // Near the minimum the value arc would have almost no length, so it is skipped and only the
    // end marker shows.
    if (angle > ControlArtwork::knobStartAngle + 0.001f)
    {
        const auto valueArc = ArtworkStyle::arc (c, k.arcRadius, ControlArtwork::knobStartAngle, angle);
        ArtworkStyle::glow (g, valueArc, ArtworkStyle::accent, k.glowRadius, 0.7f);
        g.setColour (ArtworkStyle::accent);
        g.strokePath (valueArc, roundStroke (k.arcWidth));
    }

    // End-of-arc marker, so the value reads even at the minimum.
    g.setColour (ArtworkStyle::accent.brighter (0.3f));
    g.fillEllipse (Area (k.arcWidth * 1.3f, k.arcWidth * 1.3f).withCentre (onCircle (c, k.arcRadius, angle)));

    // Skirt and cap.
    const auto skirt = Area (k.skirtRadius * 2.0f, k.skirtRadius * 2.0f).withCentre (c);
    // The drop shadow grows the skirt by 5% of its radius and shifts it down by the same amount.
    // For the main knob that is 2.9 px.
    const auto shadow = k.skirtRadius * 0.05f;
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (skirt.expanded (shadow).translated (0.0f, shadow));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3f46), c.x, skirt.getY(), juce::Colour (0xff15171a), c.x, skirt.getBottom(), false));
    g.fillEllipse (skirt);
    g.setColour (juce::Colours::black);
    g.drawEllipse (skirt, 1.2f);

    const auto cap = Area (k.capRadius * 2.0f, k.capRadius * 2.0f).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a6068), c.x - k.capRadius * 0.45f, cap.getY(), juce::Colour (0xff25282d),
                                             c.x + k.capRadius * 0.45f, cap.getBottom(), false));
    g.fillEllipse (cap);
    // A white highlight fades out from the top of the cap to its centre, lighting only the upper
    // half.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.18f), c.x, cap.getY(), juce::Colours::white.withAlpha (0.0f), c.x, c.y, false);
    g.setGradientFill (sheen);
    g.fillEllipse (cap.reduced (k.capRadius * 0.06f));
    g.setColour (juce::Colours::black.withAlpha (0.9f));
    g.drawEllipse (cap, 1.2f);

    // Pointer.
    juce::Path pointer;
    pointer.startNewSubPath (onCircle (c, k.pointerInner, angle));
    pointer.lineTo (onCircle (c, k.pointerOuter, angle));
    // A wider, half-black stroke under the light pointer gives it a dark outline on both the cap
    // and the skirt.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (pointer, roundStroke (k.pointerWidth * 1.5f));
    g.setColour (ArtworkStyle::legend);
    g.strokePath (pointer, roundStroke (k.pointerWidth));
}

/** Where a fader's five scale ticks stand on its travel (0 bottom, 1 top). */
using TickProportions = std::array<float, 5>;

/** The drive faders are linear: ticks at 0, 25, 50, 75 and 100 %. */
constexpr TickProportions evenTicks { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

/** The band gain faders' ticks stand where the fader law puts the marked gains. */
TickProportions bandGainTicks()
{
    // The loop reads BandGainLaw::markDb from its fifth entry back to its first. ticks[0], the
    // bottom of travel, gets markDb[4], and ticks[4] gets markDb[0]. The loop touches indices 0 to
    // 4 only.
    TickProportions ticks {};

    for (size_t i = 0; i < ticks.size(); ++i)
        ticks[i] = BandGainLaw::proportionOf (BandGainLaw::markDb[ticks.size() - 1 - i]);

    return ticks;
}

/** A vertical fader frame: slot, scale ticks, value line and cap. */
void drawFader (juce::Graphics& g, Area area, float proportion, bool bipolar, juce::Colour valueColour, float capWidth,
                const ArtworkStyle& style, bool numbers, const TickProportions& ticks)
{
    // All positions come from gainCapCentreY, not from the area's height, so every fader strip
    // shares the same travel. That travel runs from y 322 at proportion 0 to y 40 at proportion 1.
    const auto cx = area.getCentreX();
    const auto topY = ControlArtwork::gainCapCentreY (1.0f);
    const auto bottomY = ControlArtwork::gainCapCentreY (0.0f);
    const auto capY = ControlArtwork::gainCapCentreY (proportion);

    // Scale ticks: five marks, the centre one longer on a bipolar fader.
    for (int i = 0; i <= 4; ++i)
    {
        const auto y = ControlArtwork::gainCapCentreY (ticks[(size_t) i]);
        // A bipolar fader marks its centre tick as major. A unipolar one marks its two ends.
        const auto major = bipolar ? i == 2 : (i == 0 || i == 4);
        const auto len = major ? 11.0f : 6.0f;
        g.setColour (major ? ArtworkStyle::legendDim : ArtworkStyle::legendFaint);
        g.fillRect (Area (cx - capWidth * 0.5f - 3.0f - len, y - 1.0f, len, 2.0f));

        // Without numbers, the right side mirrors the left ticks. With numbers, only even ticks
        // get a label, i * 25, which gives 0, 50 and 100.
        if (! numbers)
            g.fillRect (Area (cx + capWidth * 0.5f + 3.0f, y - 1.0f, len, 2.0f));
        else if (i % 2 == 0)
            style.legendText (g, juce::String (i * 25), Area (cx + capWidth * 0.5f + 2.0f, y - 8.0f, area.getRight() - cx - capWidth * 0.5f - 2.0f, 16.0f),
                              12.0f, ArtworkStyle::legendFaint, juce::Justification::centredLeft, false);
    }

    // The slot extends 12 px past both ends of the travel, so the cap at either end still sits
    // over it.
    const auto slot = Area (cx - 4.0f, topY - 12.0f, 8.0f, bottomY - topY + 24.0f);
    ArtworkStyle::recessedArea (g, slot, 4.0f, juce::Colour (0xff050607));

    // Value line inside the slot, from the rest position to the cap.
    const auto restY = bipolar ? (topY + bottomY) * 0.5f : bottomY;
    const auto valueTop = juce::jmin (restY, capY);
    const auto valueHeight = std::abs (restY - capY);

    if (valueHeight > 0.5f)
    {
        juce::Path line;
        line.addRoundedRectangle (cx - 2.0f, valueTop, 4.0f, valueHeight, 2.0f);
        ArtworkStyle::glow (g, line, valueColour, 5.0f, 0.8f);
        g.setColour (valueColour);
        g.fillPath (line);
    }

    // The cap, with grip grooves and a light index line.
    const auto cap = Area (capWidth, 26.0f).withCentre ({ cx, capY });
    ArtworkStyle::raisedCap (g, cap, 4.0f, juce::Colour (0xff606770), juce::Colour (0xff2b2f35));

    // Four grooves, at ±4.5 and ±9 px from the cap centre. Offset 0 is skipped because the index
    // line goes there.
    for (int i = -2; i <= 2; ++i)
    {
        if (i == 0)
            continue;

        const auto y = capY + static_cast<float> (i) * 4.5f;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (Area (cap.getX() + 5.0f, y, cap.getWidth() - 10.0f, 1.2f));
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillRect (Area (cap.getX() + 5.0f, y + 1.2f, cap.getWidth() - 10.0f, 1.0f));
    }

    g.setColour (ArtworkStyle::legend);
    g.fillRect (Area (cap.getX() + 3.0f, capY - 1.5f, cap.getWidth() - 6.0f, 3.0f));
}
} // namespace

ControlArtwork::ControlArtwork (const ArtworkStyle& s) : style (s) {}

float ControlArtwork::knobAngle (float proportion) noexcept
{
    // The proportion is clamped before interpolating. Proportion 0.5 lands exactly halfway between
    // knobStartAngle and knobEndAngle.
    return knobStartAngle + (knobEndAngle - knobStartAngle) * juce::jlimit (0.0f, 1.0f, proportion);
}

float ControlArtwork::gainCapCentreY (float proportion) noexcept
{
    // A linear map with y pointing down. Proportion 0 gives y 322, 1 gives 40, and 0.5 gives 322 -
    // 141 = 181. Out-of-range input is clamped to those ends.
    return 322.0f - 282.0f * juce::jlimit (0.0f, 1.0f, proportion);
}

float ControlArtwork::driveCapCentreY (float proportion) noexcept
{
    // drawFader places the drive fader's ticks and cap with gainCapCentreY. For the artwork to
    // agree, this must return the same heights.
    return gainCapCentreY (proportion);
}

//==============================================================================
juce::Rectangle<float> ControlArtwork::bigCapBounds (juce::Rectangle<float> frameArea)
{
    // The cap rectangle is designed for a 184 x 198 frame and scaled to the given area. At that
    // size, sx = sy = 1, so the cap is 152 x 168 at (16, 14), leaving 16 px each side and 14 px
    // above. bigButtonFace and pressedOverlay both use it, so the overlay falls exactly on the
    // cap.
    const auto sx = frameArea.getWidth() / 184.0f;
    const auto sy = frameArea.getHeight() / 198.0f;
    return { frameArea.getX() + 16.0f * sx, frameArea.getY() + 14.0f * sy, 152.0f * sx, 168.0f * sy };
}

void ControlArtwork::bigButtonFace (juce::Graphics& g, juce::Rectangle<float> frameArea, const juce::String& legendText, bool lit,
                                    juce::Colour lampColour, const Icon& icon) const
{
    // The drawing is layered from back to front: a recessed well inset 6 px, the raised cap, the
    // lamp bar, the icon and then the legend.
    ArtworkStyle::recessedArea (g, frameArea.reduced (6.0f), 18.0f);
    const auto cap = bigCapBounds (frameArea);
    ArtworkStyle::raisedCap (g, cap, 13.0f);

    // Lamp bar along the top of the cap.
    const auto lamp = Area (cap.getX() + 26.0f, cap.getY() + 16.0f, cap.getWidth() - 52.0f, 9.0f);
    juce::Path lampPath;
    lampPath.addRoundedRectangle (lamp, 4.5f);

    // Lit, the lamp glows and shades from a brighter top to the plain lamp colour. Unlit, it keeps
    // a dark, desaturated trace of the same colour, so the off state still hints at its hue.
    if (lit)
    {
        ArtworkStyle::glow (g, lampPath, lampColour, 12.0f, 1.2f);
        g.setGradientFill (juce::ColourGradient (lampColour.brighter (0.7f), lamp.getCentreX(), lamp.getY(), lampColour, lamp.getCentreX(), lamp.getBottom(), false));
    }
    else
    {
        g.setColour (lampColour.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.5f));
    }

    g.fillPath (lampPath);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (lampPath, juce::PathStrokeType (1.0f));

    const auto iconColour = lit ? ArtworkStyle::legend : ArtworkStyle::legendDim;
    const auto iconArea = Area (cap.getX() + 36.0f, cap.getY() + 42.0f, cap.getWidth() - 72.0f, 70.0f);

    // The icon is optional: an empty function skips it. When lit, its colour blends the lamp
    // colour 35% toward the legend colour.
    if (icon)
        icon (g, iconArea, lit ? lampColour.interpolatedWith (ArtworkStyle::legend, 0.35f) : ArtworkStyle::legendDim);

    style.legendText (g, legendText, Area (cap.getX() + 8.0f, cap.getBottom() - 50.0f, cap.getWidth() - 16.0f, 34.0f), 25.0f, iconColour);
}

juce::Image ControlArtwork::powerButton() const
{
    // Two frames: frame 0 is off and frame 1 is lit.
    return ArtworkStyle::strip (184, 198, 2, [this] (juce::Graphics& g, int frame, Area area) { bigButtonFace (g, area, "POWER", frame == 1, ArtworkStyle::accent, powerIcon); });
}

juce::Image ControlArtwork::flipEqButton() const
{
    return ArtworkStyle::strip (184, 198, 2, [this] (juce::Graphics& g, int frame, Area area) { bigButtonFace (g, area, "FLIP EQ", frame == 1, ArtworkStyle::warm, flipIcon); });
}

juce::Image ControlArtwork::panelSwitchHalf (bool upper) const
{
    // One method serves both halves of the panel switch. The upper half is the EQ face in the
    // accent colour, and the lower half is the DRIVE face in the warm colour. Each half is a
    // two-frame strip.
    return ArtworkStyle::strip (184, 198, 2, [this, upper] (juce::Graphics& g, int frame, Area area) {
        if (upper)
            bigButtonFace (g, area, "EQ", frame == 1, ArtworkStyle::accent, eqIcon);
        else
            bigButtonFace (g, area, "DRIVE", frame == 1, ArtworkStyle::warm, driveIcon);
    });
}

juce::Image ControlArtwork::pressedOverlay() const
{
    // A single image that darkens only the cap region: a flat 32% black, then a top shadow fading
    // out over 26 px, then a dark inner rim. Laid over a 184 x 198 button frame, it matches the
    // cap because it uses bigCapBounds too.
    return ArtworkStyle::picture (184, 198, [] (juce::Graphics& g, Area area) {
        const auto cap = bigCapBounds (area);
        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.fillRoundedRectangle (cap, 13.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), cap.getX(), cap.getY(),
                                                 juce::Colours::transparentBlack, cap.getX(), cap.getY() + 26.0f, false));
        g.fillRoundedRectangle (cap, 13.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (cap.reduced (1.0f), 12.0f, 2.0f);
    });
}

juce::Image ControlArtwork::stepSelector (int steps) const
{
    // One frame per step, all drawn lit. The icon slot is replaced by a recessed window showing
    // frame + 1, so frame 0 reads 1.
    return ArtworkStyle::strip (184, 198, steps, [this] (juce::Graphics& g, int frame, Area area) {
        bigButtonFace (g, area, "STEP", true, ArtworkStyle::accent,
                       [this, frame] (juce::Graphics& gg, Area iconArea, juce::Colour colour) {
                           ArtworkStyle::recessedArea (gg, iconArea.reduced (8.0f, 6.0f), 6.0f, ArtworkStyle::screenDeep);
                           style.legendText (gg, juce::String (frame + 1), iconArea.reduced (8.0f, 6.0f), 44.0f, colour);
                       });
    });
}

//==============================================================================
void ControlArtwork::smallButtonFace (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour litColour) const
{
    // The corner radius is 22% of the height, capped at 6 px. A 38 px button gets min(6, 8.36) =
    // 6. The 17 px meter-mode button gets 3.74.
    const auto corner = juce::jmin (6.0f, area.getHeight() * 0.22f);
    ArtworkStyle::recessedArea (g, area.reduced (1.0f), corner + 1.0f);
    const auto cap = area.reduced (3.0f);

    if (lit)
    {
        // Lit, the cap's top and bottom colours are pulled 38% and 22% toward the lit colour, and
        // a rim of that colour is added.
        ArtworkStyle::raisedCap (g, cap, corner, ArtworkStyle::capTop.interpolatedWith (litColour, 0.38f),
                                 ArtworkStyle::capBottom.interpolatedWith (litColour, 0.22f));
        g.setColour (litColour.withAlpha (0.9f));
        g.drawRoundedRectangle (cap.reduced (0.5f), corner, 1.5f);
    }
    else
    {
        ArtworkStyle::raisedCap (g, cap, corner);
    }
}

juce::Image ControlArtwork::legendButton (int width, int height, juce::Colour litColour, const juce::String& unlitLegend,
                                          const juce::String& litLegend, juce::Point<float> inset, float textHeight) const
{
    // Frame 0 shows the unlit legend in the dim colour on a plain cap. Frame 1 shows the lit
    // legend in white on a tinted cap. The lambda captures the legends and sizes by value.
    return ArtworkStyle::strip (width, height, 2,
                                [this, litColour, unlitLegend, litLegend, inset, textHeight] (juce::Graphics& g, int frame, Area area) {
                                    const auto lit = frame == 1;
                                    smallButtonFace (g, area, lit, litColour);
                                    style.legendText (g, lit ? litLegend : unlitLegend, area.reduced (inset.x, inset.y), textHeight,
                                                      lit ? juce::Colours::white : ArtworkStyle::legendDim);
                                });
}

juce::Image ControlArtwork::bypassButton() const
{
    // The same legend serves both states, so only the face and text colour change when lit.
    return legendButton (60, 38, ArtworkStyle::alert, "BYPASS", "BYPASS", { 5.0f, 4.0f }, 15.0f);
}

juce::Image ControlArtwork::phaseButton() const
{
    return legendButton (58, 38, ArtworkStyle::warm, juce::String::fromUTF8 ("\xc3\x98"), juce::String::fromUTF8 ("\xc3\x98"), { 4.0f, 4.0f }, 22.0f);
}

juce::Image ControlArtwork::abCompareButton() const
{
    // The face itself is never lit. The frame index picks which half is highlighted: frame 0
    // lights A and frame 1 lights B.
    return ArtworkStyle::strip (96, 38, 2, [this] (juce::Graphics& g, int frame, Area area) {
        smallButtonFace (g, area, false, ArtworkStyle::accent);
        const auto inner = area.reduced (5.0f);
        const auto halves = std::array<Area, 2> { inner.withWidth (inner.getWidth() * 0.5f),
                                                  inner.withTrimmedLeft (inner.getWidth() * 0.5f) };

        for (int i = 0; i < 2; ++i)
        {
            const auto lit = i == frame;
            const auto half = halves[static_cast<size_t> (i)].reduced (2.0f, 1.0f);

            if (lit)
            {
                g.setColour (ArtworkStyle::accent.withAlpha (0.35f));
                g.fillRoundedRectangle (half, 3.0f);
                g.setColour (ArtworkStyle::accent);
                g.drawRoundedRectangle (half, 3.0f, 1.5f);
            }

            style.legendText (g, i == 0 ? "A" : "B", half, 20.0f, lit ? juce::Colours::white : ArtworkStyle::legendFaint);
        }
    });
}

juce::Image ControlArtwork::abCopyButton() const
{
    return ArtworkStyle::strip (64, 38, 4, [this] (juce::Graphics& g, int frame, Area area) {
        // Frames 0 and 1 carry the A-first legend, and frames 2 and 3 the B-first one. Odd frames
        // are lit.
        const auto lit = frame % 2 == 1;
        // The literal is split so the hex escape ends before the next letter. A and B are hex
        // digits and would otherwise be read as part of the escape.
        const auto text = frame < 2 ? juce::String::fromUTF8 ("A\xe2\x86\x92"
                                                              "B")
                                    : juce::String::fromUTF8 ("B\xe2\x86\x92"
                                                              "A");
        smallButtonFace (g, area, lit, ArtworkStyle::accent);
        style.legendText (g, text, area.reduced (5.0f, 4.0f), 16.0f, lit ? juce::Colours::white : ArtworkStyle::legendDim);
    });
}

juce::Image ControlArtwork::menuButton() const
{
    return ArtworkStyle::strip (62, 38, 2, [this] (juce::Graphics& g, int frame, Area area) {
        const auto lit = frame == 1;
        smallButtonFace (g, area, lit, ArtworkStyle::accent);
        g.setColour (lit ? juce::Colours::white : ArtworkStyle::legendDim);

        // Three bars 7 px apart, centred on the button.
        for (int i = -1; i <= 1; ++i)
            g.fillRoundedRectangle (Area (24.0f, 3.0f).withCentre (area.getCentre().translated (0.0f, 7.0f * static_cast<float> (i))), 1.5f);
    });
}

juce::Image ControlArtwork::spareMomentaryButton() const
{
    return ArtworkStyle::strip (62, 38, 2, [this] (juce::Graphics& g, int frame, Area area) {
        smallButtonFace (g, area, frame == 1, ArtworkStyle::accent);
        ArtworkStyle::led (g, area.getCentre(), 4.0f, ArtworkStyle::accent, frame == 1);
    });
}

juce::Image ControlArtwork::presetArrow (bool next) const
{
    return ArtworkStyle::strip (22, 38, 2, [next] (juce::Graphics& g, int frame, Area area) {
        const auto lit = frame == 1;
        const auto c = area.getCentre();
        juce::Path arrow;
        // d mirrors the triangle: the next arrow points right and the previous arrow points left.
        const auto d = next ? 1.0f : -1.0f;
        arrow.addTriangle (c.x - 5.0f * d, c.y - 8.0f, c.x - 5.0f * d, c.y + 8.0f, c.x + 6.0f * d, c.y);

        if (lit)
            ArtworkStyle::glow (g, arrow, ArtworkStyle::accent, 5.0f, 1.0f);

        g.setColour (lit ? ArtworkStyle::accent.brighter (0.4f) : ArtworkStyle::legendDim);
        g.fillPath (arrow);
    });
}

juce::Image ControlArtwork::saveSizeButton() const
{
    return legendButton (50, 24, ArtworkStyle::accent, "SIZE", "SIZE", { 4.0f, 2.0f }, 11.0f);
}

juce::Image ControlArtwork::meterModeButton() const
{
    return legendButton (50, 17, ArtworkStyle::warm, "RMS", "PEAK", { 3.0f, 1.0f }, 11.0f);
}

juce::Image ControlArtwork::soloButton() const
{
    return legendButton (40, 40, ArtworkStyle::warm, "S", "S", { 4.0f, 4.0f }, 20.0f);
}

juce::Image ControlArtwork::activeButton() const
{
    // Layers go dark well, lamp ring, cap and power icon. Only the lit frame glows, and the unlit
    // ring keeps a darkened accent colour.
    return ArtworkStyle::strip (65, 65, 2, [] (juce::Graphics& g, int frame, Area area) {
        const auto lit = frame == 1;
        const auto c = area.getCentre();
        const auto well = Area (56.0f, 56.0f).withCentre (c);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillEllipse (well);

        // Lamp ring.
        juce::Path ring;
        ring.addEllipse (Area (48.0f, 48.0f).withCentre (c));

        if (lit)
            ArtworkStyle::glow (g, ring, ArtworkStyle::accent, 6.0f, 1.2f);

        g.setColour (lit ? ArtworkStyle::accent : ArtworkStyle::accentDeep.withMultipliedBrightness (0.5f));
        g.strokePath (ring, juce::PathStrokeType (3.5f));

        const auto cap = Area (38.0f, 38.0f).withCentre (c);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff525860), c.x, cap.getY(), juce::Colour (0xff23262b), c.x, cap.getBottom(), false));
        g.fillEllipse (cap);
        g.setColour (juce::Colours::black);
        g.drawEllipse (cap, 1.2f);
        powerIcon (g, cap.reduced (8.0f), lit ? juce::Colours::white : ArtworkStyle::legendFaint);
    });
}

juce::Image ControlArtwork::linkButton() const
{
    return ArtworkStyle::strip (56, 42, 2, [this] (juce::Graphics& g, int frame, Area area) {
        const auto lit = frame == 1;
        smallButtonFace (g, area, lit, ArtworkStyle::accent);
        // The lit flag does two jobs: it whitens the chain and it makes the links overlap. Unlit
        // links stand apart.
        chainIcon (g, area.reduced (8.0f, 6.0f), lit ? juce::Colours::white : ArtworkStyle::legendFaint, lit);
    });
}

juce::Image ControlArtwork::tooltipSwitch() const
{
    return legendButton (50, 38, ArtworkStyle::accent, "?", "?", { 4.0f, 4.0f }, 22.0f);
}

//==============================================================================
juce::Image ControlArtwork::mainKnob() const
{
    // 181 frames, so each frame steps 1/180 of the sweep, and frame 90 is the middle angle.
    return ArtworkStyle::strip (167, 167, 181, [] (juce::Graphics& g, int frame, Area area) { drawKnob (g, area.getCentre(), mainKnobGeometry, proportionOf (frame, 181)); });
}

juce::Image ControlArtwork::trimKnob() const
{
    // The knob is drawn at the centre of the 150 x 39 frame, (75, 19.5). The two legends sit in 24
    // px boxes either side of it, at x 28 and x 98.
    return ArtworkStyle::strip (150, 39, 101, [this] (juce::Graphics& g, int frame, Area area) {
        style.legendText (g, juce::String::fromUTF8 ("\xe2\x88\x92"), Area (28.0f, 8.0f, 24.0f, 24.0f), 18.0f, ArtworkStyle::legendDim);
        style.legendText (g, "+", Area (98.0f, 8.0f, 24.0f, 24.0f), 18.0f, ArtworkStyle::legendDim);
        drawKnob (g, area.getCentre(), trimKnobGeometry, proportionOf (frame, 101));
    });
}

juce::Image ControlArtwork::qKnob() const
{
    // The track fills the left part; the knob's owner writes the value in the right part.
    constexpr auto layout = ControlImages::qKnob;
    // The track ends 2 px before LayoutTables::BandPanel::qKnobValueTextX, a fraction of the
    // width. The thumb runs from 3 px inside the track's left end to 3 px inside its right end.
    return ArtworkStyle::strip (layout.width, layout.frameHeight(), layout.frames, [] (juce::Graphics& g, int frame, Area area) {
        const auto p = proportionOf (frame, ControlImages::qKnob.frames);
        const auto trackRight = area.getWidth() * LayoutTables::BandPanel::qKnobValueTextX - 2.0f;
        const auto track = Area (5.0f, 12.0f, trackRight - 5.0f, 8.0f);
        ArtworkStyle::recessedArea (g, track, 4.0f, juce::Colour (0xff050607));
        const auto x = track.getX() + 3.0f + (track.getWidth() - 6.0f) * p;

        // The fill is drawn only once the thumb is more than 1 px past its start, so the first
        // frame shows an empty track.
        if (x > track.getX() + 4.0f)
        {
            juce::Path fill;
            fill.addRoundedRectangle (Area (track.getX() + 1.0f, 14.0f, x - track.getX() - 1.0f, 4.0f), 2.0f);
            ArtworkStyle::glow (g, fill, ArtworkStyle::accent, 3.0f, 0.8f);
            g.setColour (ArtworkStyle::accent);
            g.fillPath (fill);
        }

        const auto thumb = Area (7.0f, 22.0f).withCentre ({ x, 16.0f });
        ArtworkStyle::raisedCap (g, thumb, 2.5f, juce::Colour (0xff5e656e), juce::Colour (0xff2a2e34));
        g.setColour (ArtworkStyle::legend);
        g.fillRect (Area (2.0f, 14.0f).withCentre ({ x, 16.0f }));
    });
}

juce::Image ControlArtwork::graphTypeSelector() const
{
    return ArtworkStyle::strip (126, 42, 3, [this] (juce::Graphics& g, int frame, Area area) {
        ArtworkStyle::recessedArea (g, area.reduced (1.0f), 7.0f);

        for (int i = 0; i < 3; ++i)
        {
            const auto lit = i == frame;
            // Three cells 39.33 px wide starting at x 4. 3 × 39.33 is about 118, so they end near
            // x 122 and leave a 4 px margin in the 126 px frame. The frame index picks the lit
            // cell.
            const auto cell = Area (area.getX() + 4.0f + 39.33f * static_cast<float> (i), 4.0f, 39.33f, 34.0f).reduced (1.5f, 0.0f);

            if (lit)
                smallButtonFace (g, cell, true, ArtworkStyle::accent);

            const auto colour = lit ? juce::Colours::white : ArtworkStyle::legendFaint;
            const auto icon = cell.reduced (9.0f, 8.0f);

            if (i == 0)
            {
                g.setColour (colour);
                const float h[] = { 0.45f, 0.9f, 0.65f, 0.3f };

                for (int b = 0; b < 4; ++b)
                    g.fillRect (Area (icon.getX() + static_cast<float> (b) * icon.getWidth() / 4.0f + 1.0f, icon.getBottom() - h[b] * icon.getHeight(),
                                      icon.getWidth() / 4.0f - 2.0f, h[b] * icon.getHeight()));
            }
            else if (i == 1)
            {
                juce::Path curve;

                for (int s = 0; s <= 24; ++s)
                {
                    const auto t = static_cast<float> (s) / 24.0f;
                    // The curve rises to a peak at 40% of the width and dips lower near 85%. y
                    // grows downward, so the subtracted term lifts the line and the added term
                    // lowers it.
                    const auto y = icon.getCentreY() - icon.getHeight() * 0.45f * std::exp (-std::pow ((t - 0.4f) * 4.0f, 2.0f))
                                   + icon.getHeight() * 0.25f * std::exp (-std::pow ((t - 0.85f) * 6.0f, 2.0f));
                    const auto x = icon.getX() + t * icon.getWidth();

                    if (s == 0)
                        curve.startNewSubPath (x, y);
                    else
                        curve.lineTo (x, y);
                }

                g.setColour (colour);
                g.strokePath (curve, roundStroke (2.5f));
            }
            else
            {
                // Two little faders.
                for (int f = 0; f < 2; ++f)
                {
                    const auto x = icon.getX() + icon.getWidth() * (0.3f + 0.4f * static_cast<float> (f));
                    g.setColour (colour.withMultipliedAlpha (0.5f));
                    g.fillRect (Area (x - 1.0f, icon.getY(), 2.0f, icon.getHeight()));
                    g.setColour (colour);
                    g.fillRoundedRectangle (Area (9.0f, 5.0f).withCentre ({ x, icon.getY() + icon.getHeight() * (f == 0 ? 0.65f : 0.3f) }), 1.5f);
                }
            }
        }
    });
}

juce::Image ControlArtwork::bandGainSlider() const
{
    constexpr auto layout = ControlImages::bandGainSlider;
    // Bipolar in the accent colour, with a 44 px cap. Ticks are mirrored without numbers, at the
    // heights the band gain law gives its marks.
    return ArtworkStyle::strip (layout.width, layout.frameHeight(), layout.frames, [this] (juce::Graphics& g, int frame, Area area) { drawFader (g, area, proportionOf (frame, ControlImages::bandGainSlider.frames), true, ArtworkStyle::accent, 44.0f, style, false, bandGainTicks()); });
}

juce::Image ControlArtwork::bandGainOverlay() const
{
    // Drawn at half opacity under a gain fader while the spectrum bars are hidden: a shaded lane that
    // lifts the fader off the response curve. It is stretched from 77 pixels to the fader's width and
    // covers the column that takes the fader's clicks; beside it a press reaches the curve.
    return ArtworkStyle::picture (77, 349, [] (juce::Graphics& g, Area area) {
        // The column fractions are scaled by the picture's 77 px width, and the lane is inset 12
        // px at the top and bottom.
        const auto lane = Area (area.getWidth() * LayoutTables::BandPanel::gainFaderColumnX, area.getY(),
                                area.getWidth() * LayoutTables::BandPanel::gainFaderColumnW, area.getHeight())
                              .reduced (0.0f, 12.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.75f), lane.getCentreX(), lane.getY(),
                                                 juce::Colours::black.withAlpha (0.55f), lane.getCentreX(), lane.getBottom(), false));
        g.fillRoundedRectangle (lane, 8.0f);
        g.setColour (ArtworkStyle::accent.withAlpha (0.35f));
        g.drawRoundedRectangle (lane.reduced (0.5f), 8.0f, 1.0f);
        g.setColour (ArtworkStyle::accent.withAlpha (0.5f));
        // The zero line uses the same heights as the faders. gainCapCentreY(0.5) is 181, the rest
        // position of the bipolar gain fader.
        const auto zeroY = ControlArtwork::gainCapCentreY (0.5f);
        g.fillRect (Area (lane.getX() + 4.0f, zeroY - 0.75f, lane.getWidth() - 8.0f, 1.5f));
    });
}

juce::Image ControlArtwork::driveEngineSlider() const
{
    // Unipolar in the warm colour, with a 50 px cap. There are 158 frames and linear ticks
    // labelled 0, 50 and 100.
    return ArtworkStyle::strip (115, 349, 158, [this] (juce::Graphics& g, int frame, Area area) { drawFader (g, area, proportionOf (frame, 158), false, ArtworkStyle::warm, 50.0f, style, true, evenTicks); });
}

juce::Image ControlArtwork::spareHorizontalFader() const
{
    // Every coordinate is fixed for the 50 x 34 frame, and the area is ignored. The thumb centre
    // runs from x 7 to 43 (7 + 36 p), and the fill runs from x 6 to the thumb.
    return ArtworkStyle::strip (50, 34, 140, [] (juce::Graphics& g, int frame, Area) {
        const auto p = proportionOf (frame, 140);
        ArtworkStyle::recessedArea (g, Area (4.0f, 14.0f, 42.0f, 6.0f), 3.0f, juce::Colour (0xff050607));
        const auto x = 7.0f + 36.0f * p;
        g.setColour (ArtworkStyle::accent);
        g.fillRect (Area (6.0f, 16.0f, x - 6.0f, 2.0f));
        const auto thumb = Area (6.0f, 20.0f).withCentre ({ x, 17.0f });
        ArtworkStyle::raisedCap (g, thumb, 2.0f, juce::Colour (0xff5e656e), juce::Colour (0xff2a2e34));
        g.setColour (ArtworkStyle::legend);
        g.fillRect (Area (2.0f, 12.0f).withCentre ({ x, 17.0f }));
    });
}

juce::Image ControlArtwork::spareSlot() const
{
    // A single 40 x 500 image with a recessed slot inset 12 px left and right and 6 px top and
    // bottom.
    return ArtworkStyle::picture (40, 500, [] (juce::Graphics& g, Area area) { ArtworkStyle::recessedArea (g, area.reduced (12.0f, 6.0f), 8.0f, juce::Colour (0xff050607)); });
}
