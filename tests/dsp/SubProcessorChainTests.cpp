#include <gtest/gtest.h>

#include "EngineTestHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace skyloop::test;

namespace
{
constexpr double fs = 48000.0;

void runBlocks (SubProcessor& engine, juce::AudioBuffer<double>& block, int numBlocks, double amplitude,
                juce::int64& position, double frequency = 750.0)
{
    for (int b = 0; b < numBlocks; ++b)
    {
        fillSine (block, frequency, fs, amplitude, position);
        position += block.getNumSamples();
        engine.process (block);
    }
}

/** Feeds two engines the same sine, block after block, and lets check compare each block's results;
    stops at the first fatal failure. */
template <typename Check>
void feedSideBySide (SubProcessor& first, juce::AudioBuffer<double>& a, SubProcessor& second,
                     juce::AudioBuffer<double>& b, double frequency, double amplitude, int numBlocks, Check&& check)
{
    juce::int64 position = 0;

    for (int block = 0; block < numBlocks && ! ::testing::Test::HasFatalFailure(); ++block)
    {
        fillSine (a, frequency, fs, amplitude, position);
        fillSine (b, frequency, fs, amplitude, position);
        position += a.getNumSamples();
        first.process (a);
        second.process (b);
        check (block);
    }
}

/** Drive and every drive saturator at the given Drive and 100 %: the bank's strongest make-up. */
void driveEveryStage (SubProcessor& engine, float drive = 100.0f)
{
    engine.parameterChanged (Globals::pDriveSldr, drive);
    for (auto& id : Globals::pDriveSatSliderArray)
        engine.parameterChanged (id, 100.0f);
}

/** An engine with every drive stage at full (driveEveryStage), fed a stereo sine block by block. */
struct DrivenEngine
{
    explicit DrivenEngine (Globals::ProcessorIDs id) : engine (id, fs, 512, 2) { driveEveryStage (*engine); }

    void run (int numBlocks, double amplitude) { runBlocks (*engine, block, numBlocks, amplitude, position); }

    Engine engine;
    juce::AudioBuffer<double> block { 2, 512 };
    juce::int64 position = 0;
};

bool allFinite (const juce::AudioBuffer<double>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

/** Small-signal gain of the chain at default settings, from the stage definitions: the drive bank is
    made up to unity, the voicing saturators at control value -1 (light curve) and Voicing Sat 0 act
    linearly, the bands at 0 dB pass, and the parallel path adds nothing. */
double expectedDefaultGain();

/** The same with Voicing Sat at 100 %: the pair's first saturator at amount 0.1 instead of 0.01,
    and the stage's trim at -(0.1 - 0.01) x 0.8 / 0.09 = -0.8 dB. */
double expectedGainAtFullVoicingSat()
{
    const auto shaped = 3.375 * (double) R_515::kGainCompensate;
    const auto pairAt = [shaped] (double s) { return (1.0 - s) + s * shaped; };
    return expectedDefaultGain() / pairAt ((double) 0.01f) * pairAt ((double) 0.1f) * std::pow (10.0, -0.8 / 20.0);
}

double expectedDefaultGain()
{
    const auto shaped = 3.375 * (double) R_515::kGainCompensate; // clip cascade slope at 0
    const auto t = (-1.0f + 6.0f) / 6.0f;
    const auto soulAmount = t * (0.19f - 0.01f) + 0.01f;
    const auto soulGain = (double) (1.0f - soulAmount) + (double) soulAmount * shaped;
    const auto soulTrim = (double) std::pow (10.0f, -(1.6f * t + 0.1f) / 20.0f);
    const auto pairGain = (double) (1.0f - 0.01f) + 0.01 * shaped;
    return soulGain * soulTrim * pairGain;
}
} // namespace

TEST (SubProcessorChain, DefaultSmallSignalGain)
{
    Engine e (Globals::Response, fs, 512, 2);
    juce::AudioBuffer<double> block (2, 512);
    juce::int64 position = 0;
    runBlocks (*e, block, 200, 1.0e-3, position);

    const auto inputRms = 1.0e-3 / std::sqrt (2.0);
    EXPECT_NEAR (rms (block, 0) / inputRms, expectedDefaultGain(), 2e-5);
    EXPECT_NEAR (rms (block, 1) / inputRms, expectedDefaultGain(), 2e-5);
    EXPECT_NEAR (20.0 * std::log10 (expectedDefaultGain()), 0.107, 0.001);
}

TEST (SubProcessorChain, MainEngineDefaultGainIncludesTheJitter)
{
    Engine e (Globals::Main, fs, 512, 2);
    juce::AudioBuffer<double> block (2, 512);
    juce::int64 position = 0;
    runBlocks (*e, block, 200, 1.0e-3, position);
    EXPECT_NEAR (rms (block, 0) / (1.0e-3 / std::sqrt (2.0)), expectedDefaultGain(), 0.003);
}

TEST (SubProcessorChain, MonoBlockEqualsEachChannelOfAStereoBlock)
{
    Engine stereo (Globals::Response, fs, 512, 2), mono (Globals::Response, fs, 512, 1);
    juce::AudioBuffer<double> two (2, 512), one (1, 512);

    feedSideBySide (*stereo, two, *mono, one, 330.0, 0.6, 40, [&] (int b) {
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << b << " " << i;
            ASSERT_EQ (two.getSample (1, i), two.getSample (0, i)) << b << " " << i;
        }
    });
}

