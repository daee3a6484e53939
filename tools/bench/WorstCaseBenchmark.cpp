// The most expensive single block over many parameter settings, against the average block of the busy
// setting: no parameter value may make one block loop, stall or fall off a fast path.
//
//   SkyloopWorstCase [--settings N] [--rate Hz] [--block n] [--seed s] [--passes p] [--require-ratio r]
//
// Settings, in order: every parameter alone at its minimum and at its maximum, all at their minima,
// all at their maxima, then uniform random settings, every third of them as rapid automation (every
// parameter jumps to a new value, or between its extremes, before each of its blocks). Each setting
// reaches the plug-in as a host's automation does (setValueNotifyingHost on the audio thread right
// before the block) and the CPU time of applying it and processing the block is measured per block.
//
// The run is reproducible and repeated. The engine's band updates read the audio's own clock, as
// while a host plays (on the wall clock, which runs hundreds of times faster than the audio here, the
// timing decided which blocks did the updates), and its jitter comes from the seed. Every pass builds
// a new plug-in and plays the same blocks in the same order, so each block meets exactly the same
// state again; the passes must give the same output bit for bit, or the run fails. A block keeps its
// cheapest time over the passes: a cost that a value or a state causes (a stall, a slow path, the
// first touch of a fresh plug-in) comes back in every pass. On the shared machine the virtual core
// runs slower now and then, from single blocks to stretches of hundreds, by 1.5 to 5 times, nearly
// always without a context switch or an interrupt on its core and with wall time equal to CPU time;
// measuring a jump again right after it stayed inside such a stretch (and met another state). The
// stretches do not come back at the same block in the next pass seconds later; while a block stays
// above the limit in every pass so far, more passes run. Every attempt of a block above the limit is
// printed, with the parameters set before it and the bands whose filters were designed in it.
//
// Exit status: 1 when any output sample is not finite, when the passes differ, or when --require-ratio
// is given and the worst block exceeds it; timing never fails the default run (CI runs a few hundred
// settings as a smoke run).

#include "processor/PluginProcessor.h"

#include "dsp/EngineTestHelpers.h"
#include "dsp/SubProcessor.h"
#include "processor/ScopedDocumentsFolder.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <numeric>
#include <vector>

#include <sys/resource.h>

namespace
{
/** Times the thread was switched out against its will so far (another task took its core). */
long involuntarySwitches() noexcept
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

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
    int passes = 3;            // always run
    int maxPasses = 9;         // while a block stays above the limit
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
        else if (key == "--passes")
            o.passes = juce::jlimit (1, 100, value.getIntValue());
        else if (key == "--max-passes")
            o.maxPasses = juce::jlimit (1, 100, value.getIntValue());
        else if (key == "--require-ratio")
            o.requireRatio = value.getDoubleValue();
        else
            std::fprintf (stderr, "unknown option %s\n", argv[i]);
    }

    return o;
}

/** The plug-in with its parameters, fed and timed block by block; two rigs built from the same
    options and given the same calls process the same samples. */
class Rig
{
public:
    explicit Rig (const Options& o) : random (o.seed), sampleRate (o.rate), engine (processor.getSubProcessor (Globals::Main))
    {
        processor.setPlayConfigDetails (2, 2, o.rate, o.block);

        engine.random.setSeed (o.seed);
        engine.millisecondCounter = [this] {
            return static_cast<juce::uint32> (static_cast<double> (samplesPlayed) * 1000.0 / sampleRate);
        };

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

    /** While held, the engine's clock stands still: no band updates, so the coefficient glides come
        to rest. */
    bool clockHeld = false;

    /** Applies the values that differ from the current ones and processes one block of loud noise;
        returns the CPU microseconds of both. */
    double block (const std::vector<float>& values)
    {
        fillInput();
        const auto bandUpdatesBefore = engine.bandUpdateTime;
        lastParametersSet = 0;
        const auto start = threadCpuMicroseconds();

        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getValue() != values[i])
            {
                parameters[i]->setValueNotifyingHost (values[i]);
                ++lastParametersSet;
            }

        processor.processBlock (buffer, midi);
        const auto cost = threadCpuMicroseconds() - start;

        lastBandUpdates = 0;
        for (size_t k = 0; k < bandUpdatesBefore.size(); ++k)
            lastBandUpdates += bandUpdatesBefore[k] != engine.bandUpdateTime[k] ? 1 : 0;

        if (! clockHeld)
            samplesPlayed += buffer.getNumSamples();

        auto finite = true;

        for (int c = 0; c < 2; ++c)
        {
            const auto* samples = buffer.getReadPointer (c);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                finite = finite && std::isfinite (samples[i]);
                juce::uint32 bits;
                std::memcpy (&bits, samples + i, sizeof (bits));
                outputHash = (outputHash ^ bits) * 1099511628211ull;
            }
        }

