// The most expensive single block over many parameter settings, against the average block of the busy
// setting: no parameter value may make one block loop, stall or fall off a fast path.
//
//   SkyloopWorstCase [--settings N] [--rate Hz] [--block n] [--seed s] [--require-ratio r]
//
// Settings, in order: every parameter alone at its minimum and at its maximum, all at their minima,
// all at their maxima, then uniform random settings, every third of them as rapid automation (every
// parameter jumps to a new value, or between its extremes, before each of its blocks). Each setting
// reaches the plug-in as a host's automation does (setValueNotifyingHost on the audio thread right
// before the block) and the CPU time of applying it and processing the block is measured per block.
// Every block above twice the busy average is measured again three times (the same jump from the same
// previous setting) and keeps its cheapest time: a stall that a value causes repeats, a preemption or a
// neighbour's load on a shared machine does not. (Measuring again only above the limit, and stopping
// at the first time below it, kept noisy blocks just under the limit: the worst came out at the limit.)
//
// Exit status: 1 when any output sample is not finite, or when --require-ratio is given and the worst
// block exceeds it; timing never fails the default run (CI runs a few hundred settings as a smoke run).

#include "processor/PluginProcessor.h"

#include "dsp/EngineTestHelpers.h"
#include "processor/ScopedDocumentsFolder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

namespace
{
double threadCpuMicroseconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1.0e6 + static_cast<double> (t.tv_nsec) * 1.0e-3;
}

struct Options
{
    int settings = 10000;
    double rate = 48000.0;
    int block = 512;
    juce::int64 seed = 2026;
    double requireRatio = 0.0; // 0: report only
};

Options parse (int argc, char** argv)
{
    Options o;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);

        if (key == "--settings")
            o.settings = juce::jmax (1, value.getIntValue());
        else if (key == "--rate")
            o.rate = juce::jlimit (8000.0, 384000.0, value.getDoubleValue());
        else if (key == "--block")
            o.block = juce::jlimit (1, 8192, value.getIntValue());
        else if (key == "--seed")
            o.seed = value.getLargeIntValue();
        else if (key == "--require-ratio")
            o.requireRatio = value.getDoubleValue();
        else
            std::fprintf (stderr, "unknown option %s\n", argv[i]);
    }

    return o;
}

/** The plug-in with its parameters, fed and timed block by block. */
class Rig
{
public:
    explicit Rig (const Options& o) : random (o.seed)
    {
        processor.setPlayConfigDetails (2, 2, o.rate, o.block);
        processor.prepareToPlay (o.rate, o.block);

        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                parameters.push_back (ranged);

        buffer.setSize (2, o.block);
    }

    ~Rig() { processor.releaseResources(); }

    int numParameters() const { return (int) parameters.size(); }

    std::vector<float> defaults() const
    {
        std::vector<float> v;
        for (auto* p : parameters)
            v.push_back (p->getDefaultValue());
        return v;
    }

    std::vector<float> uniform()
    {
        std::vector<float> v;
        for (size_t i = 0; i < parameters.size(); ++i)
            v.push_back (random.nextFloat());
        return v;
    }

    std::vector<float> extremes()
    {
        std::vector<float> v;
        for (size_t i = 0; i < parameters.size(); ++i)
            v.push_back (random.nextBool() ? 1.0f : 0.0f);
        return v;
    }

    /** The busy setting of the engine benchmark, as normalised host values. */
    std::vector<float> busy() const
    {
        auto v = defaults();

        for (const auto& [id, value] : skyloop::test::busyParameterValues())
            for (size_t i = 0; i < parameters.size(); ++i)
                if (parameters[i]->paramID == id)
                    v[i] = parameters[i]->convertTo0to1 (value);

        return v;
    }

    /** Applies the values that differ from the current ones and processes one block of loud noise;
        returns the CPU microseconds of both. */
    double block (const std::vector<float>& values)
    {
        fillInput();
        const auto start = threadCpuMicroseconds();

        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getValue() != values[i])
                parameters[i]->setValueNotifyingHost (values[i]);

        processor.processBlock (buffer, midi);
        const auto cost = threadCpuMicroseconds() - start;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    ++nonFiniteBlocks, c = 2, i = buffer.getNumSamples();

        return cost;
    }

    int nonFiniteBlocks = 0;

private:
    void fillInput()
    {
        // Loud noise with an occasional full-scale step, different every block.
        const auto level = 0.05f + 0.95f * random.nextFloat();

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));
    }

    juce::Random random;
    PluginProcessor processor;
    std::vector<juce::RangedAudioParameter*> parameters;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

