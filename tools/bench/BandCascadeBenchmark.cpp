// CPU milliseconds per second of stereo audio of the band filters' one-pass run at 48 kHz, settled or
// every filter gliding, for chain lengths and block sizes.
// Run: SkyloopBench --benchmark_filter=bandCascade

#include <benchmark/benchmark.h>

#include "dsp/BandCascade.h"
#include "dsp/MSIIR.h"

#include <memory>
#include <vector>

namespace
{
// Times BandCascade::processStereo over a chain of peak MSIIR filters, either settled or kept
// gliding, and reports milliseconds of CPU per second of stereo audio. The filters are built and
// prepared once and their glides are settled. Each iteration then runs one second's worth of
// blocks in place through the same buffer. In the gliding case, every sixteenth block flips every
// filter's gain and redesigns it.
void bandCascade (benchmark::State& state)
{
    const auto numFilters = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto gliding = state.range (2) != 0;
    constexpr double rate = 48000.0;
    // Integer division drops the remainder: a block of 1024 gives 46 blocks, or 47104 samples, so
    // the cost is scaled by blocks * blockSize rather than by the rate.
    const auto blocks = static_cast<int> (rate) / blockSize;

    std::vector<std::unique_ptr<MSIIR>> filters;
    std::vector<MSIIR*> order;

    for (int f = 0; f < numFilters; ++f)
    {
        filters.push_back (std::make_unique<MSIIR> (MSIIR::peak, f));
        auto& filter = *filters.back();
        // Centres are spaced 40 Hz apart: 40, 80 and so on, up to 560 Hz with 14 filters.
        filter.frequency[0] = filter.frequency[1] = 40.0f * (float) (f + 1);
        filter.gain[0] = filter.gain[1] = 1.5f;
        filter.prepare ({ rate, (juce::uint32) blockSize, 2 });
        order.push_back (&filter);
    }

    // The scratch buffer is sized for this chain length and block size and is passed with its size
    // on every call.
    const auto scratchSize = BandCascade::scratchSize (numFilters, blockSize);
    juce::HeapBlock<double> scratch ((size_t) scratchSize, true);
    juce::AudioBuffer<double> block (2, blockSize);
    juce::Random random (3);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (c, i, 0.3 * (2.0 * random.nextDouble() - 1.0));

    // Settle every glide (prepare starts them from the identity).
    for (int b = 0; b < 200000 / blockSize; ++b)
        BandCascade::processStereo (order.data(), numFilters, block.getWritePointer (0), block.getWritePointer (1),
                                    blockSize, scratch.get(), scratchSize);

    auto redesign = 0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // With blocks of 64, a redesign happens every 1024 samples, about 21 ms at 48 kHz.
            if (gliding && b % 16 == 0)
            {
                for (auto& filter : filters)
                {
                    // The first redesign sets 0.7 and the next sets 1.5, so each one moves away
                    // from the previous target.
                    filter->gain[0] = filter->gain[1] = (redesign & 1) != 0 ? 1.5f : 0.7f;
                    filter->updateCoefficients();
                }
                ++redesign;
            }

            BandCascade::processStereo (order.data(), numFilters, block.getWritePointer (0), block.getWritePointer (1),
                                        blockSize, scratch.get(), scratchSize);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }

    state.counters["ms_cpu_per_s"] = benchmark::Counter (blocks * blockSize / rate / 1000.0,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (bandCascade)
    ->ArgNames ({ "filters", "block", "gliding" })
    ->ArgsProduct ({ { 1, 3, 4, 6, 7, 10, 14 }, { 64, 128, 512, 1024 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);
