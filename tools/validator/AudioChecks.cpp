/*
 * Runs the validator's audio checks: each renders audio through OfflineRenderer and writes to the
 * context's report, where expect judges a result and note only records it. Every comparison of two
 * renders uses maxDifference from CheckContext's settle point onwards, against renderTolerance, so
 * start-up transients are left out. Renders are made at several sample rates and block schedules,
 * with hostile inputs, and as impulses with and without bypass. Other renders test the Flip Eq
 * timing and whether float and double agree. Each render prepares a renderer, processes, then
 * releases it, so every measurement starts from a fresh prepare.
 */
#include "AudioChecks.h"

#include "SignalLevels.h"

#include <complex>
#include "TestSignals.h"

namespace
{
// Each rate is combined with every block schedule in checkRatesAndBlocks, and used once per bypass
// state in runLatency.
const double sampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

/** The fixed block sizes, then a varying size each block (seeded, 1 to 4096). */
std::vector<std::vector<int>> blockSchedules()
{
    // Six fixed schedules of one size each; the varying one pushed below makes seven.
    std::vector<std::vector<int>> schedules { { 1 }, { 2 }, { 7 }, { 64 }, { 512 }, { 4096 } };
    // A fixed seed gives the same varying sizes on every run, so a failing combination can be
    // reproduced.
    juce::Random random (2263);
    std::vector<int> varying;

    // 97 sizes. For i = 0, 5, 10, … a size can reach 4096; the rest fall between 1 and 300,
    // because nextInt(n) returns 0 to n-1 and one is added.
    for (auto i = 0; i < 97; ++i)
        varying.push_back (1 + random.nextInt (i % 5 == 0 ? 4096 : 300));

    schedules.push_back (varying);
    return schedules;
}

juce::String describeSchedule (const std::vector<int>& schedule)
{
    // The fixed schedules are the only ones with a single entry, so any longer schedule is the
    // varying one.
    return schedule.size() == 1 ? "block " + juce::String (schedule.front()) : "varying blocks";
}

/** Renders at the given rate and block schedule, in the requested precision, without latency compensation. */
template <typename Sample>
juce::AudioBuffer<Sample> renderWith (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, double rate,
                                      const std::vector<int>& blocks)
{
    // A new renderer is created on every call, so each render, the reference included, starts
    // right after its own prepare.
    OfflineRenderer renderer (plugin);
    renderer.setBlockSizes (blocks);
    // The precision follows the template type: a double render asks the plug-in for
    // doublePrecision.
    renderer.prepare (rate, std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
    auto output = renderer.process (TestSignals::convert<Sample> (input), false);
    renderer.release();
    return output;
}

// For each rate, one reference render in 512-sample blocks is compared with a render of the same
// input under every schedule. The {512} schedule is among them, so that row tests repeatability.
template <typename Sample>
void checkRatesAndBlocks (CheckContext& context, juce::AudioPluginInstance& plugin, const char* precisionName)
{
    const auto schedules = blockSchedules();
    auto combinations = 0, failures = 0;

    for (const auto rate : sampleRates)
    {
        const auto settle = CheckContext::getSettleSamples (rate);
        // Settle plus 8192 samples leaves 8192 samples to judge after settling, at every rate.
        const auto input = TestSignals::makeNoise (settle + 8192, 0.5f, 2264);
        const auto reference = renderWith<Sample> (plugin, input, rate, { 512 });

        for (const auto& schedule : schedules)
        {
            const auto output = renderWith<Sample> (plugin, input, rate, schedule);
            // The comparison starts at settle, so differences during start-up do not fail a
            // combination.
            const auto difference = CheckContext::maxDifference (reference, output, settle);
            const auto what = juce::String (precisionName) + " at " + juce::String (rate, 0) + " Hz, " + describeSchedule (schedule);
            ++combinations;

            auto ok = context.report.expect (CheckContext::findNonFinite (output) < 0, what + ": finite output");
            // expect stands left of && so it is always called, and both results reach the report
            // even when the first one failed.
            ok = context.report.expect (difference < CheckContext::renderTolerance,
                                        what + ": once settled, the output of 512-sample blocks (largest difference "
                                            + juce::String (SignalLevels::toDecibels (difference), 1) + " dBFS)")
                 && ok;
            // A combination counts as one failure whether one check failed or both.
            failures += ok ? 0 : 1;

            // How differently the first blocks after prepare come out is shown, not judged.
            if (rate == CheckContext::defaultRate && schedule.size() == 1 && schedule.front() == 4096)
                context.report.note (juce::String (precisionName) + " at 48000 Hz: the first 4096-sample block after prepare differs from the "
                                                                    "512-block render by up to "
                                     + juce::String (SignalLevels::toDecibels (CheckContext::maxDifference (
                                                         reference, output, 0)),
                                                     1)
                                     + " dBFS; input peak " + juce::String (SignalLevels::measure (input, 0, 4096).getLoudestPeakDb(), 1)
                                     + " dBFS, output peak " + juce::String (SignalLevels::measure (output, 0, 4096).getLoudestPeakDb(), 1)
                                     + " dBFS");
        }
    }

    // With six rates and seven schedules this reads "6 rates x 7 block schedules = 42 renders".
    context.report.note (juce::String (precisionName) + ": " + juce::String (juce::numElementsInArray (sampleRates)) + " rates x "
                         + juce::String ((int) schedules.size()) + " block schedules = " + juce::String (combinations) + " renders, "
                         + juce::String (failures) + " failed");
}

/** Phase delay, in samples, of an impulse response (first channel) at one frequency: minus the
    phase of its Fourier sum, divided by the angular frequency. Unwrapped against the peak position,
    so delays longer than one period come out right. */
double measurePhaseDelay (const juce::AudioBuffer<float>& response, double sampleRate, double frequencyHz)
{
    // Angular frequency in radians per sample: at 1 kHz and 48 kHz it is 2π·1000/48000 ≈ 0.131.
    const auto omega = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    std::complex<double> sum;

    for (auto i = 0; i < response.getNumSamples(); ++i)
        sum += (double) response.getSample (0, i) * std::polar (1.0, -omega * i);

    // A pure delay d gives a sum of e^(-iωd), whose arg is -ωd wrapped into (-π, π]. Dividing
    // gives d, but only to within one period.
    auto delay = -std::arg (sum) / omega;
    const auto period = juce::MathConstants<double>::twoPi / omega;
    const auto peak = (double) CheckContext::findPeak (response);

    // For example, a true delay of 100 samples with a period of 48 wraps to 4. The peak is at 100,
    // so the loop adds 48 twice and reaches 100, which lies within half a period of the peak.
    while (delay < peak - period / 2)
        delay += period;

    while (delay > peak + period / 2)
        delay -= period;

    return delay;
}

// Lists channel 0's first samples to three decimals, separated by spaces. The count is clamped to
// the buffer's length.
juce::String describeStart (const juce::AudioBuffer<float>& response, int numSamples)
{
    juce::StringArray values;

    for (auto i = 0; i < juce::jmin (numSamples, response.getNumSamples()); ++i)
        values.add (juce::String (response.getSample (0, i), 3));

    return values.joinIntoString (" ");
}

// A generator called for every sample, with the option of replacing one whole block by a single
// value.
struct HostileSignal
{
    juce::String name;
    // Called for channel 0 and then channel 1 with one shared Random, so channel 1's draws
    // continue where channel 0's stopped.
    std::function<float (int sample, juce::Random&)> value;
    int badBlock = -1; // the block whose samples are all replaced by the value of badSample
    float badSample = 0.0f;
};

template <typename Sample>
void checkSignal (CheckContext& context, juce::AudioPluginInstance& plugin, const HostileSignal& signal, const char* precisionName)
{
    // 48 blocks of 512, or 24576 samples.
    constexpr int blockSize = 512;
    constexpr int numSamples = 48 * blockSize;
    // The same seed on every call means the float and double runs of a signal get identical input.
    juce::Random random (2265);
    juce::AudioBuffer<float> input (2, numSamples);

    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = 0; i < numSamples; ++i)
            input.setSample (ch, i, signal.value (i, random));

    // With badBlock 8, samples 4096 to 4607 of both channels are overwritten.
    if (signal.badBlock >= 0)
        for (auto ch = 0; ch < 2; ++ch)
            for (auto i = 0; i < blockSize; ++i)
                input.setSample (ch, signal.badBlock * blockSize + i, signal.badSample);

    OfflineRenderer renderer (plugin);
    renderer.setBlockSizes ({ blockSize });
    renderer.prepare (CheckContext::defaultRate,
                      std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
    // Read after prepare, since that is where the plug-in reports its latency.
    const auto latency = renderer.getLatencySamples();
    const auto output = renderer.process (TestSignals::convert<Sample> (input), false);
    renderer.release();

    // After a block holding NaN or Inf, only the samples still inside the latency delay may be non-finite.
    auto lastBadInput = -1;

    // Scans both channels for the last non-finite input sample. This also catches NaN that the
    // generator itself returns, not only the bad block.
    for (auto i = 0; i < numSamples; ++i)
        if (! std::isfinite (input.getSample (0, i)) || ! std::isfinite (input.getSample (1, i)))
            lastBadInput = i;

    // Checking starts at the block after the last bad sample, plus the latency. A NaN at 4321 lies
    // in block 8, giving (4321/512 + 1)·512 = 4608 + latency. The bad block ends at 4607, so it
    // gives the same start.
    const auto firstChecked = lastBadInput >= 0 ? (lastBadInput / blockSize + 1) * blockSize + latency : 0;
    const auto nonFinite = CheckContext::findNonFinite (output, firstChecked);
    // Levels are measured from the same point, so non-finite output inside the allowed span does
    // not spoil the peak reading.
    const auto levels = SignalLevels::measure (output, firstChecked);
    const auto what = signal.name + " (" + precisionName + ")";

    context.report.note (what + ": " + levels.toString());
    context.report.expect (nonFinite < 0, what + ": finite output" + (lastBadInput >= 0 ? " once finite input returns" : "")
                                              + (nonFinite >= 0 ? " (non-finite at sample " + juce::String (nonFinite) + ")" : ""));
    // The loudest input, ±1000, sits at +60 dBFS, so 80 dB leaves 20 dB of headroom for gain.
    context.report.expect (levels.getLoudestPeakDb() < 80.0, what + ": output stays below +80 dBFS (input peaks at +60 dBFS at most)");

    // Matched by name against the first entry of runSignals' list.
    if (signal.name == "silence")
        context.report.expect (levels.getLoudestPeakDb() < -90.0, what + ": silence in gives silence out");
}
} // namespace

// Double is checked only when the instance reports that it supports it.
void AudioChecks::runRatesAndBlocks (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    checkRatesAndBlocks<float> (context, plugin, "float");

    if (plugin.supportsDoublePrecisionProcessing())
        checkRatesAndBlocks<double> (context, plugin, "double");
}

void AudioChecks::runSignals (CheckContext& context)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Uniform noise in ±0.5, used after the bad blocks.
    const auto noise = [] (int, juce::Random& r) { return 0.5f * (r.nextFloat() * 2.0f - 1.0f); };

