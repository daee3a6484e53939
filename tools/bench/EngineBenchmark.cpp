// CPU milliseconds spent by the Main engine per second of stereo audio, for the default and a busy
// setting, at several rates and block sizes (at 48 kHz also with the band updates on the audio's own
// clock, as often as while a host plays, and with that clock held once the updates have come in),
// and for a long stretch of digital silence after noise (which would reveal denormal slow-downs).
// Run: SkyloopBench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "dsp/EngineTestHelpers.h"
#include "BenchmarkSupport.h"

namespace
{
using skyloop::bench::fillNoise;
using skyloop::bench::reportCost;

enum Setting
{
    defaults = 0,
    busy = 1
};

constexpr double secondsPerIteration = 1.0;

void mainChain (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto setting = static_cast<Setting> (state.range (2));
    const auto audioClock = state.range (3) != 0;
    const auto clockHeld = state.range (3) == 2;

    skyloop::test::Engine engine (Globals::Main, rate, blockSize, 2);

    // The band updates follow a millisecond clock. A benchmark runs hundreds of times faster than
    // the audio plays, so on the wall clock the updates (every 12 to 29 ms of a host's playback)
    // come seconds of audio apart and the Q glides rest; on the audio's own clock they come as
    // often as while a host plays.
    juce::int64 samplesPlayed = 0;

    if (audioClock)
        engine->millisecondCounter = [&samplesPlayed, rate] { return static_cast<juce::uint32> (static_cast<double> (samplesPlayed) * 1000.0 / rate); };

    if (setting == busy)
        skyloop::test::send (*engine, skyloop::test::busyParameterValues());

    // Music-like input: a sine pair plus noise at about -12 dBFS.
    const auto numBlocks = static_cast<int> (rate * secondsPerIteration) / blockSize;
    juce::AudioBuffer<double> input (2, numBlocks * blockSize);
    juce::Random random (42);
    fillNoise (input, random, 0.1);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.addSample (c, i, 0.2 * std::sin (0.05 * i) + 0.1 * std::sin (0.31 * i + c));

    juce::AudioBuffer<double> block (2, blockSize);

    // Settle ramps and glides before measuring. With the clock held (audioClock:2) the updates of the
    // first second's clock stop there and a second more lets their glides come to rest, as between
    // a host's updates, on any machine: the same instructions in every run (for callgrind).
    for (int pass = 0; pass < (clockHeld ? 2 : 1); ++pass)
    {
        if (pass == 1)
        {
            const auto heldAt = engine->millisecondCounter();
            engine->millisecondCounter = [heldAt] { return heldAt; };
        }

        for (int b = 0; b < numBlocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, b * blockSize, blockSize);
            engine->process (block);
            samplesPlayed += blockSize;
        }
    }

    for (auto _ : state)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, b * blockSize, blockSize);

            engine->process (block);
            samplesPlayed += blockSize;
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }

    reportCost (state, numBlocks * blockSize / rate);
}

void silenceAfterNoise (benchmark::State& state)
{
    const auto rate = 48000.0;
    const auto blockSize = 512;
    const auto setting = static_cast<Setting> (state.range (0));
    skyloop::test::Engine engine (Globals::Main, rate, blockSize, 2);

    if (setting == busy)
        skyloop::test::send (*engine, skyloop::test::busyParameterValues());

    juce::AudioBuffer<double> block (2, blockSize);
    const auto silentBlocks = static_cast<int> (30.0 * rate) / blockSize;
    juce::Random random (7);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int b = 0; b < static_cast<int> (rate) / blockSize; ++b)
        {
            fillNoise (block, random, 0.5);
            engine->process (block);
        }
        state.ResumeTiming();

        for (int b = 0; b < silentBlocks; ++b)
        {
            // Digital silence as a host delivers it: zeros, not a buffer flagged as cleared.
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.0, blockSize);

            engine->process (block);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }

    reportCost (state, silentBlocks * blockSize / rate);
}
} // namespace

BENCHMARK (mainChain)
    ->ArgNames ({ "rate", "block", "busy", "audioClock" })
    ->ArgsProduct ({ { 44100, 96000 }, { 64, 512 }, { defaults, busy }, { 0 } })
    ->ArgsProduct ({ { 48000 }, { 32, 64, 512, 2048 }, { defaults, busy }, { 0, 1, 2 } })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (silenceAfterNoise)->ArgNames ({ "busy" })->Arg (defaults)->Arg (busy)->Unit (benchmark::kMillisecond)->Iterations (2);

namespace
{
/** The console output, followed by one table of milliseconds of CPU per second of stereo audio. */
class CostTableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto counter = run.counters.find ("ms_cpu_per_s");

            // Single runs, or the median when the runs are repeated.
            const auto wanted = run.run_type == Run::RT_Iteration ? run.repetitions <= 1
                                                                  : run.aggregate_name == "median";

            if (counter != run.counters.end() && wanted)
                rows.emplace_back (run.run_name.function_name + "/" + run.run_name.args, counter->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto& out = GetOutputStream();
        out << "\n| case | ms CPU per s of stereo audio |\n|---|---:|\n";

        for (const auto& [name, value] : rows)
            out << "| " << name << " | " << juce::String (value, 2) << " |\n";
    }

private:
    std::vector<std::pair<std::string, double>> rows;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    CostTableReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