TEST (SubProcessorChain, StereoEngineAcceptsMonoBlocks)
{
    Engine e (Globals::Main, fs, 512, 2);
    juce::AudioBuffer<double> one (1, 512);
    juce::int64 position = 0;
    runBlocks (*e, one, 20, 0.5, position);
    EXPECT_TRUE (allFinite (one));
    EXPECT_GT (rms (one, 0), 0.3);

    // The missing right channel posts the meter floor as its peak.
    e->meters.meterSlot[5] = -100.0;
    runBlocks (*e, one, 1, 0.5, position);
    EXPECT_EQ (e->meters.meterSlot[5].load(), -60.0);
}

TEST (SubProcessorChain, BlocksOfAnyLength)
{
    Engine e (Globals::Main, fs, 512, 2);
    juce::int64 position = 0;

    // A block of no samples passes untouched; nothing divides by its length.
    juce::AudioBuffer<double> empty (2, 0), noChannels (0, 64);
    e->process (empty);
    e->process (noChannels);

    for (int length : { 1, 7, 333, 1, 512, 511, 2 })
    {
        SCOPED_TRACE (length);
        juce::AudioBuffer<double> block (2, length);
        runBlocks (*e, block, 30, 0.3, position);
        EXPECT_TRUE (allFinite (block));
    }

    // Longer than prepared: served in prepared-size pieces, still the same gain.
    juce::AudioBuffer<double> longBlock (2, 3000);
    runBlocks (*e, longBlock, 4, 1.0e-3, position);
    EXPECT_TRUE (allFinite (longBlock));
    EXPECT_NEAR (rms (longBlock, 0, 1000, 3000) / (1.0e-3 / std::sqrt (2.0)), expectedDefaultGain(), 0.01);
}

// The chain works on the caller's samples in place, a prepared-size piece at a time: each piece must
// come out as the same audio does in a block of its own, and every sample outside the pieces (a
// channel beyond the prepared ones) must stay as it was, also where a piece is not finite.
TEST (SubProcessorChain, PiecesWorkedInPlaceEqualBlocksOfTheirOwn)
{
    struct Case
    {
        const char* name;
        int channels, length, nanAt;
    };

    for (const auto& c : { Case { "longer than prepared", 2, 1300, -1 }, Case { "an extra channel", 3, 1100, -1 },
                           Case { "a broken middle piece", 2, 1300, 700 }, Case { "one sample past a piece", 2, 513, -1 } })
    {
        SCOPED_TRACE (c.name);
        Engine whole (Globals::Main, fs, 512, 2), separate (Globals::Main, fs, 512, 2);

        for (auto* e : { &whole, &separate })
        {
            (*e)->millisecondCounter = [] { return (juce::uint32) 5000; };
            send (**e, busyParameterValues());
        }

        juce::AudioBuffer<double> input (c.channels, c.length);
        fillSine (input, 750.0, fs, 0.5);

        if (c.nanAt >= 0)
            input.setSample (1, c.nanAt, std::numeric_limits<double>::quiet_NaN());

        auto block = input;
        whole->process (block);

        for (int start = 0; start < c.length; start += 512)
        {
            const auto length = std::min (512, c.length - start);
            juce::AudioBuffer<double> piece (2, length);

            for (int channel = 0; channel < 2; ++channel)
                piece.copyFrom (channel, 0, input, channel, start, length);

            separate->process (piece);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (block.getSample (channel, start + i), piece.getSample (channel, i)) << channel << " " << start + i;
        }

        for (int channel = 2; channel < c.channels; ++channel)
            for (int i = 0; i < c.length; ++i)
                ASSERT_EQ (block.getSample (channel, i), input.getSample (channel, i)) << channel << " " << i;
    }
}

