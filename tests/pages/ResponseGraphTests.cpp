#include <gtest/gtest.h>

#include "../controls/ControlTestSupport.h"
#include "../processor/ProcessorTestSupport.h"
#include "controls/LayoutTables.h"
#include "pages/EQGUI.h"
#include "pages/EQ_IRGUI.h"
#include "pages/IRGraph.h"
#include "processor/PluginProcessor.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** A graph on its own, 400 x 200 pixels, plotting whatever the test puts into data. */
struct GraphFixture : testing::Test
{
    GraphFixture()
    {
        graph.stopTimer();
        graph.dataSource = [this] { return data; };
        graph.setBounds (0, 0, 400, 200);
    }

    void runUpdates (int n)
    {
        for (int i = 0; i < n; ++i)
            graph.updateCalculation();
    }

    IRGraph graph;
    std::vector<double> data;
};

/** The response panel of a processor that measures alike in every run, with documents of its own. */
struct ResponsePanel
{
    /** Lays the panel out at the given width and prepares the processor at 44.1 kHz. */
    void prepareAtWidth (int width)
    {
        panel.setBounds (0, 0, width, 220);
        processor.prepare (44100.0, 512);
    }

    skyloop::test::ScopedDocumentsFolder documents;
    skyloop::test::DeterministicProcessor processor;
    EQ_IRGUI panel { *processor };
};
} // namespace

