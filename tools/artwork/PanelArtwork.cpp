/*
 * Paints the fixed panel pictures: the maker's mark, the help strip, the lit and unlit screens,
 * the EQ and drive page overlays, and the main panel background. Every position comes from
 * `LayoutTables` in layout units. `px` and `scale` turn those units into artwork pixels, so the
 * printed markings land where the same tables place the controls. The page overlays are drawn
 * relative to the page through `onPage`. The meter ticks use `MeterArtwork`'s level mapping, and
 * the EQ guide lines use `BandGainLaw` with `ControlArtwork`'s fader cap position, so a mark
 * matches where the moving image stands at that value. Small painting helpers in the anonymous
 * namespace are shared by the pictures.
 */
#include "PanelArtwork.h"

#include "MeterArtwork.h"
#include "controls/ControlImages.h"
#include "controls/LayoutBounds.h"
#include "processor/BandGainLaw.h"

#include <cmath>

namespace
{
using Area = juce::Rectangle<float>;
using LayoutTables::UnitRect;

// Used directly where a layout value is a single number rather than a rectangle, such as the meter
// scale reach and the knob deck top.
constexpr float scale = LayoutTables::artworkScale;

constexpr auto px = LayoutTables::toArtworkPixels;

/** A main-panel rectangle relative to the page, in page artwork pixels. */
Area onPage (UnitRect r)
{
    // The page overlays cover only the page area, 1284 x 612, so the main panel coordinates of the
    // meters and trims are shifted by the page origin before scaling.
    const auto page = LayoutTables::MainPanel::page;
    return px ({ r.x - page.x, r.y - page.y, r.w, r.h });
}

/** The area of a level meter in which its bar strip is drawn (6 % to 91 % of its height). */
Area meterBarArea (Area meter)
{
    // The band starts 6 % down and is 85 % of the height, so it ends at 91 %. The meter scales use
    // this same area, so their ticks match the bar.
    return { meter.getX(), meter.getY() + 0.06f * meter.getHeight(), meter.getWidth(), 0.85f * meter.getHeight() };
}

// Samples a Gaussian curve at 41 points across the area. The peak at the centre reaches the top,
// and `width` sets the spread as a fraction of the area's width. With width 0.3 the ends stand
// exp(-(0.5/0.3)^2) ≈ 6 % of the height above the bottom. With 0.12 they sit on the bottom.
void bellIcon (juce::Graphics& g, Area area, float width, juce::Colour colour)
{
    juce::Path p;

    for (int i = 0; i <= 40; ++i)
    {
        const auto t = static_cast<float> (i) / 40.0f;
        const auto x = area.getX() + t * area.getWidth();
        const auto y = area.getBottom() - area.getHeight() * std::exp (-std::pow ((t - 0.5f) / width, 2.0f));

        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }

    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Paints a vertical gradient, then one 1 px line every 2 px, randomly white or black at an alpha
// of 0.008 ... 0.028. The fixed seed gives the same pixels on every run, so `writePng` can leave
// an unchanged file alone.
void brushedMetal (juce::Graphics& g, Area area, juce::Colour top, juce::Colour bottom, int seed)
{
    g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
    g.fillRect (area);

    // Faint horizontal brushing; whole rows keep the picture small when compressed.
    juce::Random random (seed);

    for (auto y = area.getY(); y < area.getBottom(); y += 2.0f)
    {
        const auto alpha = 0.008f + 0.02f * random.nextFloat();
        g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
        g.fillRect (Area (area.getX(), y, area.getWidth(), 1.0f));
    }
}

// Draws in order: a drop shadow 3 px lower and 2 px wider, the body gradient, a faint inner
// highlight, and a dark outer edge. Each later layer paints over the one before.
void raisedPlate (juce::Graphics& g, Area area, float corner)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (area.translated (0.0f, 3.0f).expanded (2.0f), corner + 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff30353b), area.getX(), area.getY(), juce::Colour (0xff202328), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (area.reduced (1.5f), corner - 1.0f, 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}
} // namespace

PanelArtwork::PanelArtwork (const ArtworkStyle& s) : style (s) {}

//==============================================================================
void PanelArtwork::drawMark (juce::Graphics& g, juce::Rectangle<float> square)
{
    // The ring's diameter is 84 % of the square and its stroke is 6 % of the width, so the drawing
    // scales with the square it is given.
    const auto c = square.getCentre();
    const auto r = square.getWidth() * 0.42f;
    const auto ringWidth = square.getWidth() * 0.06f;

    juce::Path ring;
    ring.addEllipse (Area (r * 2.0f, r * 2.0f).withCentre (c));
    ArtworkStyle::glow (g, ring, ArtworkStyle::accent, ringWidth * 1.5f, 0.6f);
    g.setGradientFill (juce::ColourGradient (ArtworkStyle::accent.brighter (0.4f), c.x, c.y - r, ArtworkStyle::accentDeep, c.x, c.y + r, false));
    g.strokePath (ring, juce::PathStrokeType (ringWidth));

    // A loop: a figure of eight lying on its side, the "sky loop".
    juce::Path loop;
    // The points trace a lemniscate of Bernoulli with half-width `a`. At t = 0, x = c.x + a. At t
    // = π/2, d = 2 and the point is the centre, where the two lobes cross.
    const auto a = r * 0.62f;

    for (int i = 0; i <= 120; ++i)
    {
        // 121 samples over 0 ... 2π; the last one repeats the first, and the closed sub-path joins
        // them cleanly.
        const auto t = static_cast<float> (i) / 120.0f * juce::MathConstants<float>::twoPi;
        const auto d = 1.0f + std::sin (t) * std::sin (t);
        const auto x = c.x + a * std::cos (t) / d;
        const auto y = c.y + a * std::sin (t) * std::cos (t) / d;

        if (i == 0)
            loop.startNewSubPath (x, y);
        else
            loop.lineTo (x, y);
    }

    loop.closeSubPath();
    g.setColour (ArtworkStyle::legend);
    g.strokePath (loop, juce::PathStrokeType (ringWidth * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Image PanelArtwork::logo() const
{
    // The 16 px inset leaves room for the ring's glow inside the 512 px square.
    return ArtworkStyle::picture (512, 512, [] (juce::Graphics& g, Area area) { drawMark (g, area.reduced (16.0f)); });
}

//==============================================================================
juce::Image PanelArtwork::helpStrip() const
{
    return ArtworkStyle::picture (1278, 45, [] (juce::Graphics& g, Area area) {
        // The half-pixel inset puts the 1 px outline on whole pixels.
        const auto frame = area.reduced (0.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff646b73), 0.0f, frame.getY(), juce::Colour (0xff33373d), 0.0f, frame.getBottom(), false));
        g.fillRoundedRectangle (frame, 11.0f);
        g.setColour (juce::Colours::black.withAlpha (0.9f));
        g.drawRoundedRectangle (frame, 11.0f, 1.0f);

        // The dark window sits 6 px in from the sides and 5 px from the top and bottom of the
        // frame.
        const auto window = area.reduced (6.0f, 5.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030506), 0.0f, window.getY(), ArtworkStyle::screenFace, 0.0f, window.getBottom(), false));
        g.fillRoundedRectangle (window, 7.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (window, 7.0f, 1.5f);
        g.setColour (ArtworkStyle::accent.withAlpha (0.12f));
        g.drawRoundedRectangle (window.reduced (1.5f), 6.0f, 1.0f);
    });
}

//==============================================================================
void PanelArtwork::screen (juce::Graphics& g, juce::Rectangle<float> area, bool lit) const
{
    // Bezel: the screen is opaque, so the corners take the panel's colour.
    g.setColour (ArtworkStyle::panelBottom);
    g.fillRect (area);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c4148), area.getX(), area.getY(), juce::Colour (0xff1a1c20), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, 20.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (area.reduced (0.5f), 20.0f, 1.0f);