TEST (SubProcessorChain, PolarityNegatesEverySample)
{
    Engine straight (Globals::Response, fs, 256, 2), flipped (Globals::Response, fs, 256, 2);
    flipped->parameterChanged (Globals::pPhaseBtn, 1.0f);
    juce::AudioBuffer<double> a (2, 256), b (2, 256);

    feedSideBySide (*straight, a, *flipped, b, 440.0, 0.8, 10, [&] (int block) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (b.getSample (c, i), -a.getSample (c, i)) << block;
    });
}

TEST (SubProcessorChain, VoicingSatTrimsTheStageByItsSlope)
{
    Engine e (Globals::Response, fs, 512, 2);
    e->parameterChanged (Globals::pVoiSatSldr, 100.0f);
    juce::AudioBuffer<double> block (2, 512);
    juce::int64 position = 0;
    runBlocks (*e, block, 200, 1.0e-3, position);

    const auto inputRms = 1.0e-3 / std::sqrt (2.0);
    EXPECT_NEAR (rms (block, 0) / inputRms, expectedGainAtFullVoicingSat(), 2e-5);
}

TEST (SubProcessorChain, OnlyMainPostsMeters)
{
    Engine main (Globals::Main, fs, 512, 2), response (Globals::Response, fs, 512, 2);
    juce::AudioBuffer<double> block (2, 512);
    juce::int64 position = 0;
    runBlocks (*main, block, 3, 0.5, position);
    runBlocks (*response, block, 3, 0.5, position);

    for (int s = 0; s < IOMeterProcessor::numSlots; ++s)
    {
        EXPECT_TRUE (main->meters.meterNewValue[(size_t) s].load()) << s;
        EXPECT_FALSE (response->meters.meterNewValue[(size_t) s].load()) << s;
    }

    EXPECT_NEAR (main->meters.meterSlot[4].load(), 20.0 * std::log10 (0.5), 0.01); // input peak, 0 dB trim
}

TEST (SubProcessorChain, SilenceKeepsTheMakeUpGainAndPostsSilentPeaks)
{
    DrivenEngine driven (Globals::Main);
    driven.run (20, 0.9);
    auto& e = driven.engine;
    auto& block = driven.block;
    const auto held = e->makeUp.getLastGain();
    EXPECT_LT (held, 0.9f); // the saturators made it louder

    block.clear();
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.0, 512);
    for (int s = 4; s < 8; ++s)
        e->meters.meterSlot[(size_t) s] = -200.0;
    e->process (block);

    EXPECT_EQ (e->makeUp.getLastGain(), held); // nothing to measure: the gain stays where the signal left it
    for (int s : { 4, 5 })                     // the input peaks; the output still carries the filters' tails
        EXPECT_EQ (e->meters.meterSlot[(size_t) s].load(), -100.0);
}

namespace
{
double peakOf (const juce::AudioBuffer<double>& buffer)
{
    auto peak = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    return peak;
}

/** Runs the engine at a drive setting (every drive slider at 100) to its steady level with a 0.5 sine,
    feeds one interlude block of the given amplitude (none when negative), then the sine again; returns
    the steady peak (0 from prepare) and the largest peak after the interlude. */
std::pair<double, double> peaksAroundInterlude (float drive, double interludeAmplitude, bool fromPrepare)
{
    Engine e (Globals::Main, fs, 512, 2);
    driveEveryStage (*e, drive);

    juce::AudioBuffer<double> block (2, 512);
    juce::int64 position = 0;
    auto steady = 0.0;

    if (! fromPrepare)
    {
        runBlocks (*e, block, 40, 0.5, position);
        steady = peakOf (block);
    }

    if (interludeAmplitude >= 0.0)
        runBlocks (*e, block, 1, interludeAmplitude, position);

    auto after = 0.0;
    for (int b = 0; b < 40; ++b)
    {
        runBlocks (*e, block, 1, 0.5, position);
        after = juce::jmax (after, peakOf (block));
    }

    return { steady, after };
}
} // namespace