        if (! finite)
            ++nonFiniteBlocks;

        // Since the last block's end: a switch between two blocks leaves the next one cold caches.
        const auto switches = involuntarySwitches();
        lastBlockSwitchedOut = switches != switchesSoFar;
        switchesSoFar = switches;

        return cost;
    }

    int nonFiniteBlocks = 0;
    int lastParametersSet = 0;                         ///< set before the last block (a choice, stored snapped, again each time)
    int lastBandUpdates = 0;                           ///< bands whose filters were designed anew in the last block
    bool lastBlockSwitchedOut = false;                 ///< another task took the core since the block before
    juce::uint64 outputHash = 14695981039346656037ull; ///< FNV-1a over every output sample so far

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
    double sampleRate;
    juce::int64 samplesPlayed = 0;
    long switchesSoFar = 0;
    PluginProcessor processor;
    SubProcessor& engine;
    std::vector<juce::RangedAudioParameter*> parameters;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

/** One pass: the busy average, every setting's blocks, the busy average again. */
struct Pass
{
    double busyAverage = 0.0;              ///< band glides at rest
    double busyAverageGliding = 0.0;       ///< band glides moving as while a host plays
    std::vector<double> costs;             ///< per block, in order
    std::vector<int> settingOfBlock;       ///< the setting each block belongs to
    std::vector<juce::uint64> hashes;      ///< the output hash after each block
    std::vector<bool> switchedOut;         ///< per block: another task took the core meanwhile
    std::vector<std::pair<int, int>> work; ///< per block: parameters set, bands updated
    juce::StringArray settings;            ///< the name of each setting
    int nonFiniteBlocks = 0;
};

Pass runPass (const Options& options)
{
    Rig rig (options);
    Pass pass;
    const auto blocksPerSecond = static_cast<int> (options.rate / options.block) + 1;

    // The busy setting's average block: the cheapest of five one-second averages after one second of
    // settling (a neighbour's load on a shared machine only adds), taken again after the settings and
    // kept if cheaper, so the ratio is never flattered by a busy moment. The ratio's base has the band
    // glides at rest (the clock is held once the settling second has brought the busy band gains in):
    // the busy setting at its cheapest, so the glides that move in the settings' blocks count against
    // them. A host playing the busy setting keeps its glides moving; that average is printed beside it.
    const auto busy = rig.busy();
    const auto cheapestBusyAverage = [&rig, &busy, blocksPerSecond] (bool glidesMoving) {
        for (int b = 0; b < blocksPerSecond; ++b)
            rig.block (busy);

        rig.clockHeld = ! glidesMoving;
        auto cheapest = std::numeric_limits<double>::max();

        for (int repeat = 0; repeat < 5; ++repeat)
        {
            auto total = 0.0;
            for (int b = 0; b < blocksPerSecond; ++b)
                total += rig.block (busy);
            cheapest = std::min (cheapest, total / blocksPerSecond);
        }

        rig.clockHeld = false;
        return cheapest;
    };

    pass.busyAverage = cheapestBusyAverage (false);

    const auto numParameters = rig.numParameters();

    auto measure = [&] (const std::vector<float>& values) {
        pass.costs.push_back (rig.block (values));
        pass.settingOfBlock.push_back ((int) pass.settings.size() - 1);
        pass.hashes.push_back (rig.outputHash);
        pass.switchedOut.push_back (rig.lastBlockSwitchedOut);
        pass.work.push_back ({ rig.lastParametersSet, rig.lastBandUpdates });
    };

    for (int s = 0; s < options.settings; ++s)
    {
        std::vector<float> values;

        if (s < 2 * numParameters)
        {
            values = rig.defaults();
            values[(size_t) (s / 2)] = s % 2 == 0 ? 0.0f : 1.0f;
            pass.settings.add ("parameter " + juce::String (s / 2) + (s % 2 == 0 ? " at minimum" : " at maximum"));
        }
        else if (s == 2 * numParameters || s == 2 * numParameters + 1)
        {
            values.assign ((size_t) numParameters, s == 2 * numParameters ? 0.0f : 1.0f);
            pass.settings.add (s == 2 * numParameters ? "all at minimum" : "all at maximum");
        }
        else if (s % 3 == 0)
        {
            // Rapid automation: four blocks, every parameter jumping before each.
            const auto toExtremes = s % 2 == 0;
            pass.settings.add (juce::String ("rapid automation ") + (toExtremes ? "between extremes" : "uniform")
                               + " (setting " + juce::String (s) + ")");

            for (int b = 0; b < 4; ++b)
                measure (toExtremes ? rig.extremes() : rig.uniform());

            continue;
        }
        else
        {
            values = rig.uniform();
            pass.settings.add ("uniform (setting " + juce::String (s) + ")");
        }

        // The jump into the setting, then two blocks at it (glides and ramps running).
        for (int b = 0; b < 3; ++b)
            measure (values);
    }

    pass.busyAverage = std::min (pass.busyAverage, cheapestBusyAverage (false));
    pass.busyAverageGliding = cheapestBusyAverage (true);
    pass.nonFiniteBlocks = rig.nonFiniteBlocks;
    return pass;
}

