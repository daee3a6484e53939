// CPU milliseconds the audio thread spends per second of stereo audio in the whole plug-in
// (processBlock at 48 kHz), with no editor and with an editor's reading running on another thread:
// the analyser fed from the snapshots into both FIFOs and drained into its paths, and the meters taken,
// as the editor's timers do (editor:1 at 60 ticks per second, editor:2 back to back as a stress). The
// audio thread writes its snapshots and meters in every block whether or not anything reads them, so
// the three figures should agree within the run-to-run spread.
// Run: SkyloopBench --benchmark_filter=pluginAudioThread

#include <benchmark/benchmark.h>

#include "pages/PathProducer.h"
#include "processor/PluginProcessor.h"
#include "processor/ScopedDocumentsFolder.h"

#include "BenchmarkSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
/** A stereo processor prepared at 48 kHz whose presets live in a temporary folder, never the user's. */
struct StereoProcessor
{
    explicit StereoProcessor (int blockSize)
    {
        processor->setPlayConfigDetails (2, 2, 48000.0, blockSize);
        processor->prepareToPlay (48000.0, blockSize);
    }

    ~StereoProcessor() { processor->releaseResources(); }

    skyloop::test::ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
};

/** The editor's reading of the processor: the analyser timer's feed and both paths, then the meters. */
void readLikeAnEditor (PluginProcessor& processor, PathProducer& before, PathProducer& after)
{
    processor.timerCallback (PluginProcessor::fifoTimerId);
    before.process (48000.0);
    after.process (48000.0);

    for (int slot = 0; slot < 4; slot += 2)
        benchmark::DoNotOptimize (processor.takeMeterLevel (slot, slot + 1));
}

void pluginAudioThread (benchmark::State& state)
{
    const auto editor = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    StereoProcessor prepared (blockSize);
    auto& processor = *prepared.processor;

    const auto numBlocks = 48000 / blockSize;
    juce::AudioBuffer<float> input (2, numBlocks * blockSize), block (2, blockSize);
    juce::Random random (42);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (c, i, 0.1f * (2.0f * random.nextFloat() - 1.0f) + 0.2f * std::sin (0.05f * (float) i));

    juce::MidiBuffer midi;
    auto runSecond = [&] {
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, b * blockSize, blockSize);

            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    };

    runSecond(); // ramps and glides settle

    std::atomic<bool> running { true };
    std::thread reader;

    if (editor != 0)
        reader = std::thread ([&] {
            PathProducer before (processor.preFifo), after (processor.postFifo);

            while (running.load())
            {
                readLikeAnEditor (processor, before, after);

                if (editor == 1)
                    std::this_thread::sleep_for (std::chrono::milliseconds (16));
            }
        });

    for (auto _ : state)
        runSecond();

    running.store (false);

    if (reader.joinable())
        reader.join();

    skyloop::bench::reportCost (state, numBlocks * blockSize / 48000.0);
}
} // namespace

BENCHMARK (pluginAudioThread)
    ->ArgNames ({ "editor", "block" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 64, 512 } })
    ->Unit (benchmark::kMillisecond);
