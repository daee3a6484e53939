// The preset browser with thousands of presets: what a folder click, an arrow step and opening the
// editor cost on the message thread (listing, sorting, list refresh, plus the preset load where the
// action loads one). Goal: each well under 50 ms with 5000 presets in one folder.

#include <benchmark/benchmark.h>

#include "presets/MPresetManager.h"
#include "presets/MTreeViewItem.h"
#include "presets/SuperRootItem.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "processor/ScopedDocumentsFolder.h"

namespace
{
constexpr int presetsInFolder = 5000;
constexpr int presetsInRoot = 4000;

/** A documents folder of its own for one benchmark, removed after it: the folder "Many" holds
    inFolder presets, the root inRoot. */
struct Library
{
    Library (int inFolder, int inRoot)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto root = PlatformPaths::presetsFolder();
        many = root.getChildFile ("Many");
        many.createDirectory();

        // Names whose order differs from the writing order, with numbers of several lengths.
        for (int i = 0; i < inFolder; ++i)
            many.getChildFile ("Preset " + juce::String ((i * 7919) % inFolder) + Globals::PresetExtention).replaceWithData (state.getData(), state.getSize());

        for (int i = 0; i < inRoot; ++i)
            root.getChildFile ("Root " + juce::String ((i * 7919) % inRoot) + Globals::PresetExtention).replaceWithData (state.getData(), state.getSize());
    }

    skyloop::test::ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    juce::File many;
};

MTreeViewItem* itemOf (MPresetManager& browser, const juce::File& folder)
{
    return MPresetManager::findItemForDir (browser.superRoot, folder);
}

void listingOf5000Presets (benchmark::State& state)
{
    // The listing work alone: read the folder, keep the regular preset files, sort them.
    Library lib (presetsInFolder, 0);
    MListBoxModel model;

    for (auto _ : state)
    {
        model.setDirectory (lib.many);
        benchmark::DoNotOptimize (model.getNumRows());
    }
}

void folderClickWith5000Presets (benchmark::State& state)
{
    Library lib (presetsInFolder, 0);
    MPresetManager browser (*lib.processor);
    browser.setBounds (0, 0, 466, 245);
    browser.setPMVisibility (true);

    for (auto _ : state)
    {
        // A click on the folder's row selects it, which lists it.
        state.PauseTiming();
        browser.rebuildTree ({});
        auto* item = itemOf (browser, lib.many);
        state.ResumeTiming();

        item->setSelected (true, true);
        benchmark::DoNotOptimize (browser.listModel.getNumRows());
    }
}

void arrowStepWith5000Presets (benchmark::State& state)
{
    Library lib (presetsInFolder, 0);
    MPresetManager browser (*lib.processor);
    browser.setBounds (0, 0, 466, 245);
    browser.loadPresetIntoProcessor (lib.many.getChildFile ("Preset 10" + Globals::PresetExtention));

    for (auto _ : state)
        browser.buttonClicked (&browser.nextPresetButton);
}

void editorOpenAt (benchmark::State& state, Library& lib, const juce::File& current)
{
    {
        MPresetManager browser (*lib.processor);
        browser.loadPresetIntoProcessor (current);
    }

    for (auto _ : state)
    {
        // The editor builds the browser; the name box opens it at the current preset.
        MPresetManager browser (*lib.processor);
        browser.setBounds (0, 0, 466, 245);
        browser.presetNameBox.onClick();
        benchmark::DoNotOptimize (browser.listModel.getNumRows());
    }
}

void editorOpenWith5000PresetsInTheFolder (benchmark::State& state)
{
    Library lib (presetsInFolder, 0);
    editorOpenAt (state, lib, lib.many.getChildFile ("Preset 10" + Globals::PresetExtention));
}

void editorOpenWith4000PresetsInTheRoot (benchmark::State& state)
{
    Library lib (0, presetsInRoot);
    editorOpenAt (state, lib, PlatformPaths::presetsFolder().getChildFile ("Root 10" + Globals::PresetExtention));
}
} // namespace

BENCHMARK (listingOf5000Presets)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (folderClickWith5000Presets)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (arrowStepWith5000Presets)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (editorOpenWith5000PresetsInTheFolder)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (editorOpenWith4000PresetsInTheRoot)->Unit (benchmark::kMillisecond)->Iterations (10);