TEST_F (GraphFixture, FlatZeroDecibelsLiesOnTheMiddleRowAndTheRangeHeadsForTwoDecibels)
{
    data.assign (1024, 1.0);
    runUpdates (1);
    EXPECT_FLOAT_EQ (graph.peakAbsDb, 0.0f);
    EXPECT_FLOAT_EQ (graph.upperRange.getTargetValue(), 2.0f);
    EXPECT_FLOAT_EQ (graph.lowerRange.getTargetValue(), -2.0f);

    runUpdates (10);
    EXPECT_NEAR (graph.upperRange.getCurrentValue(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (graph.lowerRange.getCurrentValue(), -2.0f, 1.0e-4f);

    const auto bounds = graph.curvePath.getBounds();
    const auto middle = (float) graph.scopeRect.getY() + 0.5f * (float) graph.scopeRect.getHeight();
    EXPECT_NEAR (bounds.getBottom(), middle, 0.01f);
    EXPECT_NEAR (bounds.getRight(), (float) graph.scopeRect.getRight(), 1.0f);
}

TEST_F (GraphFixture, ASilentBinForcesTheFloorIntoTheRange)
{
    for (const double silent : { 0.0, 1.0e-6, std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (silent);
        data.assign (1024, 1.0);
        data[300] = silent;
        runUpdates (1);
        // A NaN counts as 1 (0 dB); zero and tiny magnitudes sit on the -100 dB floor.
        EXPECT_FLOAT_EQ (graph.peakAbsDb, std::isnan (silent) ? 0.0f : 100.0f);
        EXPECT_FLOAT_EQ (graph.upperRange.getTargetValue(), std::isnan (silent) ? 2.0f : 102.0f);
    }
}

/** A boost and a cut in single bins: the boost is the curve's highest point and the cut its lowest
    (higher levels are drawn higher), each at the x where the skewed logarithmic axis puts its bin's
    frequency (bin i of n at i * rate / (2n); x = scope x + width * (log f / log (rate / 2))^1.5). */
TEST_F (GraphFixture, ABoostAndACutStandAtTheirBinFrequenciesOnTheSkewedAxis)
{
    struct Case
    {
        int bin;
        double magnitude;
    };

    for (const auto& c : { Case { 93, 10.0 }, Case { 93, 0.1 }, Case { 12, 10.0 }, Case { 700, 0.1 } })
    {
        SCOPED_TRACE (juce::String (c.bin) + " at " + juce::String (c.magnitude));
        graph.graphSampleRate = 44100.0f;
        data.assign (1024, 1.0);
        data[(size_t) c.bin] = c.magnitude;
        runUpdates (1);

        juce::Point<float> extreme;
        auto first = true;
        juce::PathFlatteningIterator points (graph.curvePath, {}, 0.1f);

        while (points.next())
        {
            for (const auto p : { juce::Point<float> (points.x1, points.y1), juce::Point<float> (points.x2, points.y2) })
            {
                const auto boost = c.magnitude > 1.0;

                if (first || (boost ? p.y < extreme.y : p.y > extreme.y))
                    extreme = p;

                first = false;
            }
        }

        const auto scope = graph.scopeRect.toFloat();
        const auto frequency = c.bin * 44100.0 / 2048.0;
        const auto expectedX = scope.getX() + scope.getWidth() * (float) std::pow (std::log10 (frequency) / std::log10 (22050.0), 1.5);
        EXPECT_NEAR (extreme.x, expectedX, 0.5f);

        // Higher levels are drawn higher: the boost at the top of the scope, the cut at its bottom.
        EXPECT_NEAR (extreme.y, c.magnitude > 1.0 ? scope.getY() : scope.getBottom(), 0.5f);
    }
}

TEST_F (GraphFixture, ReadOutTextAtTheScopeEdges)
{
    graph.graphSampleRate = 44100.0f;
    graph.upperRange.setCurrentAndTargetValue (5.0f);
    graph.lowerRange.setCurrentAndTargetValue (-5.0f);

    EXPECT_EQ (graph.getPopupTextForNormalizedScopePosition (1.0f, 0.0f), "Freq: 22050.0Hz | Amp: 5.0dB");
    EXPECT_EQ (graph.getPopupTextForNormalizedScopePosition (0.0f, 1.0f), "Freq: 1.0Hz | Amp: -5.0dB");
    EXPECT_EQ (graph.getPopupTextForNormalizedScopePosition (-3.0f, 0.5f), "Freq: 1.0Hz | Amp: 0.0dB");
}

namespace
{
/** The x of a frequency on the skewed logarithmic axis, as a fraction of the scope's width (written
    out here, apart from the graph's own formula: 1 Hz ... 22050 Hz, skew 1.5). */
float axisXOf (double hz)
{
    return (float) std::pow (std::log10 (hz) / std::log10 (22050.0), 1.5);
}
} // namespace

/** The read-out names the frequency under the press and the level the curve shows there, wherever
    the press is held (above or below the curve), at a bin and between two bins. */
TEST_F (GraphFixture, ReadOutGivesTheCurvesLevelAtThePressedFrequency)
{
    graph.graphSampleRate = 44100.0f;
    data.assign (1024, 1.0);
    data[93] = 10.0; // +20 dB at 2002.6 Hz
    data[400] = 0.1; // -20 dB at 8613.3 Hz, 0 dB at the next bin
    runUpdates (30);

    struct Case
    {
        double hz;
        double levelDb;
    };

    // Halfway between bins 400 and 401 on the axis, the straight line drawn between them stands at -10 dB.
    const auto between = 0.5f * (axisXOf (400 * 44100.0 / 2048.0) + axisXOf (401 * 44100.0 / 2048.0));

    for (const auto& c : { Case { 93 * 44100.0 / 2048.0, 20.0 }, Case { 400 * 44100.0 / 2048.0, -20.0 }, Case { 1000.0, 0.0 } })
    {
        for (const auto pressY : { 0.1f, 0.5f, 0.9f })
        {
            SCOPED_TRACE (juce::String (c.hz) + " Hz, pressed at " + juce::String (pressY));
            const auto text = graph.getPopupTextForNormalizedScopePosition (axisXOf (c.hz), pressY);
            EXPECT_NEAR (text.fromFirstOccurrenceOf ("Freq: ", false, false).getDoubleValue(), c.hz, 0.15 + 1.0e-4 * c.hz) << text;
            EXPECT_NEAR (text.fromFirstOccurrenceOf ("Amp: ", false, false).getDoubleValue(), c.levelDb, 0.051) << text;
        }
    }

    const auto text = graph.getPopupTextForNormalizedScopePosition (between, 0.2f);
    EXPECT_NEAR (text.fromFirstOccurrenceOf ("Amp: ", false, false).getDoubleValue(), -10.0, 0.2) << text;

    // The dot stands on the curve at the pressed x, wherever the press is held.
    graph.mouseIsDown = true;
    const auto scope = graph.scopeRect.toFloat();
    const auto pressX = scope.getX() + axisXOf (93 * 44100.0 / 2048.0) * scope.getWidth();

    for (const auto pressY : { scope.getY() + 2.0f, scope.getBottom() - 2.0f })
    {
        graph.mousePosition = juce::Point<float> (pressX, pressY).roundToInt();
        const auto dot = graph.readOutPoint();
        EXPECT_NEAR (dot.x, (float) graph.mousePosition.x, 0.01f);

        // Where the drawn curve crosses that x.
        float curveY = -1.0f;
        juce::PathFlatteningIterator segments (graph.curvePath, {}, 0.01f);

        while (segments.next())
            if ((segments.x1 - dot.x) * (segments.x2 - dot.x) <= 0.0f && segments.x2 > segments.x1)
                curveY = segments.y1 + (segments.y2 - segments.y1) * (dot.x - segments.x1) / (segments.x2 - segments.x1);

        EXPECT_NEAR (dot.y, curveY, 0.05f);
    }
}

/** The read-out's frequency at interior points of the axis (the ends alone cannot tell a wrong skew). */
TEST_F (GraphFixture, ReadOutFrequencyInvertsTheSkewedAxisInside)
{
    graph.graphSampleRate = 44100.0f;

    for (const auto hz : { 2.8, 31.5, 545.0, 1000.0, 12000.0 })
    {
        SCOPED_TRACE (hz);
        const auto text = graph.getPopupTextForNormalizedScopePosition (axisXOf (hz), 0.5f);
        EXPECT_NEAR (text.fromFirstOccurrenceOf ("Freq: ", false, false).getDoubleValue(), hz, 0.05 + 1.0e-4 * hz) << text;
    }
}

TEST_F (GraphFixture, ZeroRateDrawsNoCurveInsteadOfNaN)
{
    data.assign (1024, 2.0);
    graph.graphSampleRate = 0.0f;
    runUpdates (1);
    EXPECT_FLOAT_EQ (graph.curvePath.getBounds().getWidth(), 0.0f);
    EXPECT_TRUE (graph.curvePath.getBounds().isFinite());
}

TEST (IRGraph, PressInsideTheScopeFollowsTheMouseOutsideIt)
{
    skyloop::test::TestWindow window ({ 0, 0, 400, 200 });
    skyloop::test::MouseDriver mouse (window);
    IRGraph graph;
    graph.stopTimer();
    window.addAndMakeVisible (graph);
    graph.setBounds (0, 0, 400, 200);

    mouse.move (graph, { 5, 5 }); // outside the scope (it starts at 7 % of the width)
    mouse.down (graph, { 5, 5 });
    EXPECT_FALSE (graph.mouseIsDown); // checked while the button is still held
    mouse.up (graph, { 5, 5 });

    mouse.move (graph, { 200, 100 });
    mouse.down (graph, { 200, 100 });
    EXPECT_TRUE (graph.mouseIsDown);
    mouse.drag (graph, { 395, 195 });
    EXPECT_TRUE (graph.mouseIsDown);
    EXPECT_EQ (graph.mousePosition, juce::Point<int> (395, 195));
    mouse.up (graph, { 395, 195 });
    EXPECT_FALSE (graph.mouseIsDown);
}

//==============================================================================
/** The measured response of a known EQ setting: band 6 (1 kHz, ISO) at +12 dB, every other band flat. */
TEST (EQ_IRGUI, MeasuresTheResponseChainOfAKnownEqSetting)
{
    skyloop::test::ScopedDocumentsFolder documents;
    skyloop::test::DeterministicProcessor processor;
    EQ_IRGUI panel (*processor);
    EXPECT_TRUE (panel.responseDataSource().empty()); // before preparation: nothing to plot
    EXPECT_FALSE (panel.isCalculatorPrepared());
    panel.timerCallback (EQ_IRGUI::measureTimerId); // does nothing yet

    processor.prepare (44100.0, 512);
    skyloop::test::setPlainValue (*processor, Globals::pEqGainArray[5], 12.0f);
    ASSERT_TRUE (panel.isCalculatorPrepared());

    std::vector<double> magnitudes;

    // The response engine brings band gains in at its periodic band update; let its clock run on.
    for (int i = 0; i < 20; ++i)
    {
        processor.clockMs += 100;
        panel.timerCallback (EQ_IRGUI::measureTimerId);
        magnitudes = panel.responseDataSource();
    }

    ASSERT_EQ (magnitudes.size(), 1024u);
    const auto dbAt = [&] (double hz) { return 20.0 * std::log10 (magnitudes[(size_t) std::lround (hz * 2048.0 / 44100.0)]); };
    EXPECT_NEAR (dbAt (1000.0) - dbAt (100.0), 12.0, 1.0);
    EXPECT_NEAR (dbAt (1000.0) - dbAt (10000.0), 12.0, 1.0);

    // The graph follows a new host rate at its next rate tick.
    processor->prepareToPlay (48000.0, 512);
    panel.timerCallback (EQ_IRGUI::rateTimerId);
    EXPECT_FLOAT_EQ (panel.graph.graphSampleRate, 48000.0f);
}

/** What a preparation does to the calculator's working buffers never reaches the view: it plots the
    copy the last finished measurement left. */
TEST (EQ_IRGUI, PlotsTheLastMeasurementNotTheWorkingBuffers)
{
    ResponsePanel response;
    auto& panel = response.panel;
    response.prepareAtWidth (600);
    panel.timerCallback (EQ_IRGUI::measureTimerId);
    const auto measured = panel.responseDataSource();
    ASSERT_EQ (measured.size(), 1024u);

    // The buffers as a preparation in progress may leave them: resized and not yet filled.
    response.processor->irProcessor.fftOutput.clear();
    EXPECT_EQ (panel.responseDataSource(), measured);
    panel.graph.updateCalculation();
    EXPECT_GT (panel.graph.curvePath.getBounds().getWidth(), 0.0f);
}

/** A host that prepares on its own thread while the editor is open (the first preparation included,
    which sizes the buffers): the view measures and reads throughout. Checked for data races under
    ThreadSanitizer. */
TEST (ConcurrencyResponseView, HostPreparesWhileTheViewMeasuresAndReads)
{
    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    EQ_IRGUI panel (processor);
    panel.setBounds (0, 0, 600, 220);
    panel.stopTimer (EQ_IRGUI::measureTimerId);
    panel.stopTimer (EQ_IRGUI::rateTimerId);

    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < 40; ++i)
            processor.prepareToPlay (i % 2 == 0 ? 44100.0 : 96000.0, i % 2 == 0 ? 64 : 512);
        done = true;
    });

    while (! done.load())
    {
        panel.timerCallback (EQ_IRGUI::measureTimerId);
        panel.isCalculatorPrepared();
        panel.graph.updateCalculation();
    }

    host.join();
    panel.timerCallback (EQ_IRGUI::measureTimerId);
    const auto magnitudes = panel.responseDataSource();
    ASSERT_EQ (magnitudes.size(), 1024u);

    for (const auto m : magnitudes)
        ASSERT_TRUE (std::isfinite (m));
}