TEST (SubProcessorChain, MakeUpGainNeverJumpsAfterSilentOrUnmeasurableBlocks)
{
    // A block below single precision's reach (an upstream tail, flushed to zero inside the saturators)
    // once left a make-up ratio of thousands; plain silence reset the gain to 1, and the next block
    // burst from it. Either way the following sine must stay at its steady level.
    struct Case
    {
        float drive;
        double interlude;
        bool fromPrepare;
    };
    const Case cases[] { { 0.0f, 1.0e-38, false }, { 50.0f, 1.0e-38, false }, { 100.0f, 1.0e-38, false }, { 0.0f, 1.0e-38, true }, { 50.0f, 1.0e-38, true }, { 100.0f, 1.0e-38, true }, { 0.0f, 0.0, false }, { 50.0f, 0.0, false }, { 100.0f, 0.0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("drive ") + juce::String (c.drive) + ", interlude " + juce::String (c.interlude)
                      + (c.fromPrepare ? ", right after prepare" : ", during play"));
        // Right after preparing, the saturators' mix ramps start the sound with a swell of their own:
        // the reference is the same start without the interlude.
        const auto [steady, after] = peaksAroundInterlude (c.drive, c.interlude, c.fromPrepare);
        const auto reference = c.fromPrepare ? peaksAroundInterlude (c.drive, -1.0, true).second : steady;
        EXPECT_LE (20.0 * std::log10 (after / reference), 0.5);
    }
}

TEST (SubProcessorChain, MakeUpRatioStaysWithinWhatTheDriveBankCanNeed)
{
    // The bound is the inverse of the bank's smallest sample gain up to the block's peak: at a small
    // level the saturators amplify (ratio below 1); at any level the measured ratio stays below it.
    DrivenEngine driven (Globals::Response);
    driven.run (20, 0.5);
    auto& e = driven.engine;

    for (const auto level : { 1.0e-6, 0.01, 0.5, 2.0, 8.0 })
    {
        SCOPED_TRACE (level);
        driven.run (1, level);
        EXPECT_LE (e->makeUp.getLastGain(), (float) MakeUpGain::largestRatio (e->driveSaturators, level) * 1.0001f);
    }

    EXPECT_LT (MakeUpGain::largestRatio (e->driveSaturators, 1.0e-6), 1.0);
    EXPECT_LT (MakeUpGain::largestRatio (e->driveSaturators, 0.1),
               MakeUpGain::largestRatio (e->driveSaturators, 1.0)); // louder clips harder
}

TEST (SubProcessorChain, MakeUpGainKeepsTheDriveBankLevel)
{
    // Whatever the drive does to the waveform, the make-up gain brings each block back to the level it
    // had before the saturators (the sum of the channels' RMS), so the chain's level barely moves.
    Engine clean (Globals::Response, fs, 512, 2), driven (Globals::Response, fs, 512, 2);
    driveEveryStage (*driven);

    juce::AudioBuffer<double> a (2, 512), b (2, 512);
    juce::int64 pa = 0, pb = 0;
    runBlocks (*clean, a, 30, 0.9, pa);
    runBlocks (*driven, b, 30, 0.9, pb);

    EXPECT_LT (driven->makeUp.getLastGain(), 0.8f);   // the bank made the signal louder ...
    EXPECT_NEAR (rms (b, 0) / rms (a, 0), 1.0, 0.05); // ... and the make-up took it back

    auto difference = 0.0;
    for (int i = 0; i < 512; ++i)
        difference += std::abs (a.getSample (0, i) - b.getSample (0, i));
    EXPECT_GT (difference / 512.0, 0.01); // while the waveform did change
}

TEST (SubProcessorChain, FirstBlockAfterPreparing)
{
    // With no earlier make-up ratio, the first measurable block starts from its own: at rates whose
    // make-up ramp takes a step, it is not lost to silence either.
    struct Case
    {
        double rate;
        bool firstSilent;
    };
    for (const auto& c : { Case { 44100.0, false }, Case { 192000.0, false } })
    {
        SCOPED_TRACE (c.rate);
        stk::Stk context;
        SubProcessor engine (context, Globals::Response);
        context.setSampleRate (c.rate);
        engine.prepareToPlay ({ c.rate, 256, 2 });
        send (engine, defaultParameterValues());

        juce::AudioBuffer<double> block (2, 256);
        fillSine (block, 1000.0, c.rate, 0.5);
        engine.process (block);
        EXPECT_EQ (block.getMagnitude (0, 256) == 0.0, c.firstSilent);

        fillSine (block, 1000.0, c.rate, 0.5, 256);
        engine.process (block);
        EXPECT_GT (block.getMagnitude (0, 256), 0.0);
    }
}

