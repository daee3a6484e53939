/*
 * Renders two review images from artwork already drawn and held by name. overview lays every
 * inventory image out on a wide sheet with sampled frames and a caption each. composedEditor
 * assembles a full editor picture for one view, placing frames where the layout tables put the
 * controls. Both go through image, which resolves a name with ImageInventory::find first so an
 * alias finds its target's picture, and drawFrame, which cuts one frame from a strip and stretches
 * it into place. frameFor maps a proportion from 0 to 1 onto a strip's frames. A name missing from
 * the inventory or the map draws nothing.
 */
#include "ContactSheet.h"

#include "controls/ControlImages.h"
#include "controls/LayoutBounds.h"
#include "resources/ImageInventory.h"

#include <cmath>
#include <iterator>
#include <set>

namespace
{
using Area = juce::Rectangle<float>;
using LayoutTables::UnitRect;

// Converts design units to editor artwork pixels.
constexpr auto px = LayoutTables::toArtworkPixels;

/** A page rectangle in editor artwork pixels. */
Area pagePx (UnitRect r)
{
    // Page rectangles are relative to the page, so the page origin is added to move them into
    // editor coordinates before converting.
    const auto page = LayoutTables::MainPanel::page;
    return px ({ page.x + r.x, page.y + r.y, r.w, r.h });
}

int frameCountOf (const char* name)
{
    const auto* spec = ImageInventory::find (name);
    // A name the inventory lacks counts as one frame.
    return spec != nullptr ? spec->frameCount : 1;
}

int frameFor (const char* name, float proportion)
{
    // Proportion 0 gives the first frame and 1 the last. For example, 40 frames at 0.5 gives
    // lround (39 * 0.5) = lround (19.5) = 20.
    return static_cast<int> (std::lround (static_cast<float> (frameCountOf (name) - 1) * proportion));
}
} // namespace

ContactSheet::ContactSheet (const ArtworkStyle& s, const std::map<juce::String, juce::Image>& imagesByName) : style (s), images (imagesByName) {}

juce::Image ContactSheet::image (const char* name) const
{
    const auto* spec = ImageInventory::find (name);
    // The map is keyed by inventory names, so the lookup uses the resolved spec's name rather than
    // the name passed in.
    const auto found = spec != nullptr ? images.find (spec->name) : images.end();
    return found != images.end() ? found->second : juce::Image();
}

