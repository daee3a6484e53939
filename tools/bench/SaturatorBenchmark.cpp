// CPU milliseconds per second of stereo audio of one saturator at 48 kHz, block 512, with its mix ramp
// settled: both channels in one call (renderStereo) against one call per channel (renderBlock).
// Run: SkyloopBench --benchmark_filter=saturator

#include <benchmark/benchmark.h>

#include "dsp/R515.h"
#include "BenchmarkSupport.h"

#include <vector>

namespace
{
void saturator (benchmark::State& state)
{
    const auto stage = static_cast<int> (state.range (0));
    const auto stereo = state.range (1) != 0;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, blocks = 93;

    stk::Stk context;
    context.setSampleRate (rate);
    R_515 sat (context);
    sat.prepare (rate);
    sat.setStageType (stage);
    sat.setDCBlockerCutoff (25.0f);
    sat.setVolume (0.4f);

    std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);
    juce::Random random (3);

    auto fill = [&] {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = 0.3 * (2.0 * random.nextDouble() - 1.0);
            right[(size_t) i] = 0.3 * (2.0 * random.nextDouble() - 1.0);
        }
    };

    fill();

    for (int b = 0; b < 10; ++b) // the mix ramp settles
        sat.renderStereo (left.data(), right.data(), blockSize);

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            if (stereo)
            {
                sat.renderStereo (left.data(), right.data(), blockSize);
            }
            else
            {
                sat.renderBlock (left.data(), blockSize, 0);
                sat.renderBlock (right.data(), blockSize, 1);
            }

            benchmark::DoNotOptimize (left.data());
        }

        state.PauseTiming();
        fill();
        state.ResumeTiming();
    }

    skyloop::bench::reportCost (state, blocks * blockSize / rate);
}
} // namespace

BENCHMARK (saturator)
    ->ArgNames ({ "stage", "stereo" })
    ->ArgsProduct ({ { R_515::clipCascade, R_515::stageCascade }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);