    const std::vector<HostileSignal> signals {
        { "silence", [] (int, juce::Random&) { return 0.0f; } },
        { "full-scale noise", [] (int, juce::Random& r) { return r.nextFloat() * 2.0f - 1.0f; } },
        { "full-scale square 100 Hz", [] (int i, juce::Random&) { return (i / 240) % 2 == 0 ? 1.0f : -1.0f; } },
        { "DC +1", [] (int, juce::Random&) { return 1.0f; } },
        { "DC -0.5", [] (int, juce::Random&) { return -0.5f; } },
        { "denormal-range values", [] (int, juce::Random& r) { return (r.nextFloat() * 2.0f - 1.0f) * 1.0e-40f; } },
        { "NaN block, then noise", noise, 8, nan },
        { "+Inf block, then noise", noise, 8, inf },
        { "-Inf block, then noise", noise, 8, -inf },
        { "single NaN sample in noise", [nan] (int i, juce::Random& r) { return i == 4321 ? nan : 0.5f * (r.nextFloat() * 2.0f - 1.0f); } },
        { "values beyond full scale (+-1000)", [] (int, juce::Random& r) { return (r.nextFloat() * 2.0f - 1.0f) * 1000.0f; } },
    };

    // One instance receives every signal in turn; checkSignal re-prepares it each time, so only
    // state that survives prepare carries over.
    auto plugin = context.create();