    // The glass sits 12 px inside the bezel, with a smaller corner radius, 12 against 20.
    const auto glass = area.reduced (12.0f);
    g.setGradientFill (juce::ColourGradient (lit ? juce::Colour (0xff0e181d) : juce::Colour (0xff090d10), glass.getX(), glass.getY(),
                                             lit ? juce::Colour (0xff081014) : ArtworkStyle::screenDeep, glass.getX(), glass.getBottom(), false));
    g.fillRoundedRectangle (glass, 12.0f);

    if (lit)
    {
        // A faint glow rising from both sides of the screen.
        for (const auto x : { glass.getX(), glass.getRight() })
        {
            // A radial gradient centred on the glass's side edge, fading out 260 px toward the
            // middle. Each side gets its own pass.
            juce::ColourGradient side (ArtworkStyle::accent.withAlpha (0.16f), x, glass.getCentreY(), ArtworkStyle::accent.withAlpha (0.0f),
                                       x + (x < glass.getCentreX() ? 260.0f : -260.0f), glass.getCentreY(), true);
            g.setGradientFill (side);
            g.fillRoundedRectangle (glass, 12.0f);
        }
    }

    if (! lit)
    {
        // The maker's mark, faint, on the dark screen that shows while the pages are hidden.
        g.saveState();
        // `saveState` and `restoreState` confine the 14 % opacity to drawing the mark image, which
        // is painted fresh at 180 px and centred on the glass.
        g.setOpacity (0.14f);
        const auto markImage = ArtworkStyle::picture (180, 180, [] (juce::Graphics& gg, Area a) { drawMark (gg, a); });
        g.drawImage (markImage, Area (180.0f, 180.0f).withCentre (glass.getCentre()));
        g.restoreState();
    }