TEST (SubProcessorChain, BlockMarkedClearActsAsDigitalSilence)
{
    // The same history into two engines, except that one block reaches the first as a buffer JUCE
    // marks as clear and the second as written zeros: everything after it must be identical, ramps
    // that were moving during that block included.
    Engine a (Globals::Main, fs, 512, 2), b (Globals::Main, fs, 512, 2);
    for (auto* e : { &a, &b })
    {
        e->engine->millisecondCounter = [] { return (juce::uint32) 5000; };
        send (**e, busyParameterValues());
    }

    juce::AudioBuffer<double> x (2, 512), y (2, 512);
    juce::int64 pa = 0, pb = 0;
    runBlocks (*a, x, 6, 0.7, pa);
    runBlocks (*b, y, 6, 0.7, pb);

    // New amounts start fresh 50 ms ramps in every saturator, then the silent block arrives.
    for (auto* e : { &a, &b })
    {
        (*e)->parameterChanged (Globals::pDriveSldr, 20.0f);
        (*e)->parameterChanged (Globals::pVoiSldr, -5.0f);
        (*e)->parameterChanged (Globals::pEqSatSldr, 15.0f);
    }

    x.clear();
    y.setSize (2, 512);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (y.getWritePointer (c), 0.0, 512);
    ASSERT_TRUE (x.hasBeenCleared());
    ASSERT_FALSE (y.hasBeenCleared());
    a->process (x);
    b->process (y);

    for (int block = 0; block < 8; ++block)
    {
        runBlocks (*a, x, 1, 0.7, pa);
        runBlocks (*b, y, 1, 0.7, pb);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (x.getSample (c, i), y.getSample (c, i)) << "block " << block << " channel " << c << " sample " << i;
    }
}

TEST (SubProcessorChain, EqSatZeroAddsNothingFromTheParallelPath)
{
    // Two engines whose parallel paths compute very different signals (one path's cross saturators
    // pushed to their strongest setting): at Eq Sat 0 the outputs are identical, so the path adds
    // nothing whatever it computes; with Eq Sat up the same difference is heard.
    for (float eqSat : { 0.0f, 50.0f })
    {
        SCOPED_TRACE (eqSat);
        Engine a (Globals::Response, fs, 512, 2), b (Globals::Response, fs, 512, 2);
        juce::AudioBuffer<double> x (2, 512), y (2, 512);
        juce::int64 pa = 0, pb = 0;

        for (auto* e : { &a, &b })
            (*e)->parameterChanged (Globals::pEqSatSldr, eqSat);

        runBlocks (*a, x, 1, 0.9, pa);
        runBlocks (*b, y, 1, 0.9, pb);
        b->flowPath.update (Globals::Flow, 100.0f);
        b->flowPath.soul.update (6.0f);

        runBlocks (*a, x, 20, 0.9, pa);
        runBlocks (*b, y, 20, 0.9, pb);

        auto difference = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                difference = juce::jmax (difference, std::abs (x.getSample (c, i) - y.getSample (c, i)));

        if (eqSat == 0.0f)
            EXPECT_EQ (difference, 0.0);
        else
            EXPECT_GT (difference, 1e-4);
    }
}

