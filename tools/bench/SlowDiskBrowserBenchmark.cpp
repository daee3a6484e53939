// The preset browser on a slow disk (a network or synced folder): every directory read takes 20 ms.
// What opening the editor (the browser is built, then opened at the current preset) and an arrow
// step cost on the message thread with 500 nested folders below the presets root. Goal: each under
// 50 ms. The program is its own executable because it slows every opendir of the process.
//
//   build/tools/bench/SkyloopSlowDiskBench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "presets/MPresetManager.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "processor/ScopedDocumentsFolder.h"

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <dlfcn.h>
#include <thread>

namespace
{
constexpr auto directoryReadDelay = std::chrono::milliseconds (20);
constexpr int nestedFolders = 500;
std::atomic<long> directoryReads { 0 };
} // namespace

// Every directory listing of the process (the store's and JUCE's) opens the folder here first.
extern "C" DIR* opendir (const char* name)
{
    using OpenDir = DIR* (*) (const char*);
    static const auto real = reinterpret_cast<OpenDir> (dlsym (RTLD_NEXT, "opendir"));
    ++directoryReads;
    std::this_thread::sleep_for (directoryReadDelay);
    return real (name);
}

namespace
{
/** A documents folder of its own: a chain of 500 nested folders below the presets root, presets in
    the root (the current one among them) and at the bottom of the chain. */
struct NestedLibrary
{
    NestedLibrary()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto root = PlatformPaths::presetsFolder();
        auto f = root;

        for (int i = 0; i < nestedFolders; ++i)
            f = f.getChildFile ("N" + juce::String (i));

        f.createDirectory();
        f.getChildFile ("Deep" + Globals::PresetExtention).replaceWithData (state.getData(), state.getSize());

        for (int i = 0; i < 20; ++i)
            root.getChildFile ("Root " + juce::String (i) + Globals::PresetExtention).replaceWithData (state.getData(), state.getSize());

        current = root.getChildFile ("Root 1" + Globals::PresetExtention);

        // The first browser of the instance: it sweeps the folders it lists, once.
        MPresetManager browser (*processor);
        browser.loadPresetIntoProcessor (current);
    }

    skyloop::test::ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    juce::File current;
};

void report (benchmark::State& state, long readsBefore)
{
    state.counters["dirReads/iter"] = benchmark::Counter ((double) (directoryReads - readsBefore) / (double) state.iterations());
}

/** The editor builds the browser (closed); with openBrowser, a click on the name box then opens it at
    the current preset. */
void editorOpen (benchmark::State& state, bool openBrowser)
{
    NestedLibrary lib;
    const auto before = directoryReads.load();

    for (auto _ : state)
    {
        MPresetManager browser (*lib.processor);
        browser.setBounds (0, 0, 466, 245);

        if (openBrowser)
            browser.presetNameBox.onClick();

        benchmark::DoNotOptimize (browser.listModel.getNumRows());
    }

    report (state, before);
}

void editorOpenWith500NestedFolders (benchmark::State& state)
{
    editorOpen (state, false);
}

void browserOpenWith500NestedFolders (benchmark::State& state)
{
    NestedLibrary lib;
    long reads = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto browser = std::make_unique<MPresetManager> (*lib.processor);
        browser->setBounds (0, 0, 466, 245);
        const auto before = directoryReads.load();
        state.ResumeTiming();

        // A click on the name box opens the browser at the current preset.
        browser->presetNameBox.onClick();

        state.PauseTiming();
        reads += directoryReads - before;
        browser.reset();
        state.ResumeTiming();
    }

    state.counters["dirReads/iter"] = benchmark::Counter ((double) reads / (double) state.iterations());
}

void editorAndBrowserOpenWith500NestedFolders (benchmark::State& state)
{
    editorOpen (state, true);
}

void arrowStepWith500NestedFolders (benchmark::State& state)
{
    NestedLibrary lib;
    MPresetManager browser (*lib.processor);
    browser.setBounds (0, 0, 466, 245);
    browser.presetNameBox.onClick();
    const auto before = directoryReads.load();
    auto forward = true;

    for (auto _ : state)
    {
        // Forward and back, so that every step has a neighbour.
        browser.buttonClicked (forward ? &browser.nextPresetButton : &browser.prevPresetButton);
        forward = ! forward;
    }

    report (state, before);
}
} // namespace

BENCHMARK (editorOpenWith500NestedFolders)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (browserOpenWith500NestedFolders)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (editorAndBrowserOpenWith500NestedFolders)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (arrowStepWith500NestedFolders)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
