#include <gtest/gtest.h>

#include "../processor/ProcessorTestSupport.h"
#include "CaseName.h"
#include "RepaintRecordingWindow.h"
#include "editor/PluginEditor.h"
#include "pages/DriveGUI.h"
#include "pages/IRGraph.h"
#include "processor/PluginProcessor.h"

using namespace skyloop::test;

namespace
{
juce::String describe (const std::vector<juce::Rectangle<int>>& areas)
{
    juce::StringArray texts;

    for (const auto& a : areas)
        texts.add (a.toString());

    return texts.joinIntoString ("; ");
}
} // namespace

/** The response curve repaints when what it shows changes (the data, the range's glide, a press and
    a drag of the read-out) and not on the ticks in between, however many. */
TEST (IRGraph, RepaintsOnlyWhenItsPictureChanges)
{
    RepaintRecordingWindow window ({ 0, 0, 400, 200 });
    juce::Component panel;
    window.addAndMakeVisible (panel);
    panel.setBounds (window.getLocalBounds());

    std::vector<double> data (1024, 1.0);
    IRGraph graph;
    graph.stopTimer();
    graph.dataSource = [&data] { return data; };
    panel.addAndMakeVisible (graph);
    graph.setBounds (panel.getLocalBounds());
    const auto area = graph.getBounds();

    const auto ticksRepainting = [&] (int ticks) {
        window.repaintsOf (area);
        int repainted = 0;

        for (int i = 0; i < ticks; ++i)
        {
            graph.timerCallback();
            repainted += window.repaintsOf (area) > 0 ? 1 : 0;
        }

        return repainted;
    };

    // The range glides from its start to the flat curve's, then the picture stands.
    EXPECT_GT (ticksRepainting (10), 0);
    EXPECT_EQ (ticksRepainting (100), 0);

    // A new measurement with a boost: repainted while the curve and its range move, then still again.
    data[300] = 4.0;
    EXPECT_GT (ticksRepainting (200), 1);
    EXPECT_EQ (ticksRepainting (100), 0);

    // A press shows the read-out, a drag moves it, a held mouse changes nothing, a release hides it.
    graph.mouseIsDown = true;
    graph.mousePosition = { 200, 100 };
    EXPECT_EQ (ticksRepainting (5), 1);
    graph.mousePosition = { 220, 100 };
    EXPECT_EQ (ticksRepainting (5), 1);
    graph.mouseIsDown = false;
    EXPECT_EQ (ticksRepainting (5), 1);

    // Nothing while its panel is hidden.
    panel.setVisible (false);
    data[300] = 1.0;
    EXPECT_EQ (ticksRepainting (50), 0);
}

/** A drive gauge repaints when its fader moves, only its own rectangle, and never while the fader stands. */
TEST (DriveGUI, GaugesRepaintOnlyWhenTheirFaderMoves)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;
    RepaintRecordingWindow window ({ 0, 0, 642, 306 });
    DriveGUI page (processor);
    window.addAndMakeVisible (page);
    page.setBounds (window.getLocalBounds());

    for (auto& gauge : page.indicators)
        gauge->stopTimer (ExtraComponent::timerId); // ticked by hand below

    const auto tickGauges = [&page] {
        for (auto& gauge : page.indicators)
            gauge->timerCallback (ExtraComponent::timerId);
    };

    tickGauges();
    window.takeRepaints();

    for (int i = 0; i < 20; ++i)
        tickGauges();

    EXPECT_TRUE (window.takeRepaints().empty());

    setPlainValue (processor, Globals::pDriveSatSliderArray[3], 60.0f);
    pumpMessages();
    window.takeRepaints(); // the fader's own
    tickGauges();
    const auto areas = window.takeRepaints();
    ASSERT_EQ (areas.size(), 1u) << describe (areas);
    EXPECT_EQ (areas.front(), page.indicators[3]->getBounds());

    for (int i = 0; i < 20; ++i)
        tickGauges();

    EXPECT_TRUE (window.takeRepaints().empty());
}

//==============================================================================
struct RestView
{
    const char* name;
    int page;      // 0 EQ, 1 drive
    int graphType; // EQ page's view
};

class EditorAtRest : public testing::TestWithParam<RestView>
{
};

/** The whole editor, prepared and measured, with nothing playing and nothing touched: once the
    response curve has settled, no tick of any of its timers asks for a repaint, in any view. */
TEST_P (EditorAtRest, NoTickRepaintsAnything)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    processor.setEXTRAState (GetParam().graphType + 1, Globals::pGraphTypeSldr, Globals::pEXTRATree);
    processor.setEXTRAState (GetParam().page + 1, Globals::pGraphRadioSldr, Globals::pEXTRATree);

    RepaintRecordingWindow window ({ 0, 0, 931, 489 });
    PluginEditor editor (processor);
    window.addAndMakeVisible (editor);
    pumpMessages();
    (void) window.createComponentSnapshot (window.getLocalBounds());

    auto& panel = editor.mainPanel;
    ASSERT_EQ (panel.eqPage.isVisible(), GetParam().page == 0);
    ASSERT_EQ (panel.drivePage.isVisible(), GetParam().page == 1);
    ASSERT_EQ ((int) panel.eqPage.graphTypeSelector.getValue(), GetParam().graphType);

    // Every timer of the editor, as one round of ticks.
    const auto tick = [&] {
        editor.timerCallback (0);
        panel.timerCallback (0);
        panel.presetManager.timerCallback (MPresetManager::dotTimerId);

        for (auto* meter : { &panel.inputMeter, &panel.outputMeter })
            meter->timerCallback (IOMeter::pollTimerId);

        auto& eq = panel.eqPage;
        eq.irPanel.timerCallback (EQ_IRGUI::rateTimerId);
        eq.irPanel.timerCallback (EQ_IRGUI::measureTimerId);
        eq.irPanel.graph.timerCallback();
        eq.spectrumPanel.analyser.update();

        for (auto& bar : eq.spectrumPanel.meters)
            bar->timerCallback (EQBarMeter::timerId);

        for (auto& gauge : panel.drivePage.indicators)
            gauge->timerCallback (ExtraComponent::timerId);
    };

    for (int i = 0; i < 100; ++i)
        tick();

    pumpMessages();
    window.takeRepaints();

    for (int i = 0; i < 100; ++i)
        tick();

    const auto areas = window.takeRepaints();
    EXPECT_TRUE (areas.empty()) << areas.size() << " repaints: " << describe (areas);
}

INSTANTIATE_TEST_SUITE_P (Views, EditorAtRest,
                          testing::Values (RestView { "SpectrumBars", 0, 0 }, RestView { "ResponseGraph", 0, 1 },
                                           RestView { "SlidersOnly", 0, 2 }, RestView { "DrivePage", 1, 0 }),
                          CaseName());
