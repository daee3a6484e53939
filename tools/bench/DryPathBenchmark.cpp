// CPU milliseconds per second of stereo audio spent aligning the matrix modes' unprocessed part with
// the chain (the processor runs it in every block, in Stereo too, so a switch finds it current).
// Run: SkyloopBench --benchmark_filter=dryPathAligner

#include <benchmark/benchmark.h>

#include "dsp/DryPathAligner.h"
#include "BenchmarkSupport.h"

namespace
{
void dryPathAligner (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto blocks = static_cast<int> (rate / blockSize);

    DryPathAligner aligner;
    aligner.prepare (2, blockSize);
    juce::AudioBuffer<double> block (2, blockSize);
    juce::Random random (226);
    skyloop::bench::fillNoise (block, random, 0.25);

    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
            aligner.process (block);

    skyloop::bench::reportCost (state, blocks * blockSize / rate);
}
} // namespace

BENCHMARK (dryPathAligner)->ArgNames ({ "rate", "block" })->ArgsProduct ({ { 44100, 96000 }, { 64, 512 } })->Unit (benchmark::kMillisecond);