TEST (SubProcessorChain, ParallelPathAddsItsLevelTimesTheSignal)
{
    // Every saturator of the path switched off and the soul's trim at 0 dB leave the path a plain gain:
    // its -23 dB in and +23 dB out cancel, so what it adds is the level f x 10^((-12 f - 30) / 20) times
    // the signal it taps (at any amount above 0: the path rests at exactly 0 only). Expected levels by hand:
    //   f = 0.005: 0.005 x 10^(-30.06/20) = 0.005 x 0.0314051 = 0.000157025
    //   f = 0.25: 0.25 x 10^(-33/20) = 0.25 x 0.0223872 = 0.0055968
    //   f = 0.5:  0.5  x 10^(-36/20) = 0.5  x 0.0158489 = 0.0079245
    //   f = 1:           10^(-42/20) =                    0.0079433
    struct LevelCase
    {
        float eqSat;
        double level;
    };

    for (const auto& c : { LevelCase { 0.5f, 0.000157025 }, LevelCase { 25.0f, 0.0055968 }, LevelCase { 50.0f, 0.0079245 }, LevelCase { 100.0f, 0.0079433 } })
    {
        SCOPED_TRACE (c.eqSat);
        Engine dry (Globals::Response, fs, 512, 2), wet (Globals::Response, fs, 512, 2);
        juce::AudioBuffer<double> x (2, 512), y (2, 512);
        juce::int64 px = 0, py = 0;

        wet->parameterChanged (Globals::pEqSatSldr, c.eqSat);
        runBlocks (*dry, x, 1, 1.0e-3, px);
        runBlocks (*wet, y, 1, 1.0e-3, py);

        auto& path = wet->flowPath;
        for (auto* sat : { &path.soul.satA, &path.soul.satB, &path.referenceFirst, &path.drivenFirst,
                           &path.referenceSecond, &path.drivenSecond })
            sat->setVolume (0.0f);
        path.mainSat.setAmount (0.0f);
        path.soul.outputDb = 0.0f;

        // The main chain after the path (MainOut, headroom, trims) is linear, so the difference of the
        // two outputs is the path's part and the dry output stands for the signal it taps.
        runBlocks (*dry, x, 20, 1.0e-3, px);
        runBlocks (*wet, y, 20, 1.0e-3, py);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; i += 37)
                ASSERT_NEAR (y.getSample (ch, i) - x.getSample (ch, i), c.level * x.getSample (ch, i), 1.0e-4 * c.level * 1.0e-3)
                    << "channel " << ch << " sample " << i;
    }
}

//==============================================================================
// Robustness of the chain against inputs and states that the plain formulas cannot handle.

TEST (SubProcessorRobustness, NonFiniteInputDoesNotPoisonLaterBlocks)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double bad;
        int channels, sample;
    };

    // Anywhere in the block, including its last sample (which leaves the oversampler only in the next
    // block), in stereo and mono.
    const Case cases[] { { nan, 2, 100 }, { inf, 2, 300 }, { -inf, 2, 0 }, { 1.0e300, 2, 200 }, { nan, 2, 511 }, { inf, 2, 511 }, { nan, 1, 511 }, { -inf, 1, 7 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bad << " at " << c.sample << ", " << c.channels << " channels");
        Engine e (Globals::Main, fs, 512, c.channels);
        e->parameterChanged (Globals::pEqGainArray[3], 6.0f);
        e->parameterChanged (Globals::pEqGainArray[8], -6.0f);
        e->parameterChanged (Globals::pEqSatSldr, 60.0f);
        e->parameterChanged (Globals::pDriveSldr, 50.0f);

        juce::AudioBuffer<double> block (c.channels, 512);
        juce::int64 position = 0;
        runBlocks (*e, block, 10, 0.5, position);

        fillSine (block, 750.0, fs, 0.5, position);
        position += 512;
        block.setSample (0, c.sample, c.bad);
        block.setSample (c.channels - 1, (c.sample * 3) % 512, c.bad);
        e->process (block);
        EXPECT_TRUE (allFinite (block));

        for (int b = 0; b < 5; ++b)
        {
            runBlocks (*e, block, 1, 0.5, position);
            ASSERT_TRUE (allFinite (block)) << b;
        }

        EXPECT_GT (rms (block, 0), 0.1); // and the signal is back
        EXPECT_TRUE (std::isfinite (e->makeUp.getLastGain()));
        for (int s = 0; s < IOMeterProcessor::numSlots; ++s)
            EXPECT_TRUE (std::isfinite (e->meters.meterSlot[(size_t) s].load())) << s;
    }
}

TEST (SubProcessorRobustness, MakeUpGainHoldsWhenTheDriveBankSilencesTheSignal)
{
    Engine e (Globals::Response, fs, 512, 2);
    juce::AudioBuffer<double> block (2, 512);
    juce::int64 position = 0;
    runBlocks (*e, block, 10, 0.5, position);

    // A saturator fully wet turns a tiny input (below single precision) into exact zeros.
    e->driveSaturators[0]->setVolume (1.0f);
    runBlocks (*e, block, 10, 0.5, position); // its 50 ms ramp completes
    const auto before = e->makeUp.getLastGain();

    runBlocks (*e, block, 1, 1.0e-50, position);
    EXPECT_TRUE (allFinite (block));
    EXPECT_EQ (e->makeUp.getLastGain(), before);

    runBlocks (*e, block, 3, 0.5, position);
    EXPECT_TRUE (allFinite (block));
    EXPECT_GT (rms (block, 0), 0.1);
}