    if (plugin == nullptr)
        return;

    for (const auto& signal : signals)
    {
        checkSignal<float> (context, *plugin, signal, "float");

        if (plugin->supportsDoublePrecisionProcessing())
            checkSignal<double> (context, *plugin, signal, "double");
    }

    // One instance went through all of the above: a fresh one must still sound the same afterwards.
    auto fresh = context.create();

    if (fresh == nullptr)
        return;

    const auto settle = CheckContext::getSettleSamples (CheckContext::defaultRate);
    const auto input = TestSignals::makeNoise (settle + 8192, 0.25f, 2266);
    // Both renders use the same input and settings, so any difference beyond tolerance comes from
    // what the used instance kept.
    const auto used = renderWith<float> (*plugin, input, CheckContext::defaultRate, { 512 });
    const auto clean = renderWith<float> (*fresh, input, CheckContext::defaultRate, { 512 });
    const auto difference = CheckContext::maxDifference (used, clean, settle);
    context.report.expect (difference < CheckContext::renderTolerance,
                           "after all hostile signals, a re-prepared instance sounds like a fresh one (largest difference "
                               + juce::String (SignalLevels::toDecibels (difference), 1) + " dBFS)");
}

void AudioChecks::runLatency (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    // May be null, in which case only the processed state is measured at each rate.
    auto* bypass = plugin.getBypassParameter();

    for (const auto rate : sampleRates)
    {
        for (const auto bypassed : { false, true })
        {
            if (bypassed && bypass == nullptr)
                continue;

            // JUCE's LV2 host re-creates the plug-in in prepare and hands parameter changes over
            // inside a process call, so the bypass is set after preparing, then one block runs.
            OfflineRenderer renderer (plugin);
            renderer.prepare (rate, juce::AudioProcessor::singlePrecision);

            if (bypass != nullptr)
            {
                bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
                // AudioBuffer's constructor leaves the samples undefined, hence the clear.
                juce::AudioBuffer<float> silence (renderer.getNumChannels(), CheckContext::defaultBlock);
                silence.clear();
                renderer.processBlock (silence);
            }

            const auto latency = renderer.getLatencySamples();
            // latency + 4096 samples, so the impulse, delayed by the reported latency, still has
            // 4096 samples of response after it.
            const auto response = renderer.process (TestSignals::makeImpulse (latency + 4096), false);
            const auto peak = CheckContext::findPeak (response);
            const auto delay = measurePhaseDelay (response, rate, 1000.0);
            renderer.release();
            const auto what = juce::String (rate, 0) + " Hz " + (bypassed ? "bypassed" : "processed") + ": reported latency "
                              + juce::String (latency) + " samples; the impulse peaks at " + juce::String (peak) + ", delay at 1 kHz "
                              + juce::String (delay, 2) + " samples";

            // Bypassed, the impulse comes out whole at the latency. Processed, the oversampling
            // filters smear it: their delay at audible frequencies must round to the latency.
            if (bypassed)
                context.report.expect (peak == latency && std::abs (delay - latency) < 0.01, what);
            else
                context.report.expect (std::abs (delay - latency) <= 0.5, what);

            if (rate == CheckContext::defaultRate)
                context.report.note (what + " | first samples " + describeStart (response, latency + 4));
        }
    }

    // Leaves the shared instance unbypassed for the checks that follow.
    if (bypass == nullptr)
        context.report.note ("no bypass parameter: bypassed latency not measured");
    else
        bypass->setValueNotifyingHost (0.0f);
}

