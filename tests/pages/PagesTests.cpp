#include <gtest/gtest.h>

#include "../controls/ControlTestSupport.h"
#include "CaseName.h"
#include "../processor/ProcessorTestSupport.h"
#include "RepaintRecordingWindow.h"
#include "TestSnapshot.h"
#include "pages/DriveGUI.h"
#include "pages/EQGUI.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

using namespace skyloop::test;

namespace
{
/** A page of a real processor at its design size in a headless window. */
template <typename Page>
struct PageFixture
{
    explicit PageFixture (std::function<void (PluginProcessor&)> beforePage = {})
    {
        if (beforePage)
            beforePage (processor);

        page = std::make_unique<Page> (processor);
        window.addAndMakeVisible (*page);
        page->setBounds (0, 0, 642, 306);
        // The first paint attaches the look-and-feels (and hides the Q knobs' value boxes) as on screen.
        window.createComponentSnapshot (window.getLocalBounds());
        pumpMessages();
    }

    juce::Point<int> pageUnits (float x, float y) const
    {
        return { (int) (x * (float) page->getWidth() / 642.0f), (int) (y * (float) page->getHeight() / 306.0f) };
    }

    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    TestWindow window { { 0, 0, 642, 306 } };
    MouseDriver mouse { window };
    std::unique_ptr<Page> page;
};

void writeSnapshot (juce::Component& c, const juce::String& name)
{
    EXPECT_TRUE (TestSnapshot::write (c.createComponentSnapshot (c.getLocalBounds(), true, 2.0f), name)) << name;
}

/** How a message the graph draws shows on the page: it is drawn alone (draw, in the graph's
    coordinates), and the page is compared with it where the letters and their plate are. */
struct MessageOnPage
{
    int letterPixels = 0;
    int lettersNotWhite = 0; // letter pixels the page does not show white
    int brightOnPlate = 0;   // pixels of the plate, away from the letters, that the page shows bright
};

MessageOnPage messageOnPage (juce::Component& page, juce::Component& graph, std::function<void (juce::Graphics&)> draw)
{
    juce::Image alone (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (alone);
        g.setOrigin (page.getLocalPoint (&graph, juce::Point<int>()));
        draw (g);
    }

    const auto shown = page.createComponentSnapshot (page.getLocalBounds());
    MessageOnPage result;

    for (int y = 0; y < page.getHeight(); ++y)
    {
        for (int x = 0; x < page.getWidth(); ++x)
        {
            const auto drawn = alone.getPixelAt (x, y);
            const auto onPage = shown.getPixelAt (x, y).getBrightness();

            if (drawn.getBrightness() >= 0.95f && drawn.getAlpha() >= 250 && drawn.getSaturation() < 0.1f)
            {
                ++result.letterPixels;
                result.lettersNotWhite += onPage > 0.9f ? 0 : 1;
            }
            else if (drawn.getAlpha() > 150 && drawn.getBrightness() < 0.02f)
            {
                result.brightOnPlate += onPage > 0.35f ? 1 : 0;
            }
        }
    }

    return result;
}

int storedGraphType (PluginProcessor& p)
{
    return (int) p.getEXTRAState (Globals::pGraphTypeSldr, Globals::pEXTRATree);
}
} // namespace

//==============================================================================
struct StoredTypeCase
{
    const char* name;
    juce::var stored; // void: no entry
    int type;
};

class EQPageStoredType : public testing::TestWithParam<StoredTypeCase>
{
};

TEST_P (EQPageStoredType, OpensInTheStoredViewLimitedToThree)
{
    const auto& c = GetParam();
    PageFixture<EQGUI> f ([&c] (PluginProcessor& p) {
        if (! c.stored.isVoid())
            p.setEXTRAState (c.stored, Globals::pGraphTypeSldr, Globals::pEXTRATree);
    });
    auto& page = *f.page;

    EXPECT_EQ ((int) page.graphTypeSelector.getValue(), c.type);
    EXPECT_EQ (page.spectrumPanel.isVisible(), c.type == EQGUI::SpectrumBars);
    EXPECT_EQ (page.irPanel.isVisible(), c.type == EQGUI::ResponseGraph);
    EXPECT_TRUE (page.sliderPanel.isVisible());
    EXPECT_TRUE (page.minQReadout.isVisible());
    EXPECT_TRUE (page.maxQReadout.isVisible());
    EXPECT_EQ (page.sliderPanel.gainLAFs[0]->showGainOverlay, c.type != EQGUI::SpectrumBars);

    if (c.stored.isVoid())
    {
        EXPECT_EQ (f.processor.getEXTRAState (Globals::pGraphTypeSldr, Globals::pEXTRATree).toString(), "Invalid Tree!!");
    }
}