juce::String attemptsText (const std::vector<Pass>& passes, size_t block)
{
    const auto& first = passes.front();
    juce::String text;
    text << first.settings[first.settingOfBlock[block]] << ", block " << (int) block << " (" << first.work[block].first
         << " parameters set, " << first.work[block].second << " bands updated): ";

    for (const auto& pass : passes)
        text << (&pass == &first ? "" : ", ") << juce::String (pass.costs[block], 1) << (pass.switchedOut[block] ? "*" : "");

    return text;
}

/** The cheapest busy average of the passes and each block's cheapest time. */
struct Cheapest
{
    double busyAverage = std::numeric_limits<double>::max();
    std::vector<double> blocks;
    size_t worstBlock = 0;
};

Cheapest cheapestOf (const std::vector<Pass>& passes)
{
    Cheapest result;
    result.blocks.assign (passes.front().costs.size(), std::numeric_limits<double>::max());

    for (const auto& pass : passes)
    {
        result.busyAverage = std::min (result.busyAverage, pass.busyAverage);

        for (size_t b = 0; b < pass.costs.size(); ++b)
            result.blocks[b] = std::min (result.blocks[b], pass.costs[b]);
    }

    result.worstBlock = (size_t) std::distance (result.blocks.begin(), std::max_element (result.blocks.begin(), result.blocks.end()));
    return result;
}

