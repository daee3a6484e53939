/*
 * Checks that every child of the EQ and Drive pages sits on the pixel rectangle the layout gives
 * it, at the design size and at twice that. Each Row gives a child and four numbers in one of
 * three unit systems. expectedPixels turns those numbers into pixels, and expectLayout compares
 * them with the child's bounds. Fractions are measured against the child's parent, and the other
 * units against the page. The pages must be sized before their rows are checked, because the rows
 * hold only the numbers and read the bounds at check time.
 */
#include <gtest/gtest.h>

#include "../processor/ProcessorTestSupport.h"
#include "pages/DriveGUI.h"
#include "pages/EQGUI.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <iterator>

namespace
{
/** How a row's four numbers become pixels of a W x H page. */
enum class Units
{
    // Example: at twice the size (1284 wide), x = 22 gives 22 * 1284 / 642 = 44.
    page,     // the page canvas: int(x * W / 642) ... in single precision, truncated
    grid,     // the band panel's doubled grid with its origin at (293, 92)
    fractions // fractions of the parent's size, in double precision
};

// One expected placement; child is only borrowed from the page that owns it.
struct Row
{
    juce::String name;
    const juce::Component* child;
    Units units;
    double x, y, w, h;
};

// Casts each coordinate separately, so width and height are truncated on their own rather than
// derived from the edges.
juce::Rectangle<int> expectedPixels (const Row& r, int width, int height)
{
    const auto W = (float) width, H = (float) height;
    const auto x = (float) r.x, y = (float) r.y, w = (float) r.w, h = (float) r.h;

    switch (r.units)
    {
        case Units::page:
            // Float arithmetic followed by an int cast truncates: at 642 wide, x = 53.5 becomes
            // 53.
            return { (int) (x * W / 642.0f), (int) (y * H / 306.0f), (int) (w * W / 642.0f), (int) (h * H / 306.0f) };
        case Units::grid:
            // Grid numbers are twice page units, measured from (293, 92). Example: the link knobs'
            // x = 1438 gives (1438 - 293) * 0.5 = 572.5 page units, which is 572 pixels at the
            // design size.
            return { (int) ((x - 293.0f) * 0.5f * W / 642.0f), (int) ((y - 92.0f) * 0.5f * H / 306.0f),
                     (int) (w * 0.5f * W / 642.0f), (int) (h * 0.5f * H / 306.0f) };
        case Units::fractions:
        default:
            // Uses the parent's size in double precision. Example: 0.009 of 642 is 5.778, which
            // becomes 5.
            return { (int) (r.x * width), (int) (r.y * height), (int) (r.w * width), (int) (r.h * height) };
    }
}

// The band rows below, and the frequency labels of the test, are the ten-band panel's design (columns
// 46.5 units apart): a panel for another band count is another design, to be written out here.
static_assert (Globals::numBands == 10, "the band rows describe the ten-band panel: describe the new one");

/** Every child of the EQ page (and of its panels) with the rectangle the page layout gives it. */
std::vector<Row> eqPageRows (const EQGUI& page)
{
    // The Q-link caption and knobs belong to the slider panel, not to the page.
    const auto& bands = page.sliderPanel;
    std::vector<Row> rows {
        { "band slider panel", &bands, Units::fractions, 0.0, 0.0, 1.0, 1.0 },
        { "spectrum bar panel", &page.spectrumPanel, Units::fractions, 0.0, 0.0, 1.0, 1.0 },
        { "response graph panel", &page.irPanel, Units::fractions, 0.009, 0.18, 0.966, 0.72 },
        { "graph type selector", &page.graphTypeSelector, Units::page, 22.0, 10.0, 63.0, 21.0 },
        { "max-Q caption", &page.maxQCaption, Units::page, 53.5, 32.0, 35.0, 15.0 },
        { "min-Q caption", &page.minQCaption, Units::page, 53.5, 47.0, 35.0, 15.0 },
        { "max-Q read-out", &page.maxQReadout, Units::page, 33.5, 33.5, 25.0, 15.0 },
        { "min-Q read-out", &page.minQReadout, Units::page, 33.5, 48.5, 25.0, 15.0 },
        { "current-Q read-out", &page.currentQReadout, Units::page, 11.0, 39.0, 25.0, 15.0 },
        { "Q link caption", &bands.qLinkCaption, Units::page, 572.5, 14.0, 45.5, 18.0 },
        { "link-max knob", &bands.linkMaxSlider, Units::grid, 1438.0, 154.0, 91.0, 32.0 },
        { "link-min knob", &bands.linkMinSlider, Units::grid, 1438.0, 185.0, 91.0, 32.0 },
    };

    for (int k = 0; k < Globals::numBands; ++k)
    {
        const auto band = " " + juce::String (k + 1);
        const auto step = (double) k;
        // Page columns are 46.5 units apart. Band 3 (k = 2) gives x = 96.5 + 93 = 189.5, which is
        // 189 pixels at the design size.
        rows.push_back ({ "link button" + band, bands.linkButtons[k], Units::page, 96.5 + 46.5 * step, 10.0, 28.0, 21.0 });
        // Grid columns are 93 apart, which is 46.5 page units after halving. Band 1's fader starts
        // at (468 - 293) * 0.5 = 87.5 page units.
        rows.push_back ({ "gain fader" + band, bands.gainSliders[k], Units::grid, 468.0 + 93.0 * step, 234.0, 92.0, 369.0 });
        rows.push_back ({ "on/off switch" + band, bands.activeSwitches[(size_t) k].get(), Units::page, 94.5 + 46.5 * step, 265.0, 32.5, 32.5 });
        rows.push_back ({ "max-Q knob" + band, bands.maxQSliders[k], Units::grid, 469.0 + 93.0 * step, 154.0, 91.0, 32.0 });
        rows.push_back ({ "min-Q knob" + band, bands.minQSliders[k], Units::grid, 469.0 + 93.0 * step, 185.0, 91.0, 32.0 });
        rows.push_back ({ "spectrum bar" + band, page.spectrumPanel.meters[(size_t) k].get(), Units::page, 87.5 + 46.5 * step, 81.0, 46.0, 174.5 });
    }

    return rows;
}

std::vector<Row> drivePageRows (const DriveGUI& page)
{
    const double indicatorX[] = { 111.0, 182.5, 254.0, 325.5, 397.0, 468.5 };
    const double faderX[] = { 110.0, 181.5, 253.0, 324.5, 396.0, 467.5 };
    const double switchX[] = { 123.0, 194.0, 266.0, 337.0, 408.5, 480.5 };
    // Keeps the three column tables in step with the drive engine count, so indexing them by k
    // cannot overrun.
    static_assert (std::size (indicatorX) == Globals::numDrives && std::size (faderX) == Globals::numDrives
                       && std::size (switchX) == Globals::numDrives,
                   "where each drive engine's column stands");
    std::vector<Row> rows;

    for (size_t k = 0; k < (size_t) Globals::numDrives; ++k)
    {
        const auto engine = " " + juce::String ((int) k + 1);
        rows.push_back ({ "indicator" + engine, page.indicators[k].get(), Units::page, indicatorX[k], 26.0, 55.5, 38.5 });
        rows.push_back ({ "drive fader" + engine, page.faders[k].get(), Units::page, faderX[k], 71.5, 57.5, 183.5 });
        rows.push_back ({ "drive switch" + engine, page.switches[k].get(), Units::page, switchX[k], 265.0, 32.5, 32.5 });
    }

    return rows;
}

void expectLayout (const std::vector<Row>& rows, const juce::Component& page)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A failed ASSERT returns from expectLayout, so a missing child or parent skips the rest
        // of the rows.
        ASSERT_NE (row.child, nullptr);
        const auto* parent = row.child->getParentComponent();
        ASSERT_NE (parent, nullptr);
        // Fractions need the parent's size, because a panel child is placed within its panel
        // rather than within the page.
        const auto expected = row.units == Units::fractions ? expectedPixels (row, parent->getWidth(), parent->getHeight())
                                                            : expectedPixels (row, page.getWidth(), page.getHeight());
        EXPECT_EQ (row.child->getBounds(), expected);
    }
}