INSTANTIATE_TEST_SUITE_P (EQGUI, EQPageStoredType,
                          testing::Values (StoredTypeCase { "Missing", juce::var(), 0 },
                                           StoredTypeCase { "Bars", 1, 0 },
                                           StoredTypeCase { "Response", 2, 1 },
                                           StoredTypeCase { "SlidersOnly", 3, 2 },
                                           StoredTypeCase { "TooLarge", 9, 2 },
                                           StoredTypeCase { "Negative", -4, 0 },
                                           StoredTypeCase { "Text", "abc", 0 },
                                           StoredTypeCase { "NotANumber", std::numeric_limits<double>::quiet_NaN(), 0 }),
                          CaseName());

TEST (EQGUI, SelectorClicksStepTheViewsAndStoreThem)
{
    PageFixture<EQGUI> f;
    auto& selector = f.page->graphTypeSelector;
    const juce::Point<int> centre { selector.getWidth() / 2, selector.getHeight() / 2 };

    const int expected[] = { 1, 2, 0 };

    for (const auto type : expected)
    {
        SCOPED_TRACE (type);
        f.mouse.click (selector, centre);
        pumpMessages();
        EXPECT_EQ ((int) selector.getValue(), type);
        EXPECT_EQ (storedGraphType (f.processor), type + 1);
        EXPECT_EQ (f.page->irPanel.isVisible(), type == 1);
    }

    f.mouse.wheel (selector, centre, 1.0f); // the wheel does not change the view
    pumpMessages();
    EXPECT_EQ ((int) selector.getValue(), 0);
}

TEST (EQGUI, ReadOutsFollowTheBandPointedAt)
{
    PageFixture<EQGUI> f;
    auto& panel = f.page->sliderPanel;
    panel.minQSliders[2]->setValue (0.33, juce::dontSendNotification);
    panel.maxQSliders[2]->setValue (1.44, juce::dontSendNotification);
    f.processor.mainProcessor.actualQ[2] = 0.875f;

    auto& fader = *panel.gainSliders[2];
    f.mouse.move (fader, { fader.getWidth() / 2, fader.getHeight() / 2 });
    EXPECT_EQ (f.page->minQReadout.valueLabel.getText(), "0.33");
    EXPECT_EQ (f.page->maxQReadout.valueLabel.getText(), "1.44");
    EXPECT_EQ (f.page->currentQReadout.valueLabel.getText(), "0.88");

    auto& linkKnob = panel.linkMaxSlider;
    f.mouse.move (linkKnob, { linkKnob.getWidth() / 2, linkKnob.getHeight() / 2 });
    EXPECT_EQ (f.page->minQReadout.valueLabel.getText(), juce::String (std::round (panel.linkMinSlider.getValue() * 100.0) / 100.0));
    EXPECT_EQ (f.page->currentQReadout.valueLabel.getText(), "0.88");

    auto& link = *panel.linkButtons[4];
    f.mouse.move (link, { link.getWidth() / 2, link.getHeight() / 2 });
    f.mouse.move (fader, { fader.getWidth() / 2, fader.getHeight() / 2 });
    EXPECT_EQ (f.page->currentQReadout.valueLabel.getText(), "0.88");
    f.mouse.move (link, { link.getWidth() / 2, link.getHeight() / 2 });
    f.mouse.move (*f.page, f.pageUnits (5.0f, 300.0f));
    EXPECT_EQ (f.page->currentQReadout.valueLabel.getText(), juce::String());
    EXPECT_EQ (f.page->minQReadout.valueLabel.getText(), "0.33");
}