    // Glass reflection and inner shadow.
    juce::Path reflection;
    // A trapezoid along the left edge, 55 % of the glass wide at the top and 35 % at the bottom.
    // It is clipped to the glass's whole-pixel bounds.
    reflection.startNewSubPath (glass.getX(), glass.getY());
    reflection.lineTo (glass.getX() + glass.getWidth() * 0.55f, glass.getY());
    reflection.lineTo (glass.getX() + glass.getWidth() * 0.35f, glass.getBottom());
    reflection.lineTo (glass.getX(), glass.getBottom());
    reflection.closeSubPath();
    g.saveState();
    g.reduceClipRegion (glass.toNearestInt());
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.025f : 0.018f));
    g.fillPath (reflection);
    g.restoreState();

    // The inner shadow fades from 70 % black at the glass's top edge to nothing 18 px lower.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), glass.getX(), glass.getY(), juce::Colours::transparentBlack, glass.getX(), glass.getY() + 18.0f, false));
    g.fillRoundedRectangle (glass, 12.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (glass, 12.0f, 2.0f);
}

juce::Image PanelArtwork::unlitScreen() const
{
    return ArtworkStyle::picture (1284, 612, [this] (juce::Graphics& g, Area area) { screen (g, area, false); });
}

juce::Image PanelArtwork::litScreen() const
{
    return ArtworkStyle::picture (1284, 612, [this] (juce::Graphics& g, Area area) { screen (g, area, true); });
}

