// The editor's paint work: a full paint of the whole editor per view and size (milliseconds per
// paint, the software renderer that the Linux window uses, after the first paint at that size), and
// the repaints its timers ask for per second while nothing changes (a prepared processor, no audio,
// nothing touched; its real timers running for two seconds after four settling seconds, in which the
// response curve's level range finishes its glide from the first measurements).
// Run: SkyloopBench --benchmark_filter='editorPaint|editorRestRepaints'

#include <benchmark/benchmark.h>

#include "controls/ControlTestSupport.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/ScopedDocumentsFolder.h"

namespace
{
/** A window on a peer that needs no display and counts the repaints it is asked for. */
class CountingWindow : public juce::Component
{
public:
    struct Peer : public skyloop::test::HeadlessPeer
    {
        using HeadlessPeer::HeadlessPeer;
        void repaint (const juce::Rectangle<int>&) override { ++repaints; }
        int repaints = 0;
    };

    explicit CountingWindow (juce::Rectangle<int> area)
    {
        skyloop::test::ensureHeadlessDisplay();
        setBounds (area);
        addToDesktop (0);
        setVisible (true);
    }

    ~CountingWindow() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }
    int takeRepaints() { return std::exchange (static_cast<Peer*> (getPeer())->repaints, 0); }
};

/** A processor prepared at 44.1 kHz whose presets live in a temporary folder, opening on a view:
    graph type 0 bars, 1 response, 2 sliders only; 3 the drive page. */
struct EditorOnView
{
    EditorOnView (int view, int width, int height)
    {
        processor->setRateAndBufferSizeDetails (44100.0, 512);
        processor->prepareToPlay (44100.0, 512);
        processor->setEXTRAState (view == 3 ? 1 : view + 1, Globals::pGraphTypeSldr, Globals::pEXTRATree);
        processor->setEXTRAState (view == 3 ? 2 : 1, Globals::pGraphRadioSldr, Globals::pEXTRATree);

        window = std::make_unique<CountingWindow> (juce::Rectangle<int> (0, 0, width, height));
        editor = std::make_unique<PluginEditor> (*processor);
        window->addAndMakeVisible (*editor);
        editor->setBounds (0, 0, width, height);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        // A measured response on the graph.
        auto& ir = editor->mainPanel.eqPage.irPanel;
        ir.timerCallback (EQ_IRGUI::measureTimerId);

        for (int i = 0; i < 20; ++i)
            ir.graph.updateCalculation();
    }

    // Taken down in reverse: the editor, its window, the processor, then the documents folder.
    skyloop::test::ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    std::unique_ptr<CountingWindow> window;
    std::unique_ptr<PluginEditor> editor;
};

const char* const viewNames[] = { "bars", "response", "sliders", "drive" };

void editorPaint (benchmark::State& state)
{
    const auto view = (int) state.range (0);
    const auto width = (int) state.range (1);
    const auto height = (int) state.range (2);
    EditorOnView fixture (view, width, height);
    state.SetLabel (viewNames[view]);

    juce::Image target (juce::Image::RGB, width, height, true);
    const auto paintAll = [&] {
        juce::Graphics g (target);
        fixture.editor->paintEntireComponent (g, true);
    };

    paintAll(); // the first paint at a size attaches the look-and-feels and scales the artwork

    for (auto _ : state)
        paintAll();
}

void editorRestRepaints (benchmark::State& state)
{
    const auto view = (int) state.range (0);
    EditorOnView fixture (view, 931, 489);
    state.SetLabel (viewNames[view]);
    auto* messages = juce::MessageManager::getInstance();

    messages->runDispatchLoopUntil (4000); // the curve's range settles, the help strip's pause ends
    fixture.window->takeRepaints();
    double repaintsPerSecond = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        messages->runDispatchLoopUntil (2000);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        repaintsPerSecond = fixture.window->takeRepaints() / seconds;
    }

    state.counters["repaints_per_s"] = repaintsPerSecond;
}
} // namespace

BENCHMARK (editorPaint)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 931 }, { 489 } })
    ->Args ({ 0, 1728, 908 })
    ->Args ({ 1, 1728, 908 })
    ->Args ({ 2, 1728, 908 })
    ->Args ({ 3, 1728, 908 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (editorRestRepaints)->DenseRange (0, 3)->Iterations (1)->Unit (benchmark::kMillisecond);