TEST (EQGUI, PressesBesideTheControlsReachTheResponseReadOutPressesOnThemMoveThem)
{
    PageFixture<EQGUI> f ([] (PluginProcessor& p) {
        p.prepareToPlay (44100.0, 512);
        p.setEXTRAState (2, Globals::pGraphTypeSldr, Globals::pEXTRATree);
    });
    auto& graph = f.page->irPanel.graph;
    ASSERT_TRUE (f.page->irPanel.isVisible());
    f.page->irPanel.timerCallback (EQ_IRGUI::measureTimerId);
    graph.updateCalculation();
    ASSERT_FALSE (graph.isWaitingForData());

    auto& fader = *f.page->sliderPanel.gainSliders[4];
    const auto faderValue = fader.getValue();

    // Where the plot shows between two fader columns (inside fader 5's bounds, beside its column), and
    // right of the last fader.
    const juce::Point<int> besideTheColumn = f.page->getLocalPoint (&fader, juce::Point<int> (fader.getWidth() - 3, fader.getHeight() / 2));
    ASSERT_TRUE (fader.getBoundsInParent().contains (besideTheColumn));

    for (const auto point : { besideTheColumn, f.pageUnits (565.0f, 150.0f) })
    {
        SCOPED_TRACE (point.toString());
        f.mouse.move (*f.page, point);
        f.mouse.down (*f.page, point);
        EXPECT_TRUE (graph.mouseIsDown);
        EXPECT_EQ (graph.mousePosition, graph.getLocalPoint (f.page.get(), point));

        // Legible where the faders' value boxes stand: its letters white on a plate nothing shows through.
        const auto readOut = messageOnPage (*f.page, graph, [&graph] (juce::Graphics& g) { graph.drawReadOut (g); });
        EXPECT_GT (readOut.letterPixels, 100);
        EXPECT_EQ (readOut.lettersNotWhite, 0);
        EXPECT_EQ (readOut.brightOnPlate, 0);

        // The read-out follows a drag across the faders.
        const auto across = point.translated (-120, 0);
        f.mouse.drag (*f.page, across);
        EXPECT_EQ (graph.mousePosition, graph.getLocalPoint (f.page.get(), across));
        f.mouse.up (*f.page, across);
        EXPECT_FALSE (graph.mouseIsDown);
    }

    EXPECT_DOUBLE_EQ (fader.getValue(), faderValue);

    // On the fader's column the fader takes the press, and a drag moves it.
    const juce::Point<int> onTheColumn { fader.getWidth() / 2, fader.getHeight() / 2 };
    f.mouse.move (fader, onTheColumn);
    f.mouse.down (fader, onTheColumn);
    EXPECT_FALSE (graph.mouseIsDown);
    f.mouse.drag (fader, onTheColumn.translated (0, -40));
    f.mouse.up (fader, onTheColumn.translated (0, -40));
    EXPECT_GT (fader.getValue(), faderValue);
}

/** Before any measurement the response view says so, over the faders that stand in front of the
    graph: every pixel of the message's letters shows white on the page. */
