// The preset browser on a slow disk (a network or synced folder): every directory read takes 20 ms.
// What opening the editor (the browser is built, then opened at the current preset, three folders
// deep) and an arrow step cost on the message thread with 500 nested folders below the presets root,
// and what the first painted frame and each later turn cost. A second model adds a delay to every
// look at a file's attributes (stat, lstat, fstat and realpath's look at each part of a path), as a
// network or FUSE disk without attribute caching has: a folder of 5000 presets is listed and
// painted. Goal: each under 50 ms. The program is its own executable because it slows every opendir
// (and, in its cases, every stat) of the process.
//
//   build/tools/bench/SkyloopSlowDiskBench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include "presets/MPresetManager.h"
#include "presets/MTreeViewItem.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "processor/ScopedDocumentsFolder.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace
{
constexpr auto directoryReadDelay = std::chrono::milliseconds (20);
/** One attribute look-up on the slow disk of the attribute cases: 8.2 s for 5000 presets measured on
    such a disk is 1.6 ms a file. */
constexpr auto attributeDelay = std::chrono::microseconds (2000);
constexpr int nestedFolders = 500;
constexpr int presetsInBigFolder = 5000;
/** How long the frames after the opening are followed: the rows shown have been listed by then. */
constexpr auto framesFollowed = std::chrono::seconds (2);
std::atomic<long> directoryReads { 0 };
std::atomic<long> attributeReads { 0 };
/** Off while a case sets up its files: only what the browser does is slowed. */
std::atomic<bool> slowAttributes { false };

template <typename Function>
Function realFunction (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

void attributeLookUps (long count)
{
    if (! slowAttributes.load())
        return;

    attributeReads += count;
    std::this_thread::sleep_for (attributeDelay * count);
}
} // namespace

// Every directory listing of the process (the store's and JUCE's) opens the folder here first.
extern "C" DIR* opendir (const char* name)
{
    using OpenDir = DIR* (*) (const char*);
    static const auto real = realFunction<OpenDir> ("opendir");
    ++directoryReads;
    std::this_thread::sleep_for (directoryReadDelay);
    return real (name);
}

// Every look at a file's attributes, ours and JUCE's (both spellings of each call).
#define SKYLOOP_SLOW_STAT(name, StructType)                      \
 extern "C" int name (const char* path, struct StructType* info) \
 {                                                               \
  using Call = int (*) (const char*, struct StructType*);        \
  static const auto real = realFunction<Call> (#name);           \
  attributeLookUps (1);                                          \
  return real (path, info);                                      \
 }

SKYLOOP_SLOW_STAT (stat, stat)
SKYLOOP_SLOW_STAT (lstat, stat)
SKYLOOP_SLOW_STAT (stat64, stat64)
SKYLOOP_SLOW_STAT (lstat64, stat64)

extern "C" int fstat (int fd, struct stat* info)
{
    using Call = int (*) (int, struct stat*);
    static const auto real = realFunction<Call> ("fstat");
    attributeLookUps (1);
    return real (fd, info);
}

extern "C" int fstat64 (int fd, struct stat64* info)
{
    using Call = int (*) (int, struct stat64*);
    static const auto real = realFunction<Call> ("fstat64");
    attributeLookUps (1);
    return real (fd, info);
}

extern "C" int fstatat (int dirfd, const char* path, struct stat* info, int flags)
{
    using Call = int (*) (int, const char*, struct stat*, int);
    static const auto real = realFunction<Call> ("fstatat");
    attributeLookUps (1);
    return real (dirfd, path, info, flags);
}

extern "C" int fstatat64 (int dirfd, const char* path, struct stat64* info, int flags)
{
    using Call = int (*) (int, const char*, struct stat64*, int);
    static const auto real = realFunction<Call> ("fstatat64");
    attributeLookUps (1);
    return real (dirfd, path, info, flags);
}

// realpath looks at each part of the path inside the C library, where the calls above don't see it.
extern "C" char* realpath (const char* path, char* resolved)
{
    using Call = char* (*) (const char*, char*);
    static const auto real = realFunction<Call> ("realpath");
    long parts = 0;

    for (auto* p = path; p != nullptr && *p != 0; ++p)
        if (*p == '/' && p[1] != '/' && p[1] != 0)
            ++parts;

    attributeLookUps (parts);
    return real (path, resolved);
}

namespace
{
/** Writes a preset file (set-up only: the disk is fast then). */
void writePresetFile (const juce::File& file, const juce::MemoryBlock& state)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (state.getData(), state.getSize());
}

/** A documents folder of its own: a chain of 500 nested folders below the presets root, presets in
    the root and at the bottom of the chain, and a preset three folders deep ("Pads/Warm/Soft/Deep
    Pad") with ten sibling folders at every level on its way. The current preset is that nested one
    (or, nested false, one in the root). */
struct NestedLibrary
{
    explicit NestedLibrary (bool nested = true)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto root = PlatformPaths::presetsFolder();
        auto f = root;

        for (int i = 0; i < nestedFolders; ++i)
            f = f.getChildFile ("N" + juce::String (i));

        f.createDirectory();
        writePresetFile (f.getChildFile ("Deep" + Globals::PresetExtention), state);

        for (int i = 0; i < 20; ++i)
            writePresetFile (root.getChildFile ("Root " + juce::String (i) + Globals::PresetExtention), state);

        auto level = root;

        for (const auto* step : { "Pads", "Warm", "Soft" })
        {
            for (int i = 0; i < 10; ++i)
                level.getChildFile ("Other " + juce::String (i)).getChildFile ("Inside").createDirectory();

            level = level.getChildFile (step);
        }

        for (int i = 0; i < 20; ++i)
            writePresetFile (level.getChildFile ("Pad " + juce::String (i) + Globals::PresetExtention), state);

        current = nested ? level.getChildFile ("Pad 1" + Globals::PresetExtention)
                         : root.getChildFile ("Root 1" + Globals::PresetExtention);

        // The first browser of the instance, painted once: the editor around it has drawn its text
        // (and the fonts were looked up) before the browser opens.
        MPresetManager browser (*processor);
        browser.setBounds (0, 0, 466, 245);
        browser.loadPresetIntoProcessor (current);
        browser.createComponentSnapshot (browser.getLocalBounds());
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

/** A click on the name box opens the browser at the current preset (range 0: 1 three folders deep,
    0 in the root). */
void browserOpenWith500NestedFolders (benchmark::State& state)
{
    NestedLibrary lib (state.range (0) != 0);
    long reads = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto browser = std::make_unique<MPresetManager> (*lib.processor);
        browser->setBounds (0, 0, 466, 245);
        const auto before = directoryReads.load();
        state.ResumeTiming();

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

/** The browser opened at the preset three folders deep, then its frames as a host's message loop
    gives them: each turn handles one message and paints the browser. Range 0 picks what is timed:
    0 the first frame after the click, 1 the slowest of the turns in the two seconds that follow (in
    which the rows shown, the way to the preset among them, are listed). */
void browserFramesAtANestedPreset (benchmark::State& state)
{
    NestedLibrary lib;
    const auto slowestLater = state.range (0) != 0;

    for (auto _ : state)
    {
        auto browser = std::make_unique<MPresetManager> (*lib.processor);
        browser->setBounds (0, 0, 466, 245);
        browser->setVisible (true);
        browser->presetNameBox.onClick();
        double slowest = 0.0, first = 0.0;
        long readsInSlowest = 0;

        const auto opened = std::chrono::steady_clock::now();

        for (int turn = 0; std::chrono::steady_clock::now() - opened < framesFollowed; ++turn)
        {
            const auto start = std::chrono::steady_clock::now();
            const auto readsBefore = directoryReads.load();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
            auto image = browser->createComponentSnapshot (browser->getLocalBounds());
            benchmark::DoNotOptimize (image);
            const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            if (turn == 0)
            {
                first = seconds;
                readsInSlowest = directoryReads - readsBefore;
            }
            else if (seconds > slowest)
            {
                slowest = seconds;
                readsInSlowest = directoryReads - readsBefore;
            }
        }

        state.SetIterationTime (slowestLater ? slowest : first);
        state.counters["dirReads/iter"] = benchmark::Counter ((double) readsInSlowest);
    }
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

/** A click on a folder of 5000 presets, on a disk where every look at a file's attributes takes
    2 ms besides the 20 ms folder read, then the list's first painted frame. */
void folderOf5000PresetsWithSlowAttributes (benchmark::State& state)
{
    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    juce::MemoryBlock preset;
    processor.getStateInformation (preset);
    const auto big = PlatformPaths::presetsFolder().getChildFile ("Big");

    for (int i = 0; i < presetsInBigFolder; ++i)
        writePresetFile (big.getChildFile ("Preset " + juce::String (i) + Globals::PresetExtention), preset);

    MPresetManager browser (processor);
    browser.setBounds (0, 0, 466, 245);
    browser.setVisible (true);
    browser.setPMVisibility (true);
    browser.createComponentSnapshot (browser.getLocalBounds());
    long looks = 0, reads = 0;

    for (auto _ : state)
    {
        const auto readsBefore = directoryReads.load();
        const auto looksBefore = attributeReads.load();
        slowAttributes = true;

        browser.folderSelectedHandler (big);
        auto image = browser.createComponentSnapshot (browser.getLocalBounds());
        benchmark::DoNotOptimize (image);

        slowAttributes = false;
        looks += attributeReads - looksBefore;
        reads += directoryReads - readsBefore;

        if (browser.listModel.getNumRows() != presetsInBigFolder)
            state.SkipWithError ("the folder was not listed whole");
    }

    state.counters["dirReads/iter"] = benchmark::Counter ((double) reads / (double) state.iterations());
    state.counters["statLooks/iter"] = benchmark::Counter ((double) looks / (double) state.iterations());
}
} // namespace

BENCHMARK (editorOpenWith500NestedFolders)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (browserOpenWith500NestedFolders)->ArgName ("nested")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (editorAndBrowserOpenWith500NestedFolders)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (browserFramesAtANestedPreset)->ArgName ("slowestLaterTurn")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);
BENCHMARK (arrowStepWith500NestedFolders)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (folderOf5000PresetsWithSlowAttributes)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
