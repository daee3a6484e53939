// CPU milliseconds per second of stereo audio spent aligning the matrix modes' unprocessed part with
// the chain (the processor runs it in every block, in Stereo too, so a switch finds it current).
// Run: SkyloopBench --benchmark_filter=dryPathAligner

#include <benchmark/benchmark.h>

#include "dsp/DryPathAligner.h"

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

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (c, i, 0.25 * (2.0 * random.nextDouble() - 1.0));

    for (auto _ : state)
        for (int b = 0; b < blocks; ++b)
            aligner.process (block);

    state.counters["ms_cpu_per_s"] = benchmark::Counter (blocks * blockSize / rate / 1000.0,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (dryPathAligner)->ArgNames ({ "rate", "block" })->ArgsProduct ({ { 44100, 96000 }, { 64, 512 } })->Unit (benchmark::kMillisecond);