TEST (EQGUI, WaitingMessageIsLegibleOverTheFaders)
{
    PageFixture<EQGUI> f ([] (PluginProcessor& p) { p.setEXTRAState (2, Globals::pGraphTypeSldr, Globals::pEXTRATree); });
    auto& graph = f.page->irPanel.graph;
    ASSERT_TRUE (graph.isWaitingForData());

    // Drawn where the graph draws it: its whole area, centred.
    const auto message = messageOnPage (*f.page, graph, [&graph] (juce::Graphics& g) { IRGraph::drawWaitingMessage (g, graph.getLocalBounds()); });
    ASSERT_GT (message.letterPixels, 200);
    EXPECT_EQ (message.lettersNotWhite, 0);
    EXPECT_EQ (message.brightOnPlate, 0);

    // A fixed expectation, not one taken from the same drawing: around the letters (their box and a
    // margin) the page shows nothing but the letters on black, where it shows the faders and the grid
    // without the message.
    juce::Image alone (juce::Image::ARGB, f.page->getWidth(), f.page->getHeight(), true);
    {
        juce::Graphics g (alone);
        g.setOrigin (f.page->getLocalPoint (&graph, juce::Point<int>()));
        IRGraph::drawWaitingMessage (g, graph.getLocalBounds());
    }

    juce::Rectangle<int> letters;
    const auto inked = [&alone] (int x, int y) {
        const auto c = alone.getPixelAt (x, y);
        return c.getAlpha() > 0 && c.getBrightness() > 0.15f;
    };
    for (int y = 0; y < alone.getHeight(); ++y)
        for (int x = 0; x < alone.getWidth(); ++x)
            if (inked (x, y))
                letters = letters.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : letters.getUnion ({ x, y, 1, 1 });

    const auto around = letters.expanded (3).getIntersection (f.page->getLocalBounds());
    ASSERT_GT (around.getWidth(), 40);
    const auto nearInk = [&] (int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (alone.getBounds().contains (x + dx, y + dy) && inked (x + dx, y + dy))
                    return true;
        return false;
    };
    const auto brighterAround = [&] (const juce::Image& shown, float brightness) {
        int n = 0;
        for (int y = around.getY(); y < around.getBottom(); ++y)
            for (int x = around.getX(); x < around.getRight(); ++x)
                n += ! nearInk (x, y) && shown.getPixelAt (x, y).getBrightness() > brightness ? 1 : 0;
        return n;
    };

    f.page->irPanel.setVisible (false);
    const auto withoutMessage = brighterAround (f.page->createComponentSnapshot (f.page->getLocalBounds()), 0.35f);
    f.page->irPanel.setVisible (true);
    ASSERT_GT (withoutMessage, 50) << "the faders show bright where the message stands";

    // A plate that lets at most a fifth through keeps the brightest of them (0.78) under 0.16.
    EXPECT_EQ (brighterAround (f.page->createComponentSnapshot (f.page->getLocalBounds()), 0.2f), 0);

    // It does stand over the faders.
    const auto graphArea = f.page->getLocalArea (&graph, graph.getLocalBounds());
    const auto messageRow = graphArea.getCentreY();
    int fadersCrossed = 0;

    for (auto* fader : f.page->sliderPanel.gainSliders)
        fadersCrossed += fader->getBoundsInParent().getY() < messageRow && fader->getBoundsInParent().getBottom() > messageRow
                                 && fader->getBoundsInParent().getHorizontalRange().intersects ({ graphArea.getCentreX() - 60, graphArea.getCentreX() + 60 })
                             ? 1
                             : 0;

    EXPECT_GE (fadersCrossed, 2);
}

/** Every Q knob writes its value (one decimal, yellow) beside its track, in a font tall enough to read
    at the editor's design size, and not while its value is being typed. */
TEST (EQGUI, QKnobsWriteTheirValuesLegibly)
{
    PageFixture<EQGUI> f;
    auto& panel = f.page->sliderPanel;
    std::vector<std::pair<MSlider*, LAFs::SliderLAF*>> knobs { { &panel.linkMinSlider, &panel.linkMinLAF },
                                                               { &panel.linkMaxSlider, &panel.linkMaxLAF } };

    for (size_t k = 0; k < (size_t) Globals::numBands; ++k)
    {
        knobs.emplace_back (panel.minQKnobs[k].get(), panel.minQLAFs[k].get());
        knobs.emplace_back (panel.maxQKnobs[k].get(), panel.maxQLAFs[k].get());
    }

    for (auto [knob, laf] : knobs)
    {
        SCOPED_TRACE (knob->getName());
        const auto area = laf->valueTextArea;
        ASSERT_FALSE (area.isEmpty());
        EXPECT_TRUE (knob->getLocalBounds().contains (area));

        const auto font = laf->valueFont.withHeight (LAFs::SliderLAF::valueTextHeight (area));
        EXPECT_GE (font.getHeight(), 10.0f);

        for (int tenths = 1; tenths <= 20; ++tenths)
            EXPECT_LE (font.getStringWidthFloat (juce::String (tenths / 10.0, 1)), (float) area.getWidth()) << tenths;
    }

    // Drawn in yellow, and the drawing follows the value.
    auto& knob = *panel.maxQSliders[3];
    const auto area = panel.maxQLAFs[3]->valueTextArea;
    const auto textPixels = [&knob, area] {
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds());
        juce::String pattern;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                pattern << (c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() < 100 ? "1" : "0");
            }

        return pattern;
    };

    knob.setValue (0.7, juce::sendNotificationSync);
    const auto seven = textPixels();
    knob.setValue (1.9, juce::sendNotificationSync);
    const auto nineteen = textPixels();
    EXPECT_GT (seven.removeCharacters ("0").length(), 10);
    EXPECT_NE (seven, nineteen);

    f.mouse.doubleClick (knob, { knob.getWidth() / 2, knob.getHeight() / 2 });
    ASSERT_NE (panel.maxQLAFs[3]->valueBox, nullptr);
    ASSERT_TRUE (panel.maxQLAFs[3]->valueBox->isBeingEdited());
    EXPECT_EQ (textPixels().removeCharacters ("0").length(), 0);
}