void ContactSheet::drawFrame (juce::Graphics& g, const char* name, int frame, juce::Rectangle<float> destination) const
{
    const auto strip = image (name);
    const auto count = frameCountOf (name);

    // Draws nothing for a missing image or an out-of-range frame.
    if (! strip.isValid() || count <= 0 || frame < 0 || frame >= count)
        return;

    // Integer division: a strip 400 high with 10 frames gives 40-pixel frames.
    const auto frameHeight = strip.getHeight() / count;
    const auto source = strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight });
    // stretchToFit fills the destination exactly, even if the aspect differs from the frame's.
    g.drawImage (source, destination, juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
juce::Image ContactSheet::overview() const
{
    constexpr int sheetWidth = 2600;
    constexpr int margin = 24;
    constexpr int labelHeight = 44;
    constexpr float maxThumbHeight = 220.0f;

    struct Cell
    {
        const ImageInventory::ImageSpec* spec;
        std::vector<int> frames;
        float frameWidth, frameHeight;
        Area bounds;
    };

    std::vector<Cell> cells;
    // y starts 60 pixels lower to leave room for the title line.
    int x = margin, y = margin + 60, rowHeight = 0;

    for (const auto& spec : ImageInventory::images())
    {
        Cell cell { &spec, {}, 0.0f, 0.0f, {} };
        std::set<int> chosen;
        // Strips of more than 8 frames show 6 sampled frames; shorter strips show every frame.
        const auto samples = spec.frameCount > 8 ? 6 : spec.frameCount;

        // Spreads the samples evenly from first to last: 61 frames give frames 0, 12, 24, 36, 48
        // and 60. The set drops any repeats that rounding produces.
        for (int i = 0; i < samples; ++i)
            chosen.insert (samples > 1 ? static_cast<int> (std::lround (static_cast<float> (spec.frameCount - 1) * static_cast<float> (i) / static_cast<float> (samples - 1))) : 0);

        cell.frames.assign (chosen.begin(), chosen.end());

        // Large pictures are shown smaller; small ones are enlarged for a close look.
        const auto fw = static_cast<float> (spec.width);
        const auto fh = static_cast<float> (spec.frameHeight());
        // Scales a frame to 220 pixels high, but never more than threefold; a frame 20 high gets
        // min (11, 3) = 3.
        auto zoom = juce::jmin (maxThumbHeight / fh, 3.0f);

        // Shrinks the zoom so the row of sampled frames fits the sheet's inner width of 2552
        // pixels.
        if (fw * zoom * static_cast<float> (cell.frames.size()) > sheetWidth - 2 * margin)
            zoom = static_cast<float> (sheetWidth - 2 * margin) / (fw * static_cast<float> (cell.frames.size()));

        // Caps very wide pictures at 1250 pixels across.
        if (fw > 1000.0f)
            zoom = juce::jmin (zoom, 1250.0f / fw);

        cell.frameWidth = fw * zoom;
        cell.frameHeight = fh * zoom;
        // The frames plus 8-pixel gaps, at least 300 wide so the caption has room.
        const auto cellWidth = static_cast<int> (std::ceil (juce::jmax (cell.frameWidth * static_cast<float> (cell.frames.size()) + 8.0f * static_cast<float> (cell.frames.size() - 1), 300.0f)));
        const auto cellHeight = static_cast<int> (std::ceil (cell.frameHeight)) + labelHeight;

        // Moves to a new row when the cell would cross the right margin; the new row starts below
        // the tallest cell of the last one.
        if (x + cellWidth > sheetWidth - margin)
        {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }

        cell.bounds = Area (static_cast<float> (x), static_cast<float> (y), static_cast<float> (cellWidth), static_cast<float> (cellHeight));
        x += cellWidth + margin;
        rowHeight = juce::jmax (rowHeight, cellHeight);
        cells.push_back (cell);
    }

    // The sheet ends one margin below the last row.
    const auto sheetHeight = y + rowHeight + margin;

    // picture calls this painter before returning, so capturing cells and this by reference is
    // enough.
    return ArtworkStyle::picture (sheetWidth, sheetHeight, [&] (juce::Graphics& g, Area area) {
        g.fillAll (juce::Colour (0xff3a3d42));
        style.legendText (g, "T226 Skyloop artwork: " + juce::String (static_cast<int> (ImageInventory::images().size())) + " images (frames sampled from first to last)",
                          Area (static_cast<float> (margin), 12.0f, area.getWidth() - 2.0f * margin, 40.0f), 28.0f, juce::Colours::white,
                          juce::Justification::centredLeft);

        for (const auto& cell : cells)
        {
            auto fx = cell.bounds.getX();

            for (const auto frame : cell.frames)
            {
                // Each frame gets a dark backing so its transparent parts stay visible.
                const auto dest = Area (fx, cell.bounds.getY(), cell.frameWidth, cell.frameHeight);
                g.setColour (juce::Colour (0xff2a2c30));
                g.fillRect (dest);
                drawFrame (g, cell.spec->name, frame, dest);
                fx += cell.frameWidth + 8.0f;
            }

            // The name goes on the first caption line, and the size, frame count and panel note go
            // 19 pixels below it.
            const auto label = Area (cell.bounds.getX(), cell.bounds.getBottom() - labelHeight + 4.0f, cell.bounds.getWidth(), 20.0f);
            style.legendText (g, cell.spec->name, label, 17.0f, juce::Colours::white, juce::Justification::centredLeft, true);
            const auto details = juce::String (cell.spec->width) + " x " + juce::String (cell.spec->height)
                                 + (cell.spec->frameCount > 1 ? ", " + juce::String (cell.spec->frameCount) + " frames" : juce::String())
                                 + (cell.spec->drawnByBuiltPanel ? juce::String() : juce::String (", not drawn by any panel"));
            style.legendText (g, details, label.translated (0.0f, 19.0f), 15.0f, juce::Colour (0xffb8c0c8), juce::Justification::centredLeft, false);
        }
    });
}

//==============================================================================
juce::Image ContactSheet::composedEditor (View view) const
{
    const auto drivePage = view == View::drivePage;
    const auto bypassed = view == View::bypassed;
    using namespace LayoutTables;

    // The picture is the same size as the background drawn into it at the next line.
    return ArtworkStyle::picture (1862, 978, [&] (juce::Graphics& g, Area) {
        g.drawImage (image ("PluginGUI_Background"), Area (0.0f, 0.0f, 1862.0f, 978.0f));

        const auto page = px (MainPanel::page);
        g.drawImage (image ("PluginGUI_PageBackground"), page);
        // The bypassed view adds nothing to the page.
        if (bypassed)
        {
            // Only the panel and its switches remain.
        }
        else if (! drivePage)
        {
            g.drawImage (image ("EQGUI_LitScreen"), page);
            const float levels[] = { 0.35f, 0.6f, 0.8f, 0.7f, 0.55f, 0.5f, 0.45f, 0.3f, 0.2f, 0.1f };
            const float gains[] = { 0.5f, 0.7f, 0.62f, 0.5f, 0.35f, 0.5f, 0.58f, 0.66f, 0.5f, 0.42f };
            // Ties the hand-picked values to the band count, so a change to numBands stops the
            // build until the tables match.
            static_assert (std::size (levels) == BandPanel::numBands && std::size (gains) == BandPanel::numBands, "a level and a gain per band");

            for (int k = 0; k < BandPanel::numBands; ++k)
            {
                const juce::String strip = "EQBarMeter_Strip" + juce::String (k + 1);
                drawFrame (g, strip.toRawUTF8(), frameFor (strip.toRawUTF8(), levels[k]), pagePx (SpectrumPanel::barMeter (k)));
            }

            // Drawn after the bar meters, so the markings lie over the bars and under the faders.
            g.drawImage (image ("EQ_SldrGUI_Overlay"), page);

            for (int k = 0; k < BandPanel::numBands; ++k)
            {
                const auto fader = BandPanel::gridToPage (BandPanel::gainFaderGrid (k));
                // The fader frame is bottom-aligned in the band's fader rectangle at the gain
                // slider image's size, the same placement that lines up with each spectrum bar.
                drawFrame (g, "SliderLAF_BandGainSlider", frameFor ("SliderLAF_BandGainSlider", gains[k]), pagePx (bottomAlignedFrame (fader, (float) ControlImages::bandGainSlider.width, (float) ControlImages::bandGainSlider.frameHeight())));
                drawFrame (g, "SliderLAF_QKnob", frameFor ("SliderLAF_QKnob", 0.2f + 0.05f * static_cast<float> (k)), pagePx (BandPanel::gridToPage (BandPanel::maxQKnobGrid (k))));
                drawFrame (g, "SliderLAF_QKnob", frameFor ("SliderLAF_QKnob", 0.1f + 0.03f * static_cast<float> (k)), pagePx (BandPanel::gridToPage (BandPanel::minQKnobGrid (k))));
                // Band index 7 gets frame 0 and the others frame 1, so one band shows the other
                // state.
                drawFrame (g, "ButtonLAF_ActiveButton", k == 7 ? 0 : 1, pagePx (BandPanel::onOffSwitch (k)));
                drawFrame (g, "ButtonLAF_LinkButton", (k == 2 || k == 3) ? 1 : 0, pagePx (BandPanel::linkButton (k)));

                const char* labels[] = { "31", "62", "125", "250", "500", "1000", "2000", "4000", "8000", "16000" };
                static_assert (std::size (labels) == BandPanel::numBands, "a frequency label per band");
                g.setColour (juce::Colours::white.withAlpha (0.9f));
                g.setFont (style.font (27.0f).withHorizontalScale (0.75f));
                // drawFittedText takes whole pixels, so the label rectangle is rounded to the
                // nearest ones.
                g.drawFittedText (labels[k], pagePx (BandPanel::frequencyLabel (k)).toNearestInt(), juce::Justification::centred, 1);
            }

            drawFrame (g, "SliderLAF_QKnob", frameFor ("SliderLAF_QKnob", 0.6f), pagePx (BandPanel::gridToPage (BandPanel::linkMaxKnobGrid)));
            drawFrame (g, "SliderLAF_QKnob", frameFor ("SliderLAF_QKnob", 0.25f), pagePx (BandPanel::gridToPage (BandPanel::linkMinKnobGrid)));
            drawFrame (g, "SliderLAF_GraphTypeSelector", 0, pagePx (EQPage::graphTypeSelector));

            g.setColour (juce::Colours::white);
            g.setFont (style.font (22.0f, false, true).withHorizontalScale (0.8f));
            g.drawFittedText ("0.71", pagePx (EQPage::maxQReadout).toNearestInt(), juce::Justification::centred, 1);
            g.drawFittedText ("0.24", pagePx (EQPage::minQReadout).toNearestInt(), juce::Justification::centred, 1);
            g.drawFittedText ("0.45", pagePx (EQPage::currentQReadout).toNearestInt(), juce::Justification::centred, 1);
        }
        else
        {
            g.drawImage (image ("EQGUI_LitScreen"), page);
            g.drawImage (image ("DriveGUI_Overlay"), page);
            const float drives[] = { 0.0f, 0.25f, 0.5f, 0.66f, 0.85f, 1.0f };
            static_assert (std::size (drives) == DrivePage::numEngines, "a setting per drive engine");

            for (int k = 0; k < DrivePage::numEngines; ++k)
            {
                drawFrame (g, "SliderLAF_DriveEngineSlider", frameFor ("SliderLAF_DriveEngineSlider", drives[k]),
                           pagePx (bottomAlignedFrame (DrivePage::fader (k), 115.0f, 349.0f)));
                drawFrame (g, "ExtraComponent_IndicatorStrip", frameFor ("ExtraComponent_IndicatorStrip", drives[k]), pagePx (DrivePage::indicator (k)));
                drawFrame (g, "ButtonLAF_ActiveButton", k == 0 ? 0 : 1, pagePx (DrivePage::onOffSwitch (k)));
            }
        }

        // Meters with their read-outs, mode buttons and trims.
        const struct
        {
            UnitRect meter, mode, trim;
            float level, hold;
        } meters[] = {
            { MainPanel::inputMeter, MainPanel::meterModeButtonIn, MainPanel::trimInKnob, 0.55f, 0.68f },
            { MainPanel::outputMeter, MainPanel::meterModeButtonOut, MainPanel::trimOutKnob, 0.8f, 0.93f },
        };

        for (const auto& m : meters)
        {
            // The bypassed view leaves out both meters, so the loop ends at once.
            if (bypassed)
                break;

            const auto meter = px (m.meter);
            // The bar takes 85 % of the meter's height, starting 6 % down; the top 6 % holds the
            // read-out drawn below.
            const auto bar = Area (meter.getX(), meter.getY() + 0.06f * meter.getHeight(), meter.getWidth(), 0.85f * meter.getHeight());
            drawFrame (g, "IOMeter_BarStrip", frameFor ("IOMeter_BarStrip", m.level), bar);
            drawFrame (g, "IOMeter_HoldStrip", frameFor ("IOMeter_HoldStrip", m.hold), bar);
            g.setColour (juce::Colours::yellow.withAlpha (0.75f));
            g.setFont (style.font (0.075f * meter.getHeight(), true).withHorizontalScale (0.6f));
            // The read-out text follows the hold value, so the output meter shows the louder
            // figure.
            g.drawFittedText (m.hold > 0.9f ? "-2.1" : "-9.4", meter.withHeight (0.06f * meter.getHeight()).toNearestInt(), juce::Justification::centred, 1);
            drawFrame (g, "ButtonLAF_MeterModeButton", 0, px (m.mode));
            const auto trim = px (m.trim);
            // The trim knob frame keeps a height of 39/150 of its width.
            drawFrame (g, "SliderLAF_TrimKnob", frameFor ("SliderLAF_TrimKnob", 0.5f), trim.withHeight (trim.getWidth() * 39.0f / 150.0f));
        }

        // Help strip with a line of help.
        const auto help = px (MainPanel::helpStrip);

        if (! bypassed)
        {
            g.drawImage (image ("LabelDisplay_Background"), help);
            g.setColour (juce::Colours::white);
            // The text is 0.75 × 0.85, about 64 %, of the strip's height.
            g.setFont (style.font (0.75f * 0.85f * help.getHeight(), false, true).withHorizontalScale (0.8f));
            g.drawFittedText ("Drive: how hard the " + juce::String (ParameterTable::numDrives) + " saturation engines are driven",
                              help.toNearestInt(), juce::Justification::centred, 1);
        }

        // Top bar.
        drawFrame (g, "ButtonLAF_BypassButton", bypassed ? 1 : 0, px (MainPanel::bypassButton));
        drawFrame (g, "ButtonLAF_PhaseButton", 0, px (MainPanel::polarityButton));
        drawFrame (g, "ButtonLAF_AbCompareButton", 0, px (MainPanel::abCompareButton));
        drawFrame (g, "ButtonLAF_AbCopyButton", 0, px (MainPanel::abCopyButton));
        drawFrame (g, "ButtonLAF_TooltipSwitch", 1, px (MainPanel::tooltipSwitch));
        drawFrame (g, "ButtonLAF_MenuButton", 0, px (Editor::menuButton));
        const auto browser = px (MainPanel::presetManager);
        style.legendText (g, "Default", Area (browser.getX(), 5.0f, browser.getWidth(), 44.0f), 24.0f, juce::Colours::white);

        // Side columns.
        drawFrame (g, "ButtonLAF_PowerButton", bypassed ? 0 : 1, px (MainPanel::powerButton));
        drawFrame (g, "ButtonLAF_FlipEqButton", 0, px (MainPanel::flipEqButton));
        const auto panelSwitch = px (MainPanel::panelSwitch);
        // The switch is drawn as two halves: the upper one shows frame 1 only in the EQ view, and
        // the lower one only on the drive page.
        drawFrame (g, "SliderLAF_PanelSwitchUpper", (drivePage || bypassed) ? 0 : 1, panelSwitch.withHeight (panelSwitch.getHeight() * 0.5f));
        drawFrame (g, "SliderLAF_PanelSwitchLower", drivePage ? 1 : 0, panelSwitch.withTrimmedTop (panelSwitch.getHeight() * 0.5f));
        if (! bypassed)
            drawFrame (g, "ButtonLAF_SoloButton", 0, px (MainPanel::soloButton));

        style.legendText (g, "ISO", px ({ MainPanel::scaleBoxX, MainPanel::scaleBoxY, MainPanel::scaleBoxW, MainPanel::scaleBoxHeaderHeight }), 24.0f, juce::Colours::white);
        style.legendText (g, "Stereo", px ({ MainPanel::matrixBoxX, MainPanel::matrixBoxY, 37.0f, MainPanel::matrixBoxHeaderHeight }), 22.0f, juce::Colours::white);

        // Main knobs.
        const float knobValues[] = { 0.5f, 0.5f, 0.3f, 0.62f, 0.15f, 0.0f, 0.75f };

        // The count of 7 matches knobValues; MainPanel::mainKnobs must hold at least that many
        // rectangles.
        for (int i = 0; i < 7; ++i)
        {
            const auto knob = px (MainPanel::mainKnobs[i]);
            // Main knob frames are drawn square, with height equal to width.
            drawFrame (g, "SliderLAF_MainKnob", frameFor ("SliderLAF_MainKnob", knobValues[i]), knob.withHeight (knob.getWidth()));
        }

        drawFrame (g, "ButtonLAF_SaveSizeButton", 0, px (MainPanel::saveSizeButton));
    });
}
