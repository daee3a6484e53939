// CPU milliseconds per second of stereo audio for one 2x up-and-down pass: JUCE's half-band polyphase
// IIR stage against the engine's own copy of it (the same samples, both channels side by side).
// Run: SkyloopBench --benchmark_filter=oversampler

#include <benchmark/benchmark.h>

#include "dsp/HalfBandOversampler.h"
#include "BenchmarkSupport.h"

namespace
{
template <typename Oversampler>
void runOversampler (benchmark::State& state, Oversampler& oversampler)
{
    const auto rate = 48000.0;
    const auto blockSize = static_cast<int> (state.range (0));
    const auto blocks = static_cast<int> (rate / blockSize);
    oversampler.initProcessing ((size_t) blockSize);
    juce::AudioBuffer<double> input (2, blockSize), block (2, blockSize);
    juce::Random random (226);
    skyloop::bench::fillNoise (input, random, 0.25);

    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
        {
            block.makeCopyOf (input, true);

            juce::dsp::AudioBlock<double> audio (block);
            oversampler.processSamplesUp (audio);
            oversampler.processSamplesDown (audio);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

    skyloop::bench::reportCost (state, blocks * blockSize / rate);
}

void oversamplerJuce (benchmark::State& state)
{
    juce::dsp::Oversampling<double> oversampler (2, 1, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR,
                                                 true, false);
    runOversampler (state, oversampler);
}

void oversamplerOwn (benchmark::State& state)
{
    HalfBandOversampler oversampler (2);
    runOversampler (state, oversampler);
}
} // namespace

BENCHMARK (oversamplerJuce)->ArgNames ({ "block" })->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (oversamplerOwn)->ArgNames ({ "block" })->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond);