TEST (EQGUI, BypassLeavesOnlyTheUnlitScreen)
{
    PageFixture<EQGUI> f;
    const auto glow = f.pageUnits (8.0f, 150.0f); // the lit screen's side glow, left of the IN scale
    const auto pixel = [&f, glow] { return f.page->createComponentSnapshot (f.page->getLocalBounds()).getPixelAt (glow.x, glow.y); };

    const auto lit = pixel();
    skyloop::test::setPlainValue (f.processor, Globals::pBypassBtn, 1.0f);
    const auto bypassed = pixel();
    skyloop::test::setPlainValue (f.processor, Globals::pBypassBtn, 0.0f);

    EXPECT_LT (bypassed.getBrightness(), lit.getBrightness());
    EXPECT_EQ (pixel().getARGB(), lit.getARGB());
}

/** The page's views read the engines through their sources only: wired to values the engine does
    not hold, every view shows the sources' values. */
TEST (EQGUI, ViewsShowWhatTheirSourcesGiveNotTheEngine)
{
    PageFixture<EQGUI> f;
    auto& page = *f.page;
    constexpr int sourceScale = 13; // the engine stands at scale 0
    const auto& frequencies = Globals::scaleWraperArray.getReference (sourceScale);
    ASSERT_NE (frequencies[0], Globals::scaleWraperArray.getReference (0)[0]);

    page.currentBandQ = [] (int band) { return 0.25f * (float) band; };
    page.sliderPanel.scaleIndex = [] { return sourceScale; };
    page.spectrumPanel.scaleIndex = [] { return sourceScale; };
    page.irPanel.responseMagnitudes = [] { return std::vector<double> (4, 0.5); };

    auto& fader = *page.sliderPanel.gainSliders[3];
    f.mouse.move (fader, { fader.getWidth() / 2, fader.getHeight() / 2 });
    EXPECT_EQ (page.currentQReadout.valueLabel.getText(), "0.75");

    EXPECT_EQ (page.sliderPanel.frequencyLabelTexts()[0], juce::String ((int) frequencies[0]));

    auto& spectrum = page.spectrumPanel.analyser.getProducer().spectrumData;
    std::fill (spectrum.begin(), spectrum.end(), -100.0f);
    spectrum[(size_t) EQ_SpectrumGUI::binForFrequency (frequencies[0], (float) f.processor.hostSampleRate.load())] = 0.0f;
    EXPECT_FLOAT_EQ (page.spectrumPanel.bandLevelSource (1), 1.0f);

    EXPECT_EQ (page.irPanel.responseDataSource(), std::vector<double> (4, 0.5));

    const auto glow = f.pageUnits (8.0f, 150.0f); // the lit screen's side glow, as above
    const auto pixel = [&f, glow] { return f.page->createComponentSnapshot (f.page->getLocalBounds()).getPixelAt (glow.x, glow.y); };
    const auto lit = pixel();
    page.engineBypassed = [] { return true; };
    EXPECT_LT (pixel().getBrightness(), lit.getBrightness());
}