/** The page at the editor's design size (931 x 489, where a page is 642 x 306) and at twice that. */
class PageLayout : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (PageLayout, EveryChildOfBothPagesSitsWhereTheLayoutPutsIt)
{
    const auto scale = GetParam();
    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;

    EQGUI eqPage (processor);
    // Setting the bounds runs the page's layout; the rows are read only after this.
    eqPage.setBounds (0, 0, 642 * scale, 306 * scale);
    expectLayout (eqPageRows (eqPage), eqPage);

    // The response graph inside its panel, and the frequency labels painted under the faders (rounded).
    const Row graph { "response graph", &eqPage.irPanel.graph, Units::fractions, 0.035, 0.05, 0.965, 0.95 };
    // The graph's parent is irPanel, so its fractions are taken from the panel's size.
    expectLayout ({ graph }, eqPage);

    for (int k = 0; k < Globals::numBands; ++k)
    {
        SCOPED_TRACE ("frequency label " + juce::String (k + 1));
        // These labels are rounded, not truncated: at the design size, band 1's x = 94.5 gives
        // lround 95 where a cast would give 94.
        const auto x = (94.5f + 46.5f * (float) k) * (float) scale, y = 255.0f * (float) scale;
        EXPECT_EQ (eqPage.sliderPanel.frequencyLabelBounds (k),
                   juce::Rectangle<int> ((int) std::lround (x), (int) std::lround (y), (int) std::lround (32.5f * (float) scale),
                                         (int) std::lround (13.5f * (float) scale)));
    }

    // The same processor serves both pages.
    DriveGUI drivePage (processor);
    drivePage.setBounds (0, 0, 642 * scale, 306 * scale);
    expectLayout (drivePageRows (drivePage), drivePage);
}

// The parameter is the page scale: 1 is named DesignSize and 2 is named TwiceTheSize.
INSTANTIATE_TEST_SUITE_P (Pages, PageLayout, testing::Values (1, 2), [] (const auto& instance) { return instance.param == 1 ? "DesignSize" : "TwiceTheSize"; });
