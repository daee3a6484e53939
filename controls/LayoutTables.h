#pragma once

#include "processor/ParameterTable.h"

#include <iterator>

/** Where every control of the editor sits, in design units. The panels place their children from these
    tables and the artwork generator draws the captions, frames and scales around the same rectangles,
    so artwork and controls line up by construction. Plain numbers only: the generator compiles this
    header without the plug-in's code.

    Canvases: the editor's 931 x 489 units and a page's 642 x 306 units, each scaled to the current size
    in pixels. The artwork is drawn at twice the canvas (1862 x 978 and 1284 x 612 pixels). */
namespace LayoutTables
{
struct UnitRect
{
    float x, y, w, h;

    constexpr float right() const noexcept { return x + w; }
    constexpr float bottom() const noexcept { return y + h; }
    constexpr float centreX() const noexcept { return x + w * 0.5f; }
    constexpr float centreY() const noexcept { return y + h * 0.5f; }
};

struct PixelRect
{
    int x, y, w, h;
};

constexpr float editorWidth = 931.0f;
constexpr float editorHeight = 489.0f;
constexpr float pageWidth = 642.0f;
constexpr float pageHeight = 306.0f;
constexpr float artworkScale = 2.0f; // artwork pixels per design unit

/** A design rectangle on a canvas of canvasW x canvasH units, as whole pixels of a component that is
    widthPx x heightPx: each product formed in single precision, divided, then truncated. */
inline PixelRect toPixels (UnitRect r, float canvasW, float canvasH, int widthPx, int heightPx) noexcept
{
    const auto w = static_cast<float> (widthPx);
    const auto h = static_cast<float> (heightPx);
    return { static_cast<int> (r.x * w / canvasW), static_cast<int> (r.y * h / canvasH),
             static_cast<int> (r.w * w / canvasW), static_cast<int> (r.h * h / canvasH) };
}

inline PixelRect editorToPixels (UnitRect r, int widthPx, int heightPx) noexcept
{
    return toPixels (r, editorWidth, editorHeight, widthPx, heightPx);
}

inline PixelRect pageToPixels (UnitRect r, int widthPx, int heightPx) noexcept
{
    return toPixels (r, pageWidth, pageHeight, widthPx, heightPx);
}

/** The editor window's own children. */
namespace Editor
{
constexpr UnitRect menuButton { 900.0f, 4.0f, 31.0f, 19.0f };
constexpr UnitRect versionWindow { 186.0f, 97.5f, 558.5f, 293.0f };
} // namespace Editor

/** The main panel (editor canvas). The two drop-downs take their height from their item counts. */
namespace MainPanel
{
constexpr UnitRect presetManager { 232.5f, 4.0f, 465.5f, 244.5f };
constexpr UnitRect page { 146.5f, 46.0f, 642.0f, 306.0f }; // EQ page and drive page
constexpr UnitRect bypassButton { 4.0f, 4.0f, 30.0f, 19.0f };
constexpr UnitRect powerButton { 28.5f, 49.5f, 92.0f, 99.0f };
constexpr UnitRect polarityButton { 35.0f, 4.0f, 29.0f, 19.0f };
constexpr UnitRect flipEqButton { 28.5f, 148.0f, 92.0f, 99.0f };
constexpr UnitRect scaleStepButton { 28.5f, 246.5f, 92.0f, 99.0f };
constexpr float scaleBoxX = 17.0f, scaleBoxY = 299.0f, scaleBoxW = 118.0f;
constexpr UnitRect eqMultiKnob { 118.5f, 392.0f, 83.5f, 100.0f };
constexpr UnitRect driveMultiKnob { 220.0f, 392.0f, 83.5f, 100.0f };
constexpr UnitRect driveKnob { 322.5f, 392.0f, 83.5f, 100.0f };
constexpr UnitRect voicingKnob { 424.5f, 392.0f, 83.5f, 100.0f };
constexpr UnitRect eqSatKnob { 526.5f, 392.0f, 83.5f, 100.0f };
constexpr UnitRect voiSatKnob { 628.0f, 392.0f, 83.5f, 100.0f };
constexpr UnitRect mainOutKnob { 730.5f, 392.0f, 83.5f, 100.0f };
constexpr UnitRect panelSwitch { 811.5f, 49.5f, 92.0f, 198.0f };
constexpr UnitRect matrixStepButton { 811.5f, 246.5f, 92.0f, 99.0f };
constexpr float matrixBoxX = 829.0f, matrixBoxY = 299.0f, matrixBoxW = 61.0f;
constexpr UnitRect soloButton { 866.0f, 298.0f, 20.0f, 20.0f };
constexpr UnitRect inputMeter { 169.0f, 115.0f, 25.0f, 200.0f };
constexpr UnitRect outputMeter { 738.0f, 115.0f, 25.0f, 200.0f };
/** How far a meter's printed scale (its ticks and dB figures) reaches beside the meter: the IN
    meter's to its right, the OUT meter's to its left. The pages keep their controls out of it. */
constexpr float meterScaleReach = 24.5f;
constexpr UnitRect meterModeButtonIn { 169.0f, 302.5f, 25.0f, 8.5f };
constexpr UnitRect meterModeButtonOut { 738.0f, 302.5f, 25.0f, 8.5f };
constexpr UnitRect trimInKnob { 144.5f, 316.5f, 75.0f, 40.0f };
constexpr UnitRect trimOutKnob { 714.0f, 316.5f, 75.0f, 40.0f };
constexpr UnitRect abCompareButton { 640.0f, 4.0f, 48.0f, 19.0f };
constexpr UnitRect abCopyButton { 690.0f, 4.0f, 32.0f, 19.0f };
constexpr UnitRect saveSizeButton { 896.0f, 471.5f, 32.5f, 16.0f };
constexpr UnitRect helpStrip { 146.0f, 26.5f, 639.0f, 22.5f };
constexpr UnitRect tooltipSwitch { 872.5f, 4.0f, 25.0f, 19.0f };

/** Height of the scale drop-down for n items: ceil(n/2) rows of 33 plus a 33 header, halved. */
constexpr float scaleBoxHeight (int numItems) noexcept
{
    return 0.5f * static_cast<float> (((numItems + 1) / 2) * 33 + 33);
}

/** Height of the matrix drop-down for n items: n rows of 34 plus a 34 header, halved. */
constexpr float matrixBoxHeight (int numItems) noexcept
{
    return 0.5f * static_cast<float> (34 * numItems + 34);
}

/** The closed drop-downs show only their header row. */
constexpr float scaleBoxHeaderHeight = 16.5f;
constexpr float matrixBoxHeaderHeight = 17.0f;

/** The seven main knobs from left to right, as they stand on the panel. */
constexpr UnitRect mainKnobs[] = { eqMultiKnob, driveMultiKnob, driveKnob, voicingKnob, eqSatKnob, voiSatKnob, mainOutKnob };

/** The closed drop-downs' header boxes. */
constexpr UnitRect scaleBoxHeader { scaleBoxX, scaleBoxY, scaleBoxW, scaleBoxHeaderHeight };
constexpr UnitRect matrixBoxHeader { matrixBoxX, matrixBoxY, matrixBoxW, matrixBoxHeaderHeight };

/** The dark display window drawn behind a drop-down's header, a little larger than the header's box. */
constexpr UnitRect headerWindow (UnitRect header) noexcept
{
    return { header.x - 4.0f, header.y - 2.0f, header.w + 8.0f, header.h + 4.0f };
}

/** The raised plate of the left column (power, flip EQ, scale step and the scale header). It holds the
    scale header's window, which is wider than the buttons, with a margin for its rounded edge. */
constexpr UnitRect leftColumnPlate() noexcept
{
    const auto left = powerButton.x - 15.0f < scaleBoxHeader.x - 8.0f ? powerButton.x - 15.0f : scaleBoxHeader.x - 8.0f;
    const auto right = powerButton.right() + 15.0f > scaleBoxHeader.right() + 8.0f ? powerButton.right() + 15.0f : scaleBoxHeader.right() + 8.0f;
    return { left, powerButton.y - 8.0f, right - left, scaleStepButton.bottom() - powerButton.y + 16.0f };
}

/** The right column's plate (page switch, matrix step, the matrix header) mirrors the left one about
    its buttons' centre line. */
constexpr UnitRect rightColumnPlate() noexcept
{
    const auto plate = leftColumnPlate();
    return { panelSwitch.centreX() - (powerButton.centreX() - plate.x), plate.y, plate.w, plate.h };
}

/** A trim's frame fills the upper part of its rectangle; its caption is written below the frame, on the
    page screen. */
constexpr UnitRect trimCaption (UnitRect trim) noexcept
{
    return { trim.x, trim.y + trim.h * 0.55f, trim.w, trim.h * 0.35f };
}

/** The top of the plate along the bottom that carries the main knobs. */
constexpr float knobDeckTop = page.y + page.h + 10.0f;

/** A main knob's caption, on the knob deck above the knob. */
constexpr UnitRect knobCaption (UnitRect knob) noexcept
{
    return { knob.x - 5.0f, knobDeckTop + 2.0f, knob.w + 10.0f, knob.y - knobDeckTop - 4.0f };
}
} // namespace MainPanel

/** The EQ page's own children (page canvas). */
namespace EQPage
{
constexpr UnitRect graphTypeSelector { 22.0f, 10.0f, 63.0f, 21.0f };
constexpr UnitRect maxQCaption { 53.5f, 32.0f, 35.0f, 15.0f };
constexpr UnitRect minQCaption { 53.5f, 47.0f, 35.0f, 15.0f };
constexpr UnitRect maxQReadout { 33.5f, 33.5f, 25.0f, 15.0f };
constexpr UnitRect minQReadout { 33.5f, 48.5f, 25.0f, 15.0f };
constexpr UnitRect currentQReadout { 11.0f, 39.0f, 25.0f, 15.0f };

/** The response graph panel, as fractions of the page's pixel size (x, y, w, h). */
constexpr double responseGraphFractions[] = { 0.009, 0.18, 0.966, 0.72 };
} // namespace EQPage

/** The band slider panel: buttons on the page canvas, knobs and faders on a doubled grid whose origin
    lies at (293, 92); a grid rectangle becomes the page rectangle ((x - 293) / 2, (y - 92) / 2, w / 2, h / 2). */
namespace BandPanel
{
constexpr int numBands = 10;
static_assert (numBands == ParameterTable::numBands, "the band panel is drawn for this many bands: lay the new one out");
constexpr float gridOriginX = 293.0f;
constexpr float gridOriginY = 92.0f;

constexpr UnitRect linkButton (int k) noexcept { return { 96.5f + 46.5f * static_cast<float> (k), 10.0f, 28.0f, 21.0f }; }
constexpr UnitRect onOffSwitch (int k) noexcept { return { 94.5f + 46.5f * static_cast<float> (k), 265.0f, 32.5f, 32.5f }; }
constexpr UnitRect frequencyLabel (int k) noexcept { return { 94.5f + 46.5f * static_cast<float> (k), 255.0f, 32.5f, 13.5f }; }
constexpr UnitRect qLinkCaption { 572.5f, 14.0f, 45.5f, 18.0f };

// Grid rectangles (doubled grid).
constexpr UnitRect gainFaderGrid (int k) noexcept { return { 468.0f + 93.0f * static_cast<float> (k), 234.0f, 92.0f, 369.0f }; }
constexpr UnitRect maxQKnobGrid (int k) noexcept { return { 469.0f + 93.0f * static_cast<float> (k), 154.0f, 91.0f, 32.0f }; }
constexpr UnitRect minQKnobGrid (int k) noexcept { return { 469.0f + 93.0f * static_cast<float> (k), 185.0f, 91.0f, 32.0f }; }
constexpr UnitRect linkMaxKnobGrid { 1438.0f, 154.0f, 91.0f, 32.0f };
constexpr UnitRect linkMinKnobGrid { 1438.0f, 185.0f, 91.0f, 32.0f };

/** The column of a gain fader that is drawn as the control (slot, cap, the response view's lane) and
    takes clicks, as fractions of the fader's width; beside it a press reaches the response graph. */
constexpr float gainFaderColumnX = 0.25f;
constexpr float gainFaderColumnW = 0.5f;

/** A Q knob's track fills its left part; its value is written in the rest, from this fraction of the
    knob's width to its right edge. */
constexpr float qKnobValueTextX = 0.56f;

/** A grid rectangle in page units. */
constexpr UnitRect gridToPage (UnitRect g) noexcept
{
    return { (g.x - gridOriginX) * 0.5f, (g.y - gridOriginY) * 0.5f, g.w * 0.5f, g.h * 0.5f };
}

/** A grid rectangle as whole pixels of a page that is widthPx x heightPx. */
inline PixelRect gridToPixels (UnitRect g, int widthPx, int heightPx) noexcept
{
    const auto w = static_cast<float> (widthPx);
    const auto h = static_cast<float> (heightPx);
    return { static_cast<int> ((g.x - gridOriginX) * 0.5f * w / pageWidth), static_cast<int> ((g.y - gridOriginY) * 0.5f * h / pageHeight),
             static_cast<int> (g.w * 0.5f * w / pageWidth), static_cast<int> (g.h * 0.5f * h / pageHeight) };
}
} // namespace BandPanel

/** The spectrum bar display (page canvas): one bar behind each band fader, in the fader's column, so
    the bars follow the band panel's layout for any band count. */
namespace SpectrumPanel
{
constexpr UnitRect barMeter (int k) noexcept
{
    const auto fader = BandPanel::gridToPage (BandPanel::gainFaderGrid (k));
    return { fader.x, 81.0f, fader.w, 174.5f };
}
} // namespace SpectrumPanel

/** The drive page (page canvas), one column per drive engine, k = 0 ... numEngines - 1. */
namespace DrivePage
{
constexpr int numEngines = ParameterTable::numDrives;
constexpr float indicatorX[] = { 111.0f, 182.5f, 254.0f, 325.5f, 397.0f, 468.5f };
constexpr float faderX[] = { 110.0f, 181.5f, 253.0f, 324.5f, 396.0f, 467.5f };
constexpr float switchX[] = { 123.0f, 194.0f, 266.0f, 337.0f, 408.5f, 480.5f };
static_assert (std::size (indicatorX) == numEngines && std::size (faderX) == numEngines && std::size (switchX) == numEngines,
               "the drive page is drawn for this many engines: lay the new one out");

constexpr UnitRect indicator (int k) noexcept { return { indicatorX[k], 26.0f, 55.5f, 38.5f }; }
constexpr UnitRect fader (int k) noexcept { return { faderX[k], 71.5f, 57.5f, 183.5f }; }
constexpr UnitRect onOffSwitch (int k) noexcept { return { switchX[k], 265.0f, 32.5f, 32.5f }; }

/** Whether every column stands between the meters' printed scales, which the panel draws over the
    page: a column added at the old pitch runs into the OUT meter's figures. */
constexpr bool columnsClearOfMeters() noexcept
{
    const auto left = MainPanel::inputMeter.right() + MainPanel::meterScaleReach - MainPanel::page.x;
    const auto right = MainPanel::outputMeter.x - MainPanel::meterScaleReach - MainPanel::page.x;

    for (int k = 0; k < numEngines; ++k)
        for (const auto r : { indicator (k), fader (k), onOffSwitch (k) })
            if (r.x < left || r.right() > right)
                return false;

    return true;
}
static_assert (columnsClearOfMeters(), "the drive page's columns must stand between the meters' scales: space them closer");
} // namespace DrivePage

/** Where a look-and-feel draws a fader's frame inside the fader: the frame keeps its strip's aspect at
    the fader's full width and stands on the fader's bottom edge. */
constexpr UnitRect bottomAlignedFrame (UnitRect fader, float frameWidthPx, float frameHeightPx) noexcept
{
    const auto frameHeight = fader.w * frameHeightPx / frameWidthPx;
    return { fader.x, fader.bottom() - frameHeight, fader.w, frameHeight };
}
} // namespace LayoutTables