TEST (EQGUI, SnapshotsOfTheThreeViews)
{
    for (const int type : { 0, 1, 2 })
    {
        SCOPED_TRACE (type);
        PageFixture<EQGUI> f ([type] (PluginProcessor& p) {
            p.prepareToPlay (44100.0, 512);
            p.setEXTRAState (type + 1, Globals::pGraphTypeSldr, Globals::pEXTRATree);
            skyloop::test::setPlainValue (p, Globals::pEqGainArray[5], 9.0f);
            skyloop::test::setPlainValue (p, Globals::pEqGainArray[1], -6.0f);
        });

        // Some output at 1 kHz for the bars, a measured response for the graph.
        for (int i = 0; i < 3 * 4096; ++i)
            f.processor.postFifo.pushNextSampleIntoFifo (0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 44100.0));

        f.page->spectrumPanel.analyser.update();

        for (int i = 0; i < 8; ++i)
        {
            for (auto& meter : f.page->spectrumPanel.meters)
                meter->timerCallback (0);

            f.page->irPanel.timerCallback (EQ_IRGUI::measureTimerId);
            f.page->irPanel.graph.updateCalculation();
        }

        // Band 6's read-outs shown; in the response view a press on the plot shows its read-out too.
        auto& fader = *f.page->sliderPanel.gainSliders[5];
        f.mouse.move (fader, { fader.getWidth() / 2, fader.getHeight() / 2 });
        EXPECT_EQ (f.page->maxQReadout.valueLabel.getText(), juce::String (std::round (f.page->sliderPanel.maxQSliders[5]->getValue() * 100.0) / 100.0));

        EXPECT_EQ (f.page->spectrumPanel.isVisible(), type == EQGUI::SpectrumBars);
        EXPECT_EQ (f.page->irPanel.isVisible(), type == EQGUI::ResponseGraph);

        // The 1 kHz band's bar stands, the 31 Hz band's does not; the response has a curve.
        EXPECT_GT (f.page->spectrumPanel.meters[5]->currentFrame(), 10);
        EXPECT_EQ (f.page->spectrumPanel.meters[0]->currentFrame(), 0);
        EXPECT_FALSE (f.page->irPanel.graph.isWaitingForData());

        if (type == EQGUI::ResponseGraph)
        {
            const auto point = f.pageUnits (565.0f, 150.0f);
            f.mouse.move (*f.page, point);
            f.mouse.down (*f.page, point);
            EXPECT_TRUE (f.page->irPanel.graph.mouseIsDown);
        }

        writeSnapshot (*f.page, "eq-page-view" + juce::String (type) + ".png");
    }
}