namespace
{
/** Noise through a fresh instance, rendered as fast as the machine allows (nothing runs the message
    loop during the render), with the fifth band's gain set by text. With the flip, the gain and Flip
    Eq are set just before the first block, as automation that starts with the export would;
    without it, the gain is set before the instance is prepared, so the band plays it from the
    first block whatever the band update interval. Empty when the parameters are missing. */
juce::AudioBuffer<float> renderWithFifthBand (CheckContext& context, const juce::AudioBuffer<float>& input,
                                              const juce::String& gainText, bool flip)
{
    // A new instance per render keeps settings from an earlier render from carrying over.
    auto plugin = context.create();

    if (plugin == nullptr)
        return {};

    auto* gain = CheckContext::findParameter (*plugin, "EQ 5");
    auto* flipEq = CheckContext::findParameter (*plugin, "Flip Eq");

    if (gain == nullptr || flipEq == nullptr)
        return {};

    OfflineRenderer renderer (*plugin);

    // Without the flip, the gain is in place before prepare.
    if (! flip)
        gain->setValue (gain->getValueForText (gainText));

    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);

    if (flip)
    {
        // With the flip, both values are set after prepare and before the first block, with no
        // message loop running in between.
        gain->setValue (gain->getValueForText (gainText));
        flipEq->setValue (1.0f);
    }