TEST_F (GraphFixture, AxisLabelsTruncateTowardsZeroFromBottomToTop)
{
    graph.upperRange.setCurrentAndTargetValue (5.0f);
    graph.lowerRange.setCurrentAndTargetValue (-5.0f);

    const auto labels = graph.axisLabels (160.0f);
    ASSERT_EQ (labels.size(), 6u);

    const char* texts[] = { "-5", "-1", "-3", "3", "1", "5" };
    // Row tops: 160 - 160 * 0.94 * (v + 5) / 10, truncated, less 16 (v = -5, -5/3, -10/3, 10/3, 5/3, 5).
    const int rows[] = { 144, 93, 118, 18, 43, -7 };

    for (size_t i = 0; i < labels.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (labels[i].text, texts[i]);
        EXPECT_EQ (labels[i].row, rows[i]);
    }

    graph.upperRange.setCurrentAndTargetValue (-5.0f); // an empty range draws no labels
    EXPECT_TRUE (graph.axisLabels (160.0f).empty());
}

/** At the default settings the measured response is flat, and a press anywhere on the axis (2.8 Hz
    included, below the first bin) held above or below the curve reads about 0 dB. */
TEST (EQ_IRGUI, AFlatResponseReadsZeroDecibelsEverywhere)
{
    ResponsePanel response;
    auto& panel = response.panel;
    response.prepareAtWidth (620);

    for (int i = 0; i < 20; ++i)
    {
        response.processor.clockMs += 100;
        panel.timerCallback (EQ_IRGUI::measureTimerId);
        panel.graph.updateCalculation();
    }

    ASSERT_FALSE (panel.graph.isWaitingForData());

    for (const auto hz : { 2.8, 10.0, 100.0, 1000.0, 10000.0, 20000.0 })
    {
        for (const auto pressY : { 0.05f, 0.95f })
        {
            SCOPED_TRACE (juce::String (hz) + " Hz, pressed at " + juce::String (pressY));
            const auto text = panel.graph.getPopupTextForNormalizedScopePosition (axisXOf (hz), pressY);
            EXPECT_NEAR (text.fromFirstOccurrenceOf ("Amp: ", false, false).getDoubleValue(), 0.0, 0.25) << text;
        }
    }
}