//==============================================================================
TEST (DriveGUI, ControlsAreBoundToTheEngineParameters)
{
    PageFixture<DriveGUI> f;

    for (int k = 0; k < DriveGUI::numEngines; ++k)
    {
        SCOPED_TRACE (k);
        auto& fader = *f.page->faders[(size_t) k];
        EXPECT_EQ (fader.getName(), Globals::pDriveSatSliderArray[k]);
        EXPECT_EQ (f.page->switches[(size_t) k]->getName(), Globals::pDriveSatActvBtnArray[k]);
        EXPECT_DOUBLE_EQ (fader.getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (fader.getMaximum(), 100.0);
        EXPECT_EQ (fader.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    }
}

TEST (DriveGUI, IndicatorFollowsItsFaderFromAutomation)
{
    PageFixture<DriveGUI> f;
    auto& indicator = *f.page->indicators[2];

    struct Case
    {
        float value;
        int frame;
    };

    for (const auto& c : { Case { 50.0f, 79 }, Case { 100.0f, 157 }, Case { 0.0f, 0 } })
    {
        SCOPED_TRACE (c.value);
        skyloop::test::setPlainValue (f.processor, Globals::pDriveSatSliderArray[2], c.value);
        pumpMessages();
        indicator.timerCallback (ExtraComponent::timerId);
        EXPECT_EQ (indicator.currentFrame(), c.frame);
    }
}

// A hidden page's gauges do not poll (each poll wakes the message thread); shown again, a gauge
// shows its fader's value at once, before its first tick, and polls at its interval again.
TEST (DriveGUI, IndicatorsRestWhileThePageIsHidden)
{
    PageFixture<DriveGUI> f;
    auto& indicator = *f.page->indicators[2];

    f.page->setVisible (false);

    for (const auto* gauge : { f.page->indicators.front().get(), f.page->indicators.back().get() })
        EXPECT_FALSE (gauge->isTimerRunning (ExtraComponent::timerId));

    skyloop::test::setPlainValue (f.processor, Globals::pDriveSatSliderArray[2], 100.0f);
    pumpMessages();
    f.page->setVisible (true);

    EXPECT_EQ (indicator.currentFrame(), 157);
    EXPECT_EQ (indicator.getTimerInterval (ExtraComponent::timerId), ExtraComponent::intervalMs);
}

TEST (DriveGUI, IndicatorsPassClicksAndSwitchCornersToggle)
{
    PageFixture<DriveGUI> f;
    auto& indicator = *f.page->indicators[0];
    const auto inIndicator = f.page->getLocalPoint (&indicator, juce::Point<int> (indicator.getWidth() / 2, indicator.getHeight() / 2));
    EXPECT_NE (f.page->getComponentAt (inIndicator), &indicator);

    auto& driveSwitch = *f.page->switches[1];
    const auto before = driveSwitch.getToggleState();
    f.mouse.click (driveSwitch, { 1, 1 });
    pumpMessages();
    EXPECT_NE (driveSwitch.getToggleState(), before);
    EXPECT_EQ (skyloop::test::plainValue (f.processor, Globals::pDriveSatActvBtnArray[1]) > 0.5f, driveSwitch.getToggleState());
}

TEST (DriveGUI, FaderDragOverNinetyPercentOfItsHeightSweepsTheRange)
{
    PageFixture<DriveGUI> f;
    auto& fader = *f.page->faders[0];
    fader.setValue (0.0, juce::sendNotificationSync);
    const auto x = fader.getWidth() / 2;
    const auto travel = (int) (0.9 * fader.getHeight());
    f.mouse.move (fader, { x, fader.getHeight() - 2 });
    f.mouse.down (fader, { x, fader.getHeight() - 2 });
    f.mouse.drag (fader, { x, fader.getHeight() - 2 - travel / 2 });
    f.mouse.drag (fader, { x, fader.getHeight() - 2 - travel });
    f.mouse.up (fader, { x, fader.getHeight() - 2 - travel });
    EXPECT_NEAR (fader.getValue(), 100.0, 0.5);
}

TEST (DriveGUI, Snapshot)
{
    PageFixture<DriveGUI> f;

    for (int k = 0; k < DriveGUI::numEngines; ++k)
    {
        skyloop::test::setPlainValue (f.processor, Globals::pDriveSatSliderArray[k], 15.0f * (float) k + 10.0f);
        pumpMessages();
        f.page->indicators[(size_t) k]->timerCallback (0);
    }

    writeSnapshot (*f.page, "drive-page.png");
}

//==============================================================================
/** The pages' timers as they run once the editor is open. */
TEST (PageTimers, RunAtTheirIntervals)
{
    PageFixture<EQGUI> f;
    auto& irPanel = f.page->irPanel;
    PageFixture<DriveGUI> drive;

    struct Case
    {
        const char* name;
        int interval;
        int expectedMs;
    };

    const Case cases[] = {
        { "response measurement (timer 13)", irPanel.getTimerInterval (13), 100 },
        { "host rate check (timer 8)", irPanel.getTimerInterval (8), 50 },
        { "response curve", irPanel.graph.getTimerInterval(), 28 },
        { "spectrum bar", f.page->spectrumPanel.meters[3]->getTimerInterval (0), 60 },
        { "drive indicator", drive.page->indicators[2]->getTimerInterval (0), 60 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.interval, c.expectedMs);
    }
}

/** A bar repaints on every tick that moves its frame while it shows a level (the tick it reaches 0
    included), never on a tick that leaves its frame where it was drawn (a steady level), not until the
    tick after it has left 0, and never while its panel is hidden. */
TEST (EQBarMeter, RepaintsWhileItShowsALevelAndStopsOnceDrawnAtZero)
{
    RepaintRecordingWindow window;
    juce::Component panel;
    window.addAndMakeVisible (panel);
    panel.setBounds (window.getLocalBounds());

    float level = 1.0f;
    EQBarMeter meter ([&level] { return level; }, juce::Image());
    meter.stopTimer (EQBarMeter::timerId);
    panel.addAndMakeVisible (meter);
    meter.setBounds (20, 30, 46, 174);
    const auto area = meter.getBounds();
    window.repaintsOf (area);

    meter.timerCallback (0);
    EXPECT_EQ (window.repaintsOf (area), 1);

    // A steady level: the frame drawn stays, nothing is painted again.
    for (int i = 0; i < 5; ++i)
        meter.timerCallback (0);

    EXPECT_EQ (window.repaintsOf (area), 0);

    level = 0.0f;
    int ticks = 0, frameMoves = 0;

    while (meter.barLevel.getCurrentValue() > 0.0 && ticks < 20)
    {
        const auto before = meter.currentFrame();
        meter.timerCallback (0);
        frameMoves += meter.currentFrame() != before ? 1 : 0;
        ++ticks;
    }

    // Every tick of the fall, the one reaching 0 included; the tick that only sees the drop starts the
    // fall from the top frame, which is already drawn.
    EXPECT_EQ (frameMoves, ticks - 1);
    EXPECT_EQ (window.repaintsOf (area), frameMoves);

    for (int i = 0; i < 3; ++i)
        meter.timerCallback (0);

    EXPECT_EQ (window.repaintsOf (area), 0);

    level = 0.5f;
    meter.timerCallback (0); // leaves 0: still known as drawn at 0
    EXPECT_EQ (window.repaintsOf (area), 0);
    meter.timerCallback (0);
    EXPECT_EQ (window.repaintsOf (area), 1);

    panel.setVisible (false);
    window.repaintsOf (area);
    level = 1.0f;
    meter.timerCallback (0);
    EXPECT_EQ (window.repaintsOf (area), 0);
}

//==============================================================================
/** Strips that failed to load, or hold fewer pixel rows than frames, give no frames and draw nothing. */
TEST (FilmStripIndicators, MissingOrShortStripsDrawNothing)
{
    struct Case
    {
        const char* name;
        juce::Image strip;
    };

    const Case cases[] = { { "missing", juce::Image() },
                           { "short", juce::Image (juce::Image::ARGB, 111, 20, true) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExtraComponent gauge (
            ExtraComponent::ValueIndicator, [] { return 0.5f; }, c.strip);
        EQBarMeter bar ([] { return 1.0f; }, c.strip);
        EXPECT_TRUE (gauge.indicatorFrames.isEmpty());
        EXPECT_TRUE (bar.barFrames.isEmpty());

        gauge.setBounds (0, 0, 55, 38);
        bar.setBounds (0, 0, 46, 174);
        gauge.timerCallback (0);
        bar.timerCallback (0);
        EXPECT_EQ (gauge.createComponentSnapshot (gauge.getLocalBounds()).getPixelAt (27, 19).getAlpha(), 0);
        EXPECT_EQ (bar.createComponentSnapshot (bar.getLocalBounds()).getPixelAt (23, 87).getAlpha(), 0);
    }
}

TEST (FilmStripIndicators, ValueOutsideTheStripDrawsNothing)
{
    float value = 1.5f;
    juce::Image strip (juce::Image::ARGB, 111, 158 * 2, true);
    strip.clear (strip.getBounds(), juce::Colours::red);
    ExtraComponent gauge (
        ExtraComponent::ValueIndicator, [&value] { return value; }, strip);
    gauge.setBounds (0, 0, 55, 38);

    gauge.timerCallback (0);
    EXPECT_EQ (gauge.createComponentSnapshot (gauge.getLocalBounds()).getPixelAt (27, 19).getAlpha(), 0);

    value = 1.0f;
    gauge.timerCallback (0);
    EXPECT_EQ (gauge.currentFrame(), 157);
    EXPECT_EQ (gauge.createComponentSnapshot (gauge.getLocalBounds()).getPixelAt (27, 19).getAlpha(), 255);
}