int run (const Options& options)
{
    // The first passes always run; while a block stays above the limit in every pass so far, more
    // passes run, up to the maximum: a slow stretch of the shared core can last a second and cover
    // the same block in two or three passes, a stall covers it in all of them.
    const auto ratioLimit = options.requireRatio > 0.0 ? options.requireRatio : 3.0;
    std::vector<Pass> passes;

    for (;;)
    {
        passes.push_back (runPass (options));

        if (passes.back().hashes != passes.front().hashes)
        {
            std::printf ("FAILED: pass %d gave other output than pass 1; the passes do not measure the same blocks\n",
                         (int) passes.size());
            return 1;
        }

        const auto cheapestSoFar = cheapestOf (passes);
        const auto aboveLimit = cheapestSoFar.blocks[cheapestSoFar.worstBlock] > ratioLimit * cheapestSoFar.busyAverage;
        const auto numPasses = (int) passes.size();

        if (numPasses >= options.maxPasses || (numPasses >= options.passes && ! aboveLimit))
            break;
    }

    const auto& first = passes.front();
    const auto numBlocks = first.costs.size();
    const auto numPasses = (int) passes.size();
    const auto summary = cheapestOf (passes);
    const auto busyAverage = summary.busyAverage;
    const auto& cheapest = summary.blocks;
    const auto limit = ratioLimit * busyAverage;

    // How many passes had each block above the limit.
    std::vector<int> passesAboveLimit (numBlocks, 0);
    int attemptsAboveLimit = 0, switchedOutAboveLimit = 0;

    for (const auto& pass : passes)
        for (size_t b = 0; b < numBlocks; ++b)
        {
            if (pass.costs[b] > limit)
            {
                ++passesAboveLimit[b];
                ++attemptsAboveLimit;
                switchedOutAboveLimit += pass.switchedOut[b] ? 1 : 0;
            }
        }

    const auto worstBlock = summary.worstBlock;
    const auto worst = cheapest[worstBlock];
    const auto ratio = busyAverage > 0.0 ? worst / busyAverage : 0.0;
    const auto noisyBlocks = std::count_if (passesAboveLimit.begin(), passesAboveLimit.end(), [] (int n) { return n > 0; });

    auto sorted = cheapest;
    std::sort (sorted.begin(), sorted.end());
    const auto percentile = [&sorted] (double p) { return sorted[(size_t) (p * (double) (sorted.size() - 1))]; };

    juce::String busyAverages;
    auto busyAverageGliding = std::numeric_limits<double>::max();

    for (const auto& pass : passes)
    {
        busyAverages << (busyAverages.isEmpty() ? "" : ", ") << juce::String (pass.busyAverage, 1);
        busyAverageGliding = std::min (busyAverageGliding, pass.busyAverageGliding);
    }

    std::printf ("worst case: %d settings, %d blocks of %d samples at %.0f Hz, %d passes with identical output (%d "
                 "always, up to %d while a block stays above the limit)\n",
                 options.settings, (int) numBlocks, options.block, options.rate, numPasses, options.passes,
                 options.maxPasses);
    std::printf ("busy average block: %.1f us with the band glides at rest (passes: %s), %.1f us moving\n",
                 busyAverage, busyAverages.toRawUTF8(), busyAverageGliding);
    std::printf ("blocks, cheapest of the passes: median %.1f us, 99th percentile %.1f us (%.2f x), 99.9th %.1f us "
                 "(%.2f x)\n",
                 percentile (0.5), percentile (0.99), percentile (0.99) / busyAverage, percentile (0.999),
                 percentile (0.999) / busyAverage);
    std::printf ("worst block: %.1f us = %.2f x busy average (%s)\n", worst, ratio,
                 first.settings[first.settingOfBlock[worstBlock]].toRawUTF8());

    std::vector<size_t> dearest (numBlocks);
    std::iota (dearest.begin(), dearest.end(), size_t { 0 });
    const auto numDearest = std::min (numBlocks, size_t { 5 });
    std::partial_sort (dearest.begin(), dearest.begin() + (std::ptrdiff_t) numDearest, dearest.end(),
                       [&cheapest] (size_t a, size_t b) { return cheapest[a] > cheapest[b]; });

    std::printf ("dearest blocks, every pass (us):\n");
    for (size_t i = 0; i < numDearest; ++i)
        std::printf ("  %s\n", attemptsText (passes, dearest[i]).toRawUTF8());

    // A block above the limit in one pass only is noise; every other one is listed in full.
    const auto abovePasses = [&passesAboveLimit] (int n) { return std::count (passesAboveLimit.begin(), passesAboveLimit.end(), n); };
    std::printf ("blocks above the limit (%.1f us) in some pass: %d (in one pass %d, in every pass %d)\n", limit,
                 (int) noisyBlocks, (int) abovePasses (1), (int) abovePasses (numPasses));
    std::printf ("attempts above the limit: %d, switched out meanwhile (*): %d\n", attemptsAboveLimit,
                 switchedOutAboveLimit);
    int listedOnce = 0;
    constexpr int maxListedOnce = 10;

    for (size_t b = 0; b < numBlocks; ++b)
    {
        if (passesAboveLimit[b] == 0 || (passesAboveLimit[b] == 1 && numPasses > 1 && listedOnce++ >= maxListedOnce))
            continue;

        std::printf ("  %s%s\n", attemptsText (passes, b).toRawUTF8(), passesAboveLimit[b] == numPasses ? "  <- every pass" : "");
    }

    if (listedOnce > maxListedOnce)
        std::printf ("  (%d more above the limit in one pass only)\n", listedOnce - maxListedOnce);

    std::printf ("blocks with non-finite output: %d\n", first.nonFiniteBlocks);

    // Every output sample of the run in one number: two builds that print the same hash for the same
    // options rendered the same samples, bit for bit.
    if (! first.hashes.empty())
        std::printf ("output hash: %016llx\n", static_cast<unsigned long long> (first.hashes.back()));

    if (first.nonFiniteBlocks > 0)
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