/** The response view's level labels keep clear of the dB marks printed right of the band faders
    (+14 ... -14): one scale per place, at the design size and at a larger one. */
TEST (EQGUI, ResponseLabelsKeepClearOfTheFaderMarks)
{
    using namespace LayoutTables;
    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    EQGUI page (processor);

    for (const auto size : { juce::Point<int> (642, 306), juce::Point<int> (1191, 568) })
    {
        SCOPED_TRACE (size.toString());
        page.setBounds (0, 0, size.x, size.y);
        auto& graph = page.irPanel.graph;
        graph.upperRange.setCurrentAndTargetValue (14.0f);
        graph.lowerRange.setCurrentAndTargetValue (-14.0f);

        juce::Image labels (juce::Image::ARGB, size.x, size.y, true);
        {
            juce::Graphics g (labels);
            g.setOrigin (page.getLocalPoint (&graph, graph.scopeRect.getPosition()));
            graph.drawYAxisGuides (g);
        }

        // The marks' column: from the last fader's right edge, as wide as "-14" is written there.
        const auto lastFader = BandPanel::gridToPage (BandPanel::gainFaderGrid (BandPanel::numBands - 1));
        const auto sx = (float) size.x / pageWidth;
        const auto marks = juce::Rectangle<float> (lastFader.right() * sx, 0.0f, 17.0f * sx, (float) size.y).toNearestInt();
        int drawn = 0, onMarks = 0;

        for (int y = 0; y < size.y; ++y)
        {
            for (int x = 0; x < size.x; ++x)
            {
                if (labels.getPixelAt (x, y).getAlpha() > 20)
                {
                    ++drawn;
                    onMarks += marks.contains (x, y) ? 1 : 0;
                }
            }
        }

        EXPECT_GT (drawn, 50); // the labels are drawn
        EXPECT_EQ (onMarks, 0);
    }
}