//==============================================================================
void PanelArtwork::meterScales (juce::Graphics& g) const
{
    // The tick levels in dB. Each becomes a height through the meter's own mapping.
    const float marks[] = { 0.0f, -3.0f, -6.0f, -12.0f, -18.0f, -24.0f, -36.0f, -48.0f };
    const struct
    {
        UnitRect meter;
        const char* caption;
        bool labelsRight;
    } meters[] = { { LayoutTables::MainPanel::inputMeter, "IN", true }, { LayoutTables::MainPanel::outputMeter, "OUT", false } };

    for (const auto& m : meters)
    {
        const auto meter = onPage (m.meter);
        const auto bar = meterBarArea (meter);

        // A dark well behind the meter.
        ArtworkStyle::recessedArea (g, bar.expanded (5.0f, 6.0f), 5.0f, juce::Colours::black.withAlpha (0.6f));

        for (const auto db : marks)
        {
            // For example, -12 dB stands at about 0.729 of the bar's height from the bottom, the
            // same place where the meter strip's segments reach that level.
            const auto y = bar.getBottom() - MeterArtwork::meterHeightFraction (db) * bar.getHeight();
            // The tick takes the meter's zone colour, blended 45 % toward the dim legend colour.
            const auto colour = MeterArtwork::meterColour (db + 0.01f).interpolatedWith (ArtworkStyle::legendDim, 0.45f);
            // Ticks are 8 px long. They start 7 px right of the bar, or end 7 px left of it.
            const auto tickX = m.labelsRight ? bar.getRight() + 7.0f : bar.getX() - 15.0f;
            g.setColour (colour);
            g.fillRect (Area (tickX, y - 1.0f, 8.0f, 2.0f));

            // Figures show the magnitude with no sign, so -12 prints as "12".
            const auto text = db == 0.0f ? juce::String ("0") : juce::String (static_cast<int> (-db));
            // The figures end where the layout says the scale reaches, which the pages keep clear.
            const auto reach = LayoutTables::MainPanel::meterScaleReach * scale;
            // The 32 px label box is placed so the figures end exactly `reach` away from the bar's
            // edge.
            const auto label = m.labelsRight ? Area (bar.getRight() + reach - 32.0f, y - 10.0f, 32.0f, 20.0f)
                                             : Area (bar.getX() - reach, y - 10.0f, 32.0f, 20.0f);
            style.legendText (g, text, label, 18.0f, colour,
                              m.labelsRight ? juce::Justification::centredLeft : juce::Justification::centredRight, false);
        }

        // The caption beside the meter's read-out.
        const auto caption = m.labelsRight ? Area (meter.getX() - 44.0f, meter.getY() - 2.0f, 40.0f, 26.0f)
                                           : Area (meter.getRight() + 4.0f, meter.getY() - 2.0f, 46.0f, 26.0f);
        style.legendText (g, m.caption, caption, 20.0f, ArtworkStyle::legend,
                          m.labelsRight ? juce::Justification::centredRight : juce::Justification::centredLeft);
    }
}

void PanelArtwork::trimCaptions (juce::Graphics& g) const
{
    const struct
    {
        UnitRect trim;
        const char* caption;
    } trims[] = { { LayoutTables::MainPanel::trimInKnob, "TRIM IN" }, { LayoutTables::MainPanel::trimOutKnob, "TRIM OUT" } };

    for (const auto& t : trims)
    {
        // The knob's frame fills the upper half and the caption sits in the lower half; the value box
        // fades in over the frame, clear of the caption.
        const auto caption = onPage (LayoutTables::MainPanel::trimCaption (t.trim));
        // Only the captions are printed; the knob images and value boxes come from elsewhere.
        style.legendText (g, t.caption, caption, 18.0f, ArtworkStyle::legendDim);
    }
}