int run (const Options& options)
{
    Rig rig (options);
    const auto blocksPerSecond = static_cast<int> (options.rate / options.block) + 1;

    // The busy setting's average block: the cheapest of five one-second averages after one second of
    // settling (a neighbour's load on a shared machine only adds), taken again after the settings and
    // kept if cheaper, so the ratio is never flattered by a busy moment.
    const auto busy = rig.busy();
    const auto cheapestBusyAverage = [&rig, &busy, blocksPerSecond] {
        for (int b = 0; b < blocksPerSecond; ++b)
            rig.block (busy);

        auto cheapest = std::numeric_limits<double>::max();

        for (int repeat = 0; repeat < 5; ++repeat)
        {
            auto total = 0.0;
            for (int b = 0; b < blocksPerSecond; ++b)
                total += rig.block (busy);
            cheapest = std::min (cheapest, total / blocksPerSecond);
        }

        return cheapest;
    };

    auto busyAverage = cheapestBusyAverage();
    const auto limit = 3.0 * busyAverage;
    const auto remeasureAbove = 2.0 * busyAverage;

    const auto numParameters = rig.numParameters();
    auto worst = 0.0;
    juce::String worstName;
    int remeasured = 0, aboveLimit = 0;
    std::vector<double> all;
    auto previous = busy;

    auto measure = [&] (const std::vector<float>& values, const juce::String& name) {
        auto cost = rig.block (values);

        // The dearest blocks: the same jump again, from the same previous setting.
        if (cost > remeasureAbove)
        {
            ++remeasured;

            for (int attempt = 0; attempt < 3; ++attempt)
            {
                rig.block (previous);
                cost = juce::jmin (cost, rig.block (values));
            }

            if (cost > limit)
                ++aboveLimit;
        }

        all.push_back (cost);
        previous = values;

        if (cost > worst)
        {
            worst = cost;
            worstName = name;
        }
    };

    for (int s = 0; s < options.settings; ++s)
    {
        std::vector<float> values;
        juce::String name;

        if (s < 2 * numParameters)
        {
            values = rig.defaults();
            values[(size_t) (s / 2)] = s % 2 == 0 ? 0.0f : 1.0f;
            name = "parameter " + juce::String (s / 2) + (s % 2 == 0 ? " at minimum" : " at maximum");
        }
        else if (s == 2 * numParameters || s == 2 * numParameters + 1)
        {
            values.assign ((size_t) numParameters, s == 2 * numParameters ? 0.0f : 1.0f);
            name = s == 2 * numParameters ? "all at minimum" : "all at maximum";
        }
        else if (s % 3 == 0)
        {
            // Rapid automation: four blocks, every parameter jumping before each.
            const auto toExtremes = s % 2 == 0;
            name = juce::String ("rapid automation ") + (toExtremes ? "between extremes" : "uniform");

            for (int b = 0; b < 4; ++b)
                measure (toExtremes ? rig.extremes() : rig.uniform(), name + " (setting " + juce::String (s) + ")");

            continue;
        }
        else
        {
            values = rig.uniform();
            name = "uniform (setting " + juce::String (s) + ")";
        }

        // The jump into the setting, then two blocks at it (glides and ramps running).
        for (int b = 0; b < 3; ++b)
            measure (values, name);
    }

    busyAverage = std::min (busyAverage, cheapestBusyAverage());
    const auto ratio = busyAverage > 0.0 ? worst / busyAverage : 0.0;
    std::sort (all.begin(), all.end());
    const auto percentile = [&all] (double p) { return all[(size_t) (p * (double) (all.size() - 1))]; };

    std::printf ("worst case: %d settings, %d blocks of %d samples at %.0f Hz\n", options.settings, (int) all.size(),
                 options.block, options.rate);
    std::printf ("busy average block: %.1f us\n", busyAverage);
    std::printf ("blocks: median %.1f us, 99th percentile %.1f us, 99.9th %.1f us\n", percentile (0.5),
                 percentile (0.99), percentile (0.999));
    std::printf ("worst block: %.1f us = %.2f x busy average (%s)\n", worst, ratio, worstName.toRawUTF8());
    std::printf ("blocks measured again (above %.1f us): %d, still above %.1f us: %d\n", remeasureAbove, remeasured,
                 limit, aboveLimit);
    std::printf ("blocks with non-finite output: %d\n", rig.nonFiniteBlocks);

    if (rig.nonFiniteBlocks > 0)
        return 1;

    if (options.requireRatio > 0.0 && ratio > options.requireRatio)
    {
        std::printf ("FAILED: worst block above %.2f x busy average\n", options.requireRatio);
        return 1;
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto options = parse (argc, argv);

    // A private documents folder: the plug-in writes its Default preset there, never into the user's.
    skyloop::test::ScopedDocumentsFolder documents;
    return run (options);
}