    return renderer.process (input, true);
}

/** Flip Eq from the host is heard from the block it arrives in, whatever the render speed: two
    fast renders with the flip agree, and sound as the mirrored gain set without a flip. */
void checkFlipInAFastRender (CheckContext& context)
{
    auto& report = context.report;
    // Three seconds of noise at the default rate.
    const auto input = TestSignals::makeNoise (3 * (int) CheckContext::defaultRate, 0.25f, 2264);
    const auto flipped = renderWithFifthBand (context, input, "6", true);

    // An empty result means creation failed or a parameter was not found; either way nothing can
    // be compared.
    if (flipped.getNumSamples() == 0)
    {
        report.note ("no \"EQ 5\" and \"Flip Eq\": the fast Flip Eq render is not checked");
        return;
    }

    const auto flippedAgain = renderWithFifthBand (context, input, "6", true);
    // The mirrored render, -6 dB without the flip, is what the flipped +6 dB should match.
    const auto mirrored = renderWithFifthBand (context, input, "-6", false);
    const auto unflipped = renderWithFifthBand (context, input, "6", false);
    const auto settle = CheckContext::getSettleSamples (CheckContext::defaultRate);
    const auto dbfs = [] (double difference) { return juce::String (SignalLevels::toDecibels (difference), 1) + " dBFS"; };

    const auto flipEffect = CheckContext::maxDifference (flipped, unflipped, settle);
    report.note ("EQ 5 +6 dB with Flip Eq against without it: largest difference " + dbfs (flipEffect));
    // Requiring more than ten times the tolerance keeps a flip that changes nothing from passing
    // the agreement checks below.
    report.expect (flipEffect > 10.0 * CheckContext::renderTolerance, "the flip is heard in a fast render");

    const auto againstMirrored = CheckContext::maxDifference (flipped, mirrored, settle);
    report.expect (againstMirrored < CheckContext::renderTolerance,
                   "EQ 5 +6 dB flipped in the first block of a fast render sounds as -6 dB from the start (largest difference "
                       + dbfs (againstMirrored) + ")");

    const auto twoRenders = CheckContext::maxDifference (flipped, flippedAgain, settle);
    report.expect (twoRenders < CheckContext::renderTolerance,
                   "two fast renders of the same Flip Eq automation agree (largest difference " + dbfs (twoRenders) + ")");
}
} // namespace

void AudioChecks::runRender (CheckContext& context)
{
    // The Flip Eq check creates its own instances, so it runs before, and apart from, the instance
    // used below.
    checkFlipInAFastRender (context);

    auto plugin = context.create();

    if (plugin == nullptr)
        return;

    // One second of noise at the default rate.
    const auto input = TestSignals::makeNoise ((int) CheckContext::defaultRate, 0.25f, 2260);
    const auto settle = CheckContext::getSettleSamples (CheckContext::defaultRate);
    OfflineRenderer renderer (*plugin);

    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);
    const auto floatOut = renderer.process (input, true);
    const auto floatLevels = SignalLevels::measure (floatOut);
    context.report.note ("input:         " + SignalLevels::measure (input).toString());
    context.report.note ("output float:  " + floatLevels.toString());
    context.report.expect (floatLevels.allFinite, "float output is finite");
    context.report.expect (floatLevels.getLoudestPeakDb() > -90.0, "float output is not silent");

    // Formats without double precision end after the float checks.
    if (! plugin->supportsDoublePrecisionProcessing())
    {
        context.report.note ("double precision not offered by this format's host: float only");
        return;
    }

    // The same renderer is prepared again, now in double, for the same input converted to double.
    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::doublePrecision);
    const auto doubleOut = renderer.process (TestSignals::convert<double> (input), true);
    const auto doubleLevels = SignalLevels::measure (doubleOut);
    context.report.note ("output double: " + doubleLevels.toString());
    context.report.expect (doubleLevels.allFinite, "double output is finite");

    // The chain runs in double either way, so the two precisions differ only as two renders do.
    const auto difference = CheckContext::maxDifference (floatOut, doubleOut, settle);
    context.report.expect (difference < CheckContext::renderTolerance,
                           "once settled, float and double renders agree (largest difference "
                               + juce::String (SignalLevels::toDecibels (difference), 1) + " dBFS)");
}