juce::Image PanelArtwork::eqMarkings() const
{
    // The area is ignored, because every position comes from the layout tables.
    return ArtworkStyle::picture (1284, 612, [this] (juce::Graphics& g, Area) {
        using namespace LayoutTables;
        meterScales (g);
        trimCaptions (g);

        // Guide lines across the band faders at the law's marks.
        const auto firstFader = BandPanel::gridToPage (BandPanel::gainFaderGrid (0));
        const auto lastFader = BandPanel::gridToPage (BandPanel::gainFaderGrid (BandPanel::numBands - 1));
        const auto fader = ControlImages::bandGainSlider;
        // The fader strip's frame rectangle, in layout units, as `bottomAlignedFrame` gives it for
        // the first fader's size.
        const auto frame = bottomAlignedFrame (firstFader, (float) fader.width, (float) fader.frameHeight());

        // Each stands where the fader law puts its gain, so a fader on a mark reads its value.
        for (const auto db : BandGainLaw::markDb)
        {
            const auto p = BandGainLaw::proportionOf (db);
            // Starts at the frame's top in pixels and adds the cap centre for this proportion,
            // scaled from the image frame's height to the displayed one. For example, if the frame
            // is shown at half its image height, a cap centre 100 px down lands 50 px below the
            // frame top.
            const auto y = frame.y * scale + ControlArtwork::gainCapCentreY (p) * (frame.h * scale / (float) fader.frameHeight());
            const auto zero = db == 0.0f;
            // The 0 dB line uses the accent colour and is a little stronger (0.35 alpha) than the
            // other lines (0.25).
            g.setColour ((zero ? ArtworkStyle::accent : ArtworkStyle::legendFaint).withAlpha (zero ? 0.35f : 0.25f));
            g.fillRect (Area (firstFader.x * scale, y - 0.75f, (lastFader.right() - firstFader.x) * scale, 1.5f));

            // Positive marks get a plus sign and negative marks get a minus sign. The cast to int
            // drops any fraction of a mark.
            const auto text = zero ? juce::String ("0") : (db > 0.0f ? "+" : juce::String::fromUTF8 ("\xe2\x88\x92")) + juce::String ((int) std::abs (db));
            style.legendText (g, text, Area (lastFader.right() * scale + 2.0f, y - 9.0f, 30.0f, 18.0f), 15.0f,
                              ArtworkStyle::legendDim.withAlpha (0.8f), juce::Justification::centredLeft, false);
        }

        // Row captions of the Q knobs: a narrow bell for max Q, a wide one for min Q.
        const auto maxQ = px (EQPage::maxQCaption);
        const auto minQ = px (EQPage::minQCaption);
        // Both bells are 40 px wide, 14 px in from the caption's left and 6 px in from top and
        // bottom. Only the spread differs: 0.12 (narrow) for max Q and 0.3 (wide) for min Q.
        bellIcon (g, Area (maxQ.getX() + 14.0f, maxQ.getY() + 6.0f, 40.0f, maxQ.getHeight() - 12.0f), 0.12f, ArtworkStyle::accent.withAlpha (0.85f));
        bellIcon (g, Area (minQ.getX() + 14.0f, minQ.getY() + 6.0f, 40.0f, minQ.getHeight() - 12.0f), 0.3f, ArtworkStyle::accent.withAlpha (0.85f));

        // The Q-link section: a caption box and the two knob rows.
        const auto linkCaption = px (BandPanel::qLinkCaption);
        g.setColour (ArtworkStyle::accent.withAlpha (0.55f));
        // The outline is inset 1 px so its 1.5 px stroke stays inside the caption rectangle.
        g.drawRoundedRectangle (linkCaption.reduced (1.0f), 5.0f, 1.5f);
        style.legendText (g, "Q LINK", linkCaption.reduced (4.0f, 3.0f), 18.0f, ArtworkStyle::legend);

        const auto linkMax = px (BandPanel::gridToPage (BandPanel::linkMaxKnobGrid));
        const auto linkMin = px (BandPanel::gridToPage (BandPanel::linkMinKnobGrid));
        // The labels end 2 px left of their knobs and are right-aligned toward them.
        style.legendText (g, "MAX", Area (linkMax.getX() - 40.0f, linkMax.getY(), 38.0f, linkMax.getHeight()), 13.0f,
                          ArtworkStyle::legendDim, juce::Justification::centredRight);
        style.legendText (g, "MIN", Area (linkMin.getX() - 40.0f, linkMin.getY(), 38.0f, linkMin.getHeight()), 13.0f,
                          ArtworkStyle::legendDim, juce::Justification::centredRight);

        // "VIEW" beside the graph selector, and the unit of the frequency row.
        const auto selector = px (EQPage::graphTypeSelector);
        // The word spans from 4 px in to 2 px before the selector and is right-aligned against it.
        style.legendText (g, "VIEW", Area (4.0f, selector.getY(), selector.getX() - 6.0f, selector.getHeight()), 14.0f,
                          ArtworkStyle::legendDim, juce::Justification::centredRight);
        const auto lastLabel = px (BandPanel::frequencyLabel (BandPanel::numBands - 1));
        // The unit follows the last band's frequency label, 4 px to its right and at the same
        // height.
        style.legendText (g, "Hz", Area (lastLabel.getRight() + 4.0f, lastLabel.getY(), 36.0f, lastLabel.getHeight()), 16.0f,
                          ArtworkStyle::legendDim, juce::Justification::centredLeft);
    });
}

