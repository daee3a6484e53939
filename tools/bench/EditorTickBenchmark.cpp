// Message-thread work of the EQ page's timer ticks, in milliseconds per tick: the analyser's first
// tick after the editor opens (the FIFO full with 2047 blocks), the response measurement (timer 13),
// the response curve rebuild (28 ms) and a bar meter's tick. Each must stay well under 20 ms.
// Run: SkyloopBench --benchmark_filter=editorTick

#include <benchmark/benchmark.h>

#include "pages/EQ_IRGUI.h"
#include "pages/EQ_SpectrumGUI.h"
#include "pages/PathProducer.h"
#include "processor/PluginProcessor.h"
#include "processor/ScopedDocumentsFolder.h"

namespace
{
using Fifo = SingleChannelSampleFifo<juce::AudioBuffer<float>>;

/** A processor prepared at 44.1 kHz whose presets live in a temporary folder, never the user's. */
struct PreparedProcessor
{
    PreparedProcessor()
    {
        processor->setRateAndBufferSizeDetails (44100.0, 512);
        processor->prepareToPlay (44100.0, 512);
    }

    skyloop::test::ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
};

void fillWithNoise (Fifo& fifo, juce::Random& random, int samples)
{
    for (int i = 0; i < samples; ++i)
        fifo.pushNextSampleIntoFifo (0.5f * (2.0f * random.nextFloat() - 1.0f));
}

void editorTickAnalyserFullBacklog (benchmark::State& state)
{
    Fifo fifo (0);
    fifo.prepare (512);
    PathProducer producer (fifo);
    juce::Random random (7);

    for (auto _ : state)
    {
        state.PauseTiming();
        fillWithNoise (fifo, random, Fifo::ringSize * Fifo::blockLength);
        state.ResumeTiming();
        producer.process (44100.0);
    }
}

void editorTickResponseMeasurement (benchmark::State& state)
{
    PreparedProcessor prepared;
    EQ_IRGUI panel (*prepared.processor);
    panel.setBounds (0, 0, 620, 220);

    for (auto _ : state)
        panel.timerCallback (EQ_IRGUI::measureTimerId);
}

void editorTickResponseCurve (benchmark::State& state)
{
    PreparedProcessor prepared;
    EQ_IRGUI panel (*prepared.processor);
    panel.setBounds (0, 0, 620, 220);
    panel.timerCallback (EQ_IRGUI::measureTimerId);

    for (auto _ : state)
        panel.graph.updateCalculation();
}

void editorTickBars (benchmark::State& state)
{
    PreparedProcessor prepared;
    EQ_SpectrumGUI panel (*prepared.processor);
    panel.setBounds (0, 0, 642, 306);

    for (auto _ : state)
        for (auto& meter : panel.meters)
            meter->timerCallback (EQBarMeter::timerId);
}
} // namespace

BENCHMARK (editorTickAnalyserFullBacklog)->Unit (benchmark::kMillisecond);
BENCHMARK (editorTickResponseMeasurement)->Unit (benchmark::kMillisecond);
BENCHMARK (editorTickResponseCurve)->Unit (benchmark::kMillisecond);
BENCHMARK (editorTickBars)->Unit (benchmark::kMillisecond);