juce::Image PanelArtwork::driveMarkings() const
{
    return ArtworkStyle::picture (1284, 612, [this] (juce::Graphics& g, Area) {
        using namespace LayoutTables;
        meterScales (g);
        trimCaptions (g);

        const auto first = px (DrivePage::fader (0));
        const auto last = px (DrivePage::fader (DrivePage::numEngines - 1));
        // The heading spans from the first fader's left edge to the last fader's right edge, 10 px
        // below the top of the page.
        style.legendText (g, "SATURATION ENGINES", Area (first.getX(), 10.0f, last.getRight() - first.getX(), 32.0f), 20.0f,
                          ArtworkStyle::legendDim);

        for (int k = 0; k < DrivePage::numEngines; ++k)
        {
            // The fader's value box sits across its top edge, so the caption goes in the
            // strip between the fader's foot and its on/off switch.
            const auto fader = px (DrivePage::fader (k));
            const auto onOff = px (DrivePage::onOffSwitch (k));
            // The caption fills the vertical gap between the fader's bottom and the switch's top,
            // at the fader's width.
            const auto caption = Area (fader.getX(), fader.getBottom(), fader.getWidth(), onOff.getY() - fader.getBottom());
            // Captions are numbered from 1, although k counts from 0.
            style.legendText (g, "DRIVE " + juce::String (k + 1), caption, 15.0f, ArtworkStyle::warm.withAlpha (0.85f));
        }
    });
}

//==============================================================================
void PanelArtwork::stepButtonFace (juce::Graphics& g, juce::Rectangle<float> frameArea, const juce::String& legend,
                                   juce::Rectangle<float> headerWindow) const
{
    // Same recess and cap as the large buttons, so the shared pressed shade fits; the lamp stays dark
    // because the step buttons draw no strip of their own.
    ArtworkStyle::recessedArea (g, frameArea.reduced (6.0f), 18.0f);
    // Using the same `bigCapBounds` as the large buttons puts the cap exactly where the shared
    // pressed shade expects it.
    const auto cap = ControlArtwork::bigCapBounds (frameArea);
    ArtworkStyle::raisedCap (g, cap, 13.0f);
    style.legendText (g, legend, Area (cap.getX() + 8.0f, cap.getY() + 14.0f, cap.getWidth() - 16.0f, 30.0f), 24.0f, ArtworkStyle::legendDim);

    // The display window behind the drop-down's header.
    ArtworkStyle::recessedArea (g, headerWindow, 6.0f, ArtworkStyle::screenDeep);

    // A 26 px band 12 px above the cap's bottom edge, inset 8 px on each side.
    const auto stepArea = Area (cap.getX() + 8.0f, cap.getBottom() - 38.0f, cap.getWidth() - 16.0f, 26.0f);
    style.legendText (g, "STEP", stepArea, 15.0f, ArtworkStyle::legendFaint);

    // Pointers either side of the word, drawn rather than set as characters so that their size does
    // not depend on how large the typeface makes its small triangles.
    juce::GlyphArrangement word;
    // Lays the word out again in the same area, centred, to measure where its letters actually
    // stand. The ink bounds, not the area, place the pointers.
    word.addFittedText (style.font (15.0f, true), "STEP", stepArea.getX(), stepArea.getY(), stepArea.getWidth(), stepArea.getHeight(),
                        juce::Justification::centred, 1, 0.7f);
    juce::Path wordShape;
    word.createPath (wordShape);
    const auto ink = wordShape.getBounds();
    // Sizes follow the ink height. For 10 px of ink, each triangle is 7.5 px tall and 6 px deep,
    // with its tip 20 px from the word.
    const auto size = ink.getHeight() * 0.75f;
    const auto gap = ink.getHeight() * 2.0f;
    juce::Path pointers;
    // The left triangle's tip points outward, away from the word, and the right one mirrors it.
    pointers.addTriangle (ink.getX() - gap, ink.getCentreY(), ink.getX() - gap + size * 0.8f, ink.getCentreY() - size * 0.5f,
                          ink.getX() - gap + size * 0.8f, ink.getCentreY() + size * 0.5f);
    pointers.addTriangle (ink.getRight() + gap, ink.getCentreY(), ink.getRight() + gap - size * 0.8f, ink.getCentreY() - size * 0.5f,
                          ink.getRight() + gap - size * 0.8f, ink.getCentreY() + size * 0.5f);
    g.setColour (ArtworkStyle::legendFaint);
    g.fillPath (pointers);
}

juce::Image PanelArtwork::mainPanel() const
{
    return ArtworkStyle::picture (1862, 978, [this] (juce::Graphics& g, Area area) {
        using namespace LayoutTables;
        // The fixed seed makes the brushing come out the same on every run.
        brushedMetal (g, area, ArtworkStyle::panelTop, ArtworkStyle::panelBottom, 226);

        // Top bar.
        const auto topBar = Area (0.0f, 0.0f, area.getWidth(), 27.0f * scale);
        // The top bar is 27 layout units tall.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff17191c), 0.0f, 0.0f, juce::Colour (0xff111315), 0.0f, topBar.getBottom(), false));
        g.fillRect (topBar);
        // A faint light line just under the bar and a dark line on the bar's last pixel row give
        // it a beveled edge.
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (Area (0.0f, topBar.getBottom(), area.getWidth(), 1.5f));
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (Area (0.0f, topBar.getBottom() - 1.0f, area.getWidth(), 1.0f));

        // Brand between the polarity button and the preset browser.
        const auto brand = Area (px (MainPanel::polarityButton).getRight() + 16.0f, 0.0f,
                                 px (MainPanel::presetManager).getX() - px (MainPanel::polarityButton).getRight() - 24.0f, topBar.getHeight());
        g.setColour (ArtworkStyle::accent);
        g.setFont (style.font (26.0f, true, true));
        // The product code takes the first 74 px in the accent colour; the name starts at 80 px.
        g.drawText ("T226", brand.withWidth (74.0f), juce::Justification::centredLeft);
        style.legendText (g, "SKYLOOP", brand.withTrimmedLeft (80.0f), 26.0f, ArtworkStyle::legend, juce::Justification::centredLeft);

        // The preset browser's name slot and the maker's name in the top bar.
        const auto browser = px (MainPanel::presetManager);
        // The slot is inset 5 px from the top and bottom of the bar.
        ArtworkStyle::recessedArea (g, Area (browser.getX(), 5.0f, browser.getWidth(), topBar.getHeight() - 10.0f), 7.0f);
        // The maker's name is centred in the gap from 10 px after the A/B copy button to 10 px
        // before the tooltip switch.
        const auto makerArea = Area (px (MainPanel::abCopyButton).getRight() + 10.0f, 0.0f,
                                     px (MainPanel::tooltipSwitch).getX() - px (MainPanel::abCopyButton).getRight() - 20.0f, topBar.getHeight());
        style.legendText (g, "KORVANE LUMET", makerArea, 16.0f, ArtworkStyle::legendFaint);

        // The help strip's slot, seen while the strip is switched off.
        ArtworkStyle::recessedArea (g, px (MainPanel::helpStrip).reduced (2.0f), 10.0f);

        // Side columns. The left one holds the scale drop-down's header, which is wider than
        // the buttons; the right one mirrors it.
        const auto leftColumn = px (MainPanel::leftColumnPlate());
        const auto rightColumn = px (MainPanel::rightColumnPlate());
        raisedPlate (g, leftColumn, 14.0f);
        raisedPlate (g, rightColumn, 14.0f);

        // Each plate gets four screws, 12 px in and 10 px from its top or bottom corners. The last
        // argument grows with the screw's x position, so each screw gets a different value.
        for (const auto& column : { leftColumn, rightColumn })
            for (const auto& corner : { column.getTopLeft().translated (12.0f, 10.0f), column.getTopRight().translated (-12.0f, 10.0f),
                                        column.getBottomLeft().translated (12.0f, -10.0f), column.getBottomRight().translated (-12.0f, -10.0f) })
                ArtworkStyle::screw (g, corner, 5.0f, 0.4f + corner.x * 0.01f);

        // Both step buttons share the face routine, each with its own legend and drop-down header
        // window.
        stepButtonFace (g, px (MainPanel::scaleStepButton), "SCALE", px (MainPanel::headerWindow (MainPanel::scaleBoxHeader)));
        stepButtonFace (g, px (MainPanel::matrixStepButton), "MATRIX", px (MainPanel::headerWindow (MainPanel::matrixBoxHeader)));

        // The bezel around the page screens.
        const auto page = px (MainPanel::page);
        // The recess reaches 6 px beyond the page, so the page screens sit inside a dark bezel.
        ArtworkStyle::recessedArea (g, page.expanded (6.0f), 24.0f, juce::Colour (0xff0b0c0e));

        // Knob deck: a plate along the bottom with a caption and a well for every knob.
        const auto firstKnob = px (MainPanel::eqMultiKnob);
        const auto lastKnob = px (MainPanel::mainOutKnob);
        const auto deckTop = MainPanel::knobDeckTop * scale;
        // The deck runs from `knobDeckTop` to 6 px above the panel's bottom and reaches 14 px past
        // the first and last knobs.
        const auto deck = Area (firstKnob.getX() - 14.0f, deckTop, lastKnob.getRight() - firstKnob.getX() + 28.0f, area.getBottom() - deckTop - 6.0f);
        raisedPlate (g, deck, 16.0f);

        const char* knobCaptions[] = { "EQ MULTI", "DRIVE MULTI", "DRIVE", "VOICING", "EQ SAT", "VOICING SAT", "MAIN OUT" };

        // The seven captions follow the order of `mainKnobs`.
        for (int i = 0; i < 7; ++i)
        {
            const auto knob = px (MainPanel::mainKnobs[i]);
            // The centre is taken half a width below the knob's top, so the 128 px well circles
            // the knob's square part and leaves the caption area below it clear.
            const auto centre = juce::Point<float> (knob.getCentreX(), knob.getY() + knob.getWidth() * 0.5f);
            const auto well = Area (128.0f, 128.0f).withCentre (centre);
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillEllipse (well.expanded (2.0f));
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.drawEllipse (well.expanded (2.0f).translated (0.0f, 1.5f), 1.0f);
            style.legendText (g, knobCaptions[i], px (MainPanel::knobCaption (MainPanel::mainKnobs[i])), 21.0f, ArtworkStyle::legend);
        }

        // Corners: the product in the lower left, the maker's mark in the lower right.
        const auto leftCorner = Area (8.0f, deck.getY(), deck.getX() - 16.0f, deck.getHeight());
        g.setColour (ArtworkStyle::accent);
        g.setFont (style.font (46.0f, true, true));
        g.drawText ("T226", leftCorner.withHeight (70.0f).translated (0.0f, 10.0f), juce::Justification::centred);
        style.legendText (g, "SKYLOOP", leftCorner.withTrimmedTop (78.0f).withHeight (30.0f), 24.0f, ArtworkStyle::legend);
        style.legendText (g, juce::String::fromUTF8 ("TONE  \xc2\xb7  DRIVE"), leftCorner.withTrimmedTop (110.0f).withHeight (24.0f), 16.0f, ArtworkStyle::legendDim);

        const auto saveSize = px (MainPanel::saveSizeButton);
        // The right corner spans from 8 px after the deck to 8 px before the panel's edge, and
        // ends 8 px above the save size button.
        const auto rightCorner = Area (deck.getRight() + 8.0f, deck.getY(), area.getRight() - deck.getRight() - 16.0f, saveSize.getY() - deck.getY() - 8.0f);
        // A 72 px mark, centred 50 px below the corner's top, with the maker's name 96 px down.
        drawMark (g, Area (72.0f, 72.0f).withCentre ({ rightCorner.getCentreX(), rightCorner.getY() + 50.0f }));
        style.legendText (g, "KORVANE LUMET", rightCorner.withTrimmedTop (96.0f).withHeight (24.0f), 14.0f, ArtworkStyle::legendDim);
        // The label ends 6 px left of the save size button and is right-aligned toward it.
        style.legendText (g, "SAVE", Area (saveSize.getX() - 60.0f, saveSize.getY(), 54.0f, saveSize.getHeight()), 13.0f,
                          ArtworkStyle::legendFaint, juce::Justification::centredRight);
    });
}
