/*
 * Unit tests for SubProcessor covering its defaults before preparing, its latency and bypass
 * delay, its static gain, Q and drive laws, the routing of parameterChanged, the control enable
 * flags, band update timing and the settings that reach each band filter. runSine and
 * ClockedEngine drive an engine block by block. ClockedEngine swaps the millisecond counter for a
 * ManualClock and fixes the random seed, so update times and jitter repeat from run to run. Tests
 * check a parameter's effect only after a later process call. Several tests run two engines side
 * by side on equal clocks and seeds and require sample-exact equal output.
 */
#include <gtest/gtest.h>

#include "EngineTestHelpers.h"

#include <cmath>
#include <limits>

using namespace skyloop::test;

namespace
{
// Sample rate for the helpers and most tests. At this rate a 750 Hz sine has 64 samples per
// period, so a 512-sample block holds exactly eight periods.
constexpr double fs = 48000.0;

/** Runs n blocks of a sine (a whole number of periods per 512-sample block) and returns the last. */
juce::AudioBuffer<double> runSine (SubProcessor& engine, int numBlocks, double amplitude, int channels = 2,
                                   int blockLength = 512, double frequency = 750.0)
{
    // One buffer is reused for every block, so the returned buffer holds only the processed output
    // of the last block.
    juce::AudioBuffer<double> block (channels, blockLength);
    for (int b = 0; b < numBlocks; ++b)
    {
        // The start position b * blockLength keeps the phase continuous from block to block. The
        // cast makes the product 64-bit.
        fillSine (block, frequency, fs, amplitude, (juce::int64) b * blockLength);
        engine.process (block);
    }
    return block;
}

/** An engine whose band update clock only moves when the test moves it. */
struct ClockedEngine
{
    // context and clock are declared before engine, so both exist when the initializer hands
    // context to SubProcessor. The counter and seed are set before prepareToPlay and before the
    // defaults are sent, so every time and random draw the engine takes afterwards comes from this
    // clock and seed.
    explicit ClockedEngine (Globals::ProcessorIDs id = Globals::Response, int channels = 2)
        : engine (std::make_unique<SubProcessor> (context, id))
    {
        engine->millisecondCounter = clock.function();
        engine->random.setSeed (42);
        context.setSampleRate (fs);
        engine->prepareToPlay ({ fs, 512, (juce::uint32) channels });
        send (*engine, defaultParameterValues());
    }

    // Always two channels, whatever the engine was built with. The sine restarts at sample 0 on
    // each call, which for the default length still lines up, since 512 samples are whole periods
    // of 750 Hz.
    void block (int length = 512)
    {
        juce::AudioBuffer<double> buffer (2, length);
        fillSine (buffer, 750.0, fs, 0.01);
        engine->process (buffer);
    }

    // Lets a test write e->member to reach the SubProcessor directly.
    SubProcessor* operator->() { return engine.get(); }

    stk::Stk context;
    ManualClock clock;
    std::unique_ptr<SubProcessor> engine;
};
} // namespace

//==============================================================================
TEST (SubProcessorSetUp, FreshEngineHasNoLatencyAndDefaultValues)
{
    // Checks the state of an engine that has been constructed but never prepared.
    stk::Stk context;
    SubProcessor engine (context, Globals::Main);
    EXPECT_EQ (engine.latencySamples.load(), 0);
    EXPECT_EQ (engine.processorId, Globals::Main);
    // Before prepareToPlay the spec reads 44100 Hz, 512 samples and 2 channels.
    EXPECT_EQ (engine.spec.sampleRate, 44100.0);
    EXPECT_EQ (engine.spec.maximumBlockSize, 512u);
    EXPECT_EQ (engine.spec.numChannels, 2u);

    // Per-band Q limits in band order. The static_assert keeps these tables in step with numBands.
    const float minQ[] { 0.24f, 0.388f, 0.24f, 0.388f, 0.24f, 0.21f, 0.19f, 0.19f, 0.19f, 0.19f };
    const float maxQ[] { 0.71f, 1.2373f, 0.71f, 1.2373f, 0.71f, 0.71f, 0.57f, 0.52f, 0.27f, 0.21f };
    static_assert (std::size (minQ) == Globals::numBands && std::size (maxQ) == Globals::numBands);

    for (size_t b = 0; b < (size_t) Globals::numBands; ++b)
    {
        EXPECT_EQ (engine.minQ[b].get(), minQ[b]);
        EXPECT_EQ (engine.maxQ[b].get(), maxQ[b]);
        EXPECT_EQ (engine.bandActive[b].get(), 1.0f);
        EXPECT_EQ (engine.bandGain[b].get(), 0.0f);
        EXPECT_EQ (engine.linkEq[b].get(), 0.0f);
    }

    for (size_t d = 0; d < (size_t) Globals::numDrives; ++d)
    {
        EXPECT_EQ (engine.driveActive[d].get(), 1.0f);
        EXPECT_EQ (engine.driveSat[d].get(), 0.0f);
    }

    // Every one of these controls starts at 0.
    for (auto* value : { &engine.infoDump, &engine.bypass, &engine.polarity, &engine.flipEq, &engine.mainOut,
                         &engine.drive, &engine.scale, &engine.linkMin, &engine.linkMax, &engine.linkGain,
                         &engine.voicing, &engine.voicingSat, &engine.eqSat, &engine.eqMulti, &engine.driveMulti,
                         &engine.matrix, &engine.matrixSolo, &engine.inGain, &engine.outGain })
        EXPECT_EQ (value->get(), 0.0f);

    EXPECT_EQ (engine.voicingRangeMin, -6.0f);
    EXPECT_EQ (engine.voicingRangeMax, 6.0f);
    EXPECT_EQ (engine.makeUp.getLastGain(), 1.0f);

    // Every control flag starts at 1. The per-band minQ and bandGain flags are checked through
    // their sum.
    for (const auto& flag : engine.controlEnableFlags.controls)
        EXPECT_EQ (flag.load(), 1);
    for (size_t b = 0; b < (size_t) Globals::numBands; ++b)
        EXPECT_EQ (engine.controlEnableFlags.minQ[b].load() + engine.controlEnableFlags.bandGain[b].load(), 2);

    // The gains are silent until their targets arrive.
    EXPECT_EQ (engine.mainOutGain->target.load(), 0.0);
    EXPECT_EQ (engine.inputTrim->current, 0.0);
}

// Parameterised over (sample rate, block size). The fixture has no body because GetParam comes
// from TestWithParam.
class SubProcessorLatency : public ::testing::TestWithParam<std::tuple<double, int>>
{
};

TEST_P (SubProcessorLatency, IsThreeSamplesAtEveryRateAndBlockSize)
{
    const auto [rate, block] = GetParam();

    // Both engine kinds are checked: Main prepared with two channels, Response with one.
    for (auto id : { Globals::Main, Globals::Response })
    {
        stk::Stk context;
        context.setSampleRate (rate);
        SubProcessor engine (context, id);
        engine.prepareToPlay ({ rate, (juce::uint32) block, id == Globals::Main ? 2u : 1u });
        EXPECT_EQ (engine.latencySamples.load(), 3);
        EXPECT_EQ (engine.getBypassDelay().getDelay(), 3);
        // The bypass delay holds one second of samples. For example, at 96 kHz its capacity is
        // 96000.
        EXPECT_EQ (engine.getBypassDelay().capacity, (int) rate);
    }
}

// Four rates times three block sizes gives twelve instances.
INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, SubProcessorLatency,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                                              ::testing::Values (64, 512, 2048)));

// Runs the bypass delay line on its own, without the engine, to show that its delay equals the
// reported latency.
TEST (SubProcessorSetUp, LatencyDelaysTheBypassedSignal)
{
    Engine e (Globals::Main, fs, 64, 2);
    juce::AudioBuffer<double> block (2, 8);
    block.clear();
    block.setSample (0, 0, 1.0);
    // An impulse at sample 0 must come out at sample 3, with sample 0 left silent.
    e->getBypassDelay().process (block);
    EXPECT_EQ (block.getSample (0, 3), 1.0);
    EXPECT_EQ (block.getSample (0, 0), 0.0);
}

// A Response engine prepared for a 64-sample host block still sizes its oversampling spec at 2048
// samples on one channel, so a whole 2048-sample measurement fits in a single call.
TEST (SubProcessorSetUp, ResponseEngineWorksOnBlocksOf2048)
{
    stk::Stk context;
    SubProcessor engine (context, Globals::Response);
    engine.prepareToPlay ({ fs, 64, 1 });
    EXPECT_EQ (engine.oversamplingSpec.maximumBlockSize, 2048u);
    EXPECT_EQ (engine.oversamplingSpec.numChannels, 1u);
    send (engine, defaultParameterValues());

    juce::AudioBuffer<double> impulse (1, 2048);
    impulse.clear();
    engine.process (impulse); // the gains ramp up from silence in the first block

    // The first call overwrote the buffer, so it is cleared again before the impulse is placed.
    impulse.clear();
    impulse.setSample (0, 0, 1.0);
    engine.process (impulse);
    // The impulse response must be finite and not silent.
    EXPECT_TRUE (std::isfinite (impulse.getMagnitude (0, 2048)));
    EXPECT_GT (impulse.getMagnitude (0, 2048), 0.0);
}

// Host blocks both below and above 2048, against measurement lengths that include 4096 and 5000,
// which differ from the host block. Only finiteness is required.
TEST (SubProcessorSetUp, ResponseEngineTakesMeasurementsWhateverTheHostBlock)
{
    for (int hostBlock : { 32, 4096 })
    {
        SCOPED_TRACE (hostBlock);
        stk::Stk context;
        SubProcessor engine (context, Globals::Response);
        engine.prepareToPlay ({ fs, (juce::uint32) hostBlock, 1 });
        send (engine, defaultParameterValues());

        for (int length : { 2048, 4096, 5000 })
        {
            juce::AudioBuffer<double> block (1, length);
            fillSine (block, 1000.0, fs, 0.5);
            engine.process (block);
            EXPECT_TRUE (std::isfinite (block.getMagnitude (0, length)));
        }
    }
}

// Every band reports a Q of 0.707 once prepared.
TEST (SubProcessorSetUp, ActualQAfterPreparing)
{
    Engine e (Globals::Main);
    // The address is kept so it can be compared after preparing again at another rate and block
    // size.
    const auto* first = &e->actualQ[0];

    for (const auto& q : e->actualQ)
        EXPECT_EQ (q.get(), 0.707f);

    // Fixed storage: preparing and processing never move it while the editor reads it.
    e.prepare (96000.0, 256, 2);
    runSine (*e, 3, 0.1);
    EXPECT_EQ (&e->actualQ[0], first);
    EXPECT_EQ (e->actualQ.size(), (size_t) Globals::numBands);
}

// Expected history lengths for each host block size. Both an oversized block of 65536 and a block
// size of 0 give 16.
TEST (SubProcessorSetUp, MeterHistoryFollowsTheHostBlock)
{
    struct Case
    {
        int block, length;
    };
    for (const auto& c : { Case { 64, 3 }, Case { 512, 2 }, Case { 1024, 2 }, Case { 2048, 1 }, Case { 65536, 16 }, Case { 0, 16 } })
    {
        SCOPED_TRACE (c.block);
        stk::Stk context;
        SubProcessor engine (context, Globals::Main);
        engine.prepareToPlay ({ fs, (juce::uint32) c.block, 2 });
        EXPECT_EQ (engine.meters.historyLength, c.length);
        for (const auto& history : engine.meters.rmsHistory)
        {
            // ASSERT stops the test before the inner loop reads a history of the wrong size.
            ASSERT_EQ (history.size(), c.length);
            for (auto v : history)
                EXPECT_EQ (v, 0.0f);
        }
    }
}

// The global scale table is checked after two engines of different kinds have been built. It must
// hold 15 tables, with ISO first and Pro2 last.
TEST (SubProcessorSetUp, ScaleTablesAreSharedAndComplete)
{
    stk::Stk context;
    SubProcessor a (context, Globals::Main), b (context, Globals::Response);
    ASSERT_EQ (Globals::scaleWraperArray.size(), 15);
    EXPECT_EQ (Globals::scaleWraperArray[0], Globals::bandFreqPointsISO);
    EXPECT_EQ (Globals::scaleWraperArray[14], Globals::bandFreqPointsPro2);
}

//==============================================================================
TEST (SubProcessorLaws, DriveVolumes)
{
    // Every engine's fader, however many engines: a list written out would leave a new one at 0.
    std::array<float, Globals::numDrives> full {}, mixed {};
    // full sets every fader to 100. mixed spreads the faders evenly over 0 to 100: with six drives
    // it gives 0, 20, 40, 60, 80 and 100.
    full.fill (100.0f);
    for (size_t k = 0; k < mixed.size(); ++k)
        mixed[k] = 100.0f * (float) k / (float) (mixed.size() - 1);

    // With Drive at 0, every engine gets 0.1 whatever its fader says.
    for (auto volume : SubProcessor::computeDriveVolumes (0.0f, 0.0f, mixed))
        EXPECT_FLOAT_EQ (volume, 0.1f);

    // Per-engine volumes at Drive 100, Drive Multi 0 and every fader at 100.
    const float expected[] { 0.4f, 0.5f, 0.7f, 0.75f, 0.91f, 0.81f };
    static_assert (std::size (expected) == Globals::numDrives);
    const auto volumes = SubProcessor::computeDriveVolumes (100.0f, 0.0f, full);
    for (size_t k = 0; k < (size_t) Globals::numDrives; ++k)
        EXPECT_NEAR (volumes[k], expected[k], 1e-6);

    // Drive Multi spans the engine scale from 0.5 to 1.5.
    const auto low = SubProcessor::computeDriveVolumes (100.0f, -100.0f, full);
    const auto high = SubProcessor::computeDriveVolumes (100.0f, 100.0f, full);
    // Engine 1 at 0.4 becomes 0.2 at Drive Multi -100 and 0.6 at +100.
    EXPECT_NEAR (low[0], 0.5f * 0.4f, 1e-6);
    EXPECT_NEAR (high[0], 1.5f * 0.4f, 1e-6);

    // S = 0 leaves only the floor c / 1000.
    const auto none = SubProcessor::computeDriveVolumes (100.0f, 0.0f, {});
    // Engine 5 has a full volume of 0.91, so with its fader at 0 it falls to 0.91 / 1000 =
    // 0.00091.
    EXPECT_NEAR (none[4], 0.00091f, 1e-8);
}

// The ends of the ±6 range map to themselves. The inner points land below their input: 0 maps to
// -1, and ±3 map to -3.5 and 2.5.
TEST (SubProcessorLaws, VoicingMapping)
{
    stk::Stk context;
    SubProcessor engine (context, Globals::Main);
    struct Case
    {
        float v, mapped;
    };
    for (const auto& c : { Case { -6, -6 }, Case { -3, -3.5f }, Case { 0, -1 }, Case { 3, 2.5f }, Case { 6, 6 } })
        EXPECT_NEAR (engine.mapVoicing (c.v), c.mapped, 1e-6) << c.v;
}

// Q rises linearly with the size of the gain, ignoring its sign. Between 0.24 and 0.71, 7 dB gives
// 0.24 + 0.47 × 7 / 14 = 0.475, and 14 dB reaches the maximum.
TEST (SubProcessorLaws, QFollowsTheBandGain)
{
    struct Case
    {
        float gainDb, q;
    };
    for (const auto& c : { Case { 0, 0.24f }, Case { 7, 0.475f }, Case { -7, 0.475f }, Case { 14, 0.71f }, Case { -14, 0.71f } })
        EXPECT_NEAR (SubProcessor::bandQ (c.gainDb, 0.24f, 0.71f), c.q, 1e-6) << c.gainDb;
}

TEST (SubProcessorLaws, EqMultiScalesBoostsAndCuts)
{
    struct Case
    {
        float gainDb, t, expected;
    };
    // Each case is gain in dB, Eq Multi amount t, and the expected linear gain. At t = 100 a 6 dB
    // boost grows from 1.995 to about 2.993, and a 6 dB cut deepens from 0.501 to 0.251. At t =
    // -100 both move toward 1. At t = 0 the plain gain is left unchanged.
    const Case cases[] { { 6.0f, 100.0f, 2.993f }, { -6.0f, 100.0f, 0.251f }, { 6.0f, -100.0f, 0.998f }, { -6.0f, -100.0f, 0.752f }, { 0.0f, 100.0f, 1.0f }, { 6.0f, 0.0f, 1.995f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.gainDb << " dB, t " << c.t);
        EXPECT_NEAR (SubProcessor::bandLinearGain (c.gainDb, c.t, true, true), c.expected, 0.001);
        // With the fourth argument false, t is ignored and the result is the plain 10^(dB/20).
        EXPECT_NEAR (SubProcessor::bandLinearGain (c.gainDb, c.t, true, false), std::pow (10.0f, 0.05f * c.gainDb), 1e-6);
        // With the third argument false, the band is neutral at exactly 1.
        EXPECT_EQ (SubProcessor::bandLinearGain (c.gainDb, c.t, false, false), 1.0f);
    }

    // -100 dB gives exactly 0, even with Eq Multi applied.
    EXPECT_EQ (SubProcessor::bandLinearGain (-100.0f, 0.0f, true, true), 0.0f);
}

TEST (SubProcessorLaws, DecibelsToGain)
{
    // -100 dB and anything below it give exactly 0.
    EXPECT_EQ (SubProcessor::dbToGain (-100.0f), 0.0);
    EXPECT_EQ (SubProcessor::dbToGain (-120.0f), 0.0);
    EXPECT_NEAR (SubProcessor::dbToGain (-99.9f), std::pow (10.0, -4.995), 1e-9);
    // The result exactly equals the float power widened to double, so the conversion carries float
    // precision.
    EXPECT_EQ (SubProcessor::dbToGain (6.0f), (double) std::pow (10.0f, 0.3f));
}

//==============================================================================
struct SubProcessorParameters : ::testing::Test
{
    // Each test in this fixture starts from a fresh Main engine on a manual clock, with default
    // parameters sent.
    ClockedEngine e { Globals::Main };

    void set (const juce::String& id, float value)
    {
        e->parameterChanged (id, value);
        // Waits one block so the new value has reached the filters and saturators before the test
        // checks them.
        e.block(); // the effect reaches the blocks at the next block
    }
};

// The faders are sent without their own blocks; the single block after them applies them all at
// once. The expected volumes are the same as in DriveVolumes.
TEST_F (SubProcessorParameters, DriveLawReachesTheSaturators)
{
    set (Globals::pDriveSldr, 100.0f);
    for (int k = 0; k < Globals::numDrives; ++k)
        e->parameterChanged (Globals::pDriveSatSliderArray[k], 100.0f);
    e.block();

    const float expected[] { 0.4f, 0.5f, 0.7f, 0.75f, 0.91f, 0.81f };
    static_assert (std::size (expected) == Globals::numDrives);
    for (size_t k = 0; k < (size_t) Globals::numDrives; ++k)
        EXPECT_NEAR (e->driveSaturators[k]->volume, expected[k], 1e-6);

    // Switching drive 3 off leaves it at its floor; its neighbours keep their amounts.
    set (Globals::pDriveSatActvBtnArray[2], 0.0f);
    // Switching engine 3 off drops it to its floor, 0.7 / 1000 = 0.0007.
    EXPECT_NEAR (e->driveSaturators[2]->volume, 0.0007f, 1e-7);
    EXPECT_NEAR (e->driveSaturators[3]->volume, 0.75f, 1e-6);

    // Drive 0 gives 0.1 everywhere whatever the engines say.
    set (Globals::pDriveSldr, 0.0f);
    // Drive at 0 gives every engine 0.1, whatever its fader or switch says.
    for (const auto& sat : e->driveSaturators)
        EXPECT_FLOAT_EQ (sat->volume, 0.1f);
}

// First sets every control to a value other than neutral, so each disabled control shows a visible
// change.
TEST_F (SubProcessorParameters, ControlFlagsApplyNeutralValues)
{
    using Flags = SubProcessor::ControlEnableFlags;
    set (Globals::pDriveSldr, 100.0f);
    set (Globals::pMainOutSldr, -10.0f);
    set (Globals::pVoiSldr, -6.0f);
    set (Globals::pVoiSatSldr, 100.0f);
    set (Globals::pEqSatSldr, 80.0f);

    // Clears one control flag, then resends that control's parameter with the value the engine
    // already stores. The flag therefore acts through a fresh parameterChanged call and a block,
    // while the stored value stays unchanged.
    auto disable = [this] (int control) {
        e->controlEnableFlags.controls[(size_t) control] = 0;
        const auto& id = SubProcessor::controlFlagParameter (control);
        float value = 0.0f;
        if (id == Globals::pDriveSldr)
            value = e->drive.get();
        if (id == Globals::pMainOutSldr)
            value = e->mainOut.get();
        // Voicing is resent as -6 literally, the same value that was set above.
        if (id == Globals::pVoiSldr)
            value = -6.0f;
        if (id == Globals::pVoiSatSldr)
            value = e->voicingSat.get();
        if (id == Globals::pEqSatSldr)
            value = e->eqSat.get();
        set (id, value);
    };

    // With Main Out disabled its gain target is 1, the neutral 0 dB, while the stored -10 dB is
    // kept.
    disable (Flags::mainOut);
    EXPECT_EQ (e->mainOutGain->target.load(), 1.0);
    EXPECT_EQ (e->mainOut.get(), -10.0f);

    disable (Flags::voicing);
    EXPECT_FLOAT_EQ (e->voicingStage.soul.satB.volume, 0.19f); // control value 0
    EXPECT_EQ (e->voicing.get(), -6.0f);

    // Disabled Voicing Sat leaves a saturation amount of 0.01.
    disable (Flags::voicingSat);
    EXPECT_FLOAT_EQ (e->voicingStage.satAmount, 0.01f);

    disable (Flags::eqSat);
    EXPECT_EQ (e->flowPath.amount, 0.0f);

    // Disabled Drive behaves as Drive 0: every engine gets 0.1.
    disable (Flags::drive);
    for (const auto& sat : e->driveSaturators)
        EXPECT_FLOAT_EQ (sat->volume, 0.1f);
}

TEST (SubProcessorFlags, DisabledControlSoundsAsItsNeutralValue)
{
    // A control whose flag is 0 must sound exactly as the control set to its neutral value, while the
    // engine keeps the parameter's own value.
    using Flags = SubProcessor::ControlEnableFlags;
    // Each case holds a control flag, its parameter, the value the disabled engine receives and
    // the neutral value the enabled engine receives. The faders run from drive1 to eqMulti - 1.
    struct Case
    {
        int flag;
        const juce::String* id;
        float value, neutral;
    };
    const Case cases[] {
        { Flags::drive, &Globals::pDriveSldr, 80.0f, 0.0f },
        { Flags::drive1, &Globals::pDriveSatSliderArray.getReference (0), 90.0f, 0.0f },
        { Flags::drive1 + 3, &Globals::pDriveSatSliderArray.getReference (3), 70.0f, 0.0f },
        { Flags::eqMulti - 1, &Globals::pDriveSatSliderArray.getReference (Globals::numDrives - 1), 100.0f, 0.0f },
        { Flags::eqMulti, &Globals::pEqMultiSldr, 45.0f, 0.0f },
        { Flags::driveMulti, &Globals::pDriveMultiSldr, -35.0f, 0.0f },
        { Flags::eqSat, &Globals::pEqSatSldr, 90.0f, 0.0f },
        { Flags::voicingSat, &Globals::pVoiSatSldr, 75.0f, 0.0f },
        { Flags::mainOut, &Globals::pMainOutSldr, -8.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (*c.id);
        // A fresh pair for each case, both seeded 42 and each on its own manual clock.
        ClockedEngine disabled, neutral;

        for (auto* e : { &disabled, &neutral })
        {
            // Both engines get the same busy parameter set and Drive 60, so the control under test
            // is heard against non-neutral surroundings.
            send (*e->engine, busyParameterValues());
            e->engine->parameterChanged (Globals::pDriveSldr, 60.0f);
        }

        disabled->controlEnableFlags.controls[(size_t) c.flag] = 0;
        disabled->parameterChanged (*c.id, c.value);
        // controlFlagParameter sends a fader's flag through Drive, so for faders Drive is resent
        // at its 60. Every other control resends its own identifier with the same value.
        disabled->parameterChanged (SubProcessor::controlFlagParameter (c.flag), c.flag >= Flags::drive1 && c.flag < Flags::eqMulti ? 60.0f : c.value);
        // The reference engine keeps its flag enabled and just sets the control to neutral.
        neutral->parameterChanged (*c.id, c.neutral);

        juce::AudioBuffer<double> a (2, 512), b (2, 512);

        for (int block = 0; block < 12; ++block)
        {
            // Both clocks read the same time and step 11 ms per block, so band updates and jitter
            // draws fall on the same blocks in both engines.
            disabled.clock.now = neutral.clock.now = 1000 + 11 * (juce::uint32) block;
            fillSine (a, 300.0, fs, 0.8, block * 512);
            fillSine (b, 300.0, fs, 0.8, block * 512);
            disabled->process (a);
            neutral->process (b);

            // Equality is required to be exact, sample for sample, on both channels.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " sample " << i;
        }
    }
}

TEST_F (SubProcessorParameters, FlagLookupIgnoresCase)
{
    using Flags = SubProcessor::ControlEnableFlags;
    // Index of the last engine fader, used to show that fader flags sit at drive1 plus the engine
    // index.
    const auto lastEngine = Globals::numDrives - 1;
    EXPECT_EQ (SubProcessor::findControlFlag (Globals::pDriveSldr), 0);
    // The identifier is passed in upper case and must still be found.
    EXPECT_EQ (SubProcessor::findControlFlag (Globals::pDriveSatSliderArray[lastEngine].toUpperCase()), (int) Flags::drive1 + lastEngine);
    EXPECT_EQ (SubProcessor::findControlFlag (Globals::pMainOutSldr), (int) Flags::mainOut);
    // Bypass is not a control with a flag, so the lookup gives -1.
    EXPECT_EQ (SubProcessor::findControlFlag (Globals::pBypassBtn), -1);
    // A fader's flag is resent through Drive, and eqSat through its own slider.
    EXPECT_EQ (SubProcessor::controlFlagParameter (Flags::drive1 + 2), Globals::pDriveSldr);
    EXPECT_EQ (SubProcessor::controlFlagParameter (Flags::eqSat), Globals::pEqSatSldr);
}

TEST_F (SubProcessorParameters, EveryDriveEngineHasItsFlagReappliedThroughDrive)
{
    // Each engine's fader is a control of its own, sent again through Drive, and no two controls
    // answer to one identifier.
    using Flags = SubProcessor::ControlEnableFlags;

    // Each fader maps to its own flag, yet the identifier that flag forwards is Drive's own
    // string, compared by the address of its characters.
    for (int engine = 0; engine < Globals::numDrives; ++engine)
    {
        SCOPED_TRACE (engine);
        const auto control = SubProcessor::findControlFlag (Globals::pDriveSatSliderArray[engine]);
        EXPECT_EQ (control, (int) Flags::drive1 + engine);
        // The engines know a forwarded identifier by its storage.
        EXPECT_EQ (SubProcessor::controlFlagParameter (control).getCharPointer().getAddress(), Globals::pDriveSldr.getCharPointer().getAddress());
    }

    // Every identifier a flag forwards must be found again by the lookup.
    for (int control = 0; control < (int) Flags::numControls; ++control)
    {
        SCOPED_TRACE (control);
        EXPECT_NE (SubProcessor::findControlFlag (SubProcessor::controlFlagParameter (control)), -1);
    }
}

TEST_F (SubProcessorParameters, GainsAndSwitches)
{
    // Gain targets are written by parameterChanged itself, so no block is run before checking
    // them.
    e->parameterChanged (Globals::pInGainSldr, 6.0f);
    e->parameterChanged (Globals::pOutGainSldr, -12.0f);
    e->parameterChanged (Globals::pMainOutSldr, -100.0f);
    // 6 dB becomes the float 10^0.3 widened to double, and -12 dB becomes 10^-0.6.
    EXPECT_EQ (e->inputTrim->target.load(), (double) std::pow (10.0f, 0.3f));
    EXPECT_EQ (e->outputTrim->target.load(), (double) std::pow (10.0f, -0.6f));
    EXPECT_EQ (e->mainOutGain->target.load(), 0.0);

    e->parameterChanged (Globals::pBypassBtn, 1.0f);
    e->parameterChanged (Globals::pMatrixMSDIBox, 3.0f);
    e->parameterChanged (Globals::pMatrixMSDISoloBtn, 1.0f);
    e->parameterChanged (Globals::pLinkEqBtnArray[4], 1.0f);
    // An identifier the engine does not know must leave every checked value untouched.
    e->parameterChanged ("kx_t226_unknown", 5.0f);
    e->parameterChanged (Globals::pDriveSldr, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (e->bypass.get(), 1.0f);
    EXPECT_EQ (e->matrix.get(), 3.0f);
    EXPECT_EQ (e->matrixSolo.get(), 1.0f);
    EXPECT_EQ (e->linkEq[4].get(), 1.0f);
    // After the NaN, Drive still reads 0.
    EXPECT_EQ (e->drive.get(), 0.0f);
}

TEST_F (SubProcessorParameters, ScaleRetunesEveryBandAtTheNextBlock)
{
    struct Case
    {
        float scale;
        int band;
        float hz;
    };
    // Scale index, band and the frequency expected on that band. 99 and 1e10 give scale 14's 60 Hz
    // on band 1. 13.9 gives scale 13's 440 Hz, so the fraction is dropped rather than rounded.
    const Case cases[] { { 14, 0, 60.0f }, { 14, 9, 16000.0f }, { 13, 4, 440.0f }, { 1, 2, 82.4075f }, { 0, 9, 16000.0f }, { 99, 0, 60.0f }, { -3, 0, 31.25f }, // out-of-range indices stay inside the tables
                         { 1.0e10f, 0, 60.0f },
                         { -1.0e10f, 1, 62.5f },
                         { 13.9f, 4, 440.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        e->parameterChanged (Globals::pScaleBox, c.scale);
        e.block();
        // Both channels of filter A and channel 1 of filter B must carry the new frequency.
        EXPECT_EQ (e->bandFilterA[(size_t) c.band]->frequency[0], c.hz);
        EXPECT_EQ (e->bandFilterA[(size_t) c.band]->frequency[1], c.hz);
        EXPECT_EQ (e->bandFilterB[(size_t) c.band]->frequency[1], c.hz);
    }
}

//==============================================================================
TEST (SubProcessorBands, UpdatesFollowTheIntervalTables)
{
    // The manual clock reads 1000 at the first block, so every band records 1000 as its update
    // time.
    ClockedEngine e;
    e.block(); // every band updates in the first block
    for (auto t : e->bandUpdateTime)
        EXPECT_EQ (t, 1000u);

    e->parameterChanged (Globals::pEqGainArray[0], 6.0f); // band 1 at 6 dB: 14 ms
    // 13 ms after the last update a 14 ms wait has not ended, so the filter still holds unity
    // gain.
    e.clock.now = 1013;
    e.block();
    EXPECT_EQ (e->bandUpdateTime[0], 1000u);
    EXPECT_EQ (e->bandFilterA[0]->gain[0], 1.0f); // not yet at the filter

    e.clock.now = 1014;
    e.block();
    EXPECT_EQ (e->bandUpdateTime[0], 1014u);
    EXPECT_EQ (e->bandFilterA[0]->gain[0], std::pow (10.0f, 0.3f));

    // Band 3 at 0 dB waits 30 ms; a gain inside none of the ranges also waits 30 ms.
    e->bandGain[4].store (150.0f);
    // bandGain is stored directly, bypassing parameterChanged, so the band holds 150 dB, a value
    // that parameter handling would not give it. At 29 ms neither this band nor band 3 has
    // updated; at 1030 both have.
    e.clock.now = 1029;
    e.block();
    EXPECT_EQ (e->bandUpdateTime[2], 1000u);
    EXPECT_EQ (e->bandUpdateTime[4], 1000u);
    e.clock.now = 1030;
    e.block();
    EXPECT_EQ (e->bandUpdateTime[2], 1030u);
    EXPECT_EQ (e->bandUpdateTime[4], 1030u);
}

// A block whose bands all surely wait skips the jitter draws; that must never hide a band whose
// elapsed count, as the full check compares it, has reached its interval.
TEST (SubProcessorBands, ABandThatSurelyWaitsHasNotReachedItsInterval)
{
    // Intervals include fractional float values, 2^52, 2^60, a negative value, infinity and NaN.
    // Counts include values that do not convert to double exactly, such as 2^53 + 1 and values
    // near the uint64 maximum.
    constexpr auto huge = std::numeric_limits<juce::uint64>::max();
    const double intervals[] { 0.0, 12.0, 12.6f, 13.5f, 14.0, 30.0, 0x1p52, 0x1p60, -1.0,
                               std::numeric_limits<double>::infinity(), std::nan ("") };
    const juce::uint64 counts[] { 0, 1, 12, 13, 14, 15, 29, 30, 31, (1ull << 52) - 1, 1ull << 52, (1ull << 53) + 1, huge - 5, huge };

    for (const auto ms : intervals)
    {
        const auto cached = SubProcessor::CachedInterval::of (0.0f, ms);

        for (const auto count : counts)
        {
            SCOPED_TRACE (testing::Message() << ms << " ms, count " << count);
            // The reference comparison in double, with whatever rounding the conversion brings.
            // Against a NaN interval it is always false.
            const auto reached = static_cast<double> (count) >= ms;

            // A claimed sure wait must never cover a count that has already reached the interval.
            if (cached.surelyWaiting (count))
            {
                EXPECT_FALSE (reached);
            }
            else if (ms >= 0.0 && ms <= 1.0e6) // a plain interval waits exactly until it is reached
            {
                // Only intervals from 0 to 1e6 ms are also held to the converse. Negative,
                // infinite, NaN and huge intervals need only never hide a finished wait.
                EXPECT_TRUE (reached);
            }
        }
    }
}

TEST (SubProcessorBands, ResponseEngineHasExactQ)
{
    ClockedEngine e;
    // ClockedEngine defaults to a Response engine, which sets no jitter.
    e->parameterChanged (Globals::pEqGainArray[8], 7.0f);
    e.block();

    for (size_t b = 0; b < (size_t) Globals::numBands; ++b)
    {
        const auto& a = *e->bandFilterA[b];
        EXPECT_EQ (a.q[0], a.q[1]);
        EXPECT_EQ (a.gain[0], a.gain[1]);
        // Filter B runs at exactly twice A's Q and at unity gain.
        EXPECT_EQ (e->bandFilterB[b]->q[0], 2.0f * a.q[0]);
        EXPECT_EQ (e->bandFilterB[b]->gain[0], 1.0f);
    }

    // Band 9: min 0.19, max 0.27 -> 0.19 + 0.08 * 7 / 14.
    EXPECT_NEAR (e->bandFilterA[8]->q[0], 0.23f, 1e-6);
    // actualQ reports the same 0.23 as the filter's Q.
    EXPECT_NEAR (e->actualQ[8].get(), 0.23f, 1e-6);
}

TEST (SubProcessorBands, MainEngineJittersQAndUpperBandGains)
{
    // Both bands get 7 dB, so each has a base Q of 0.475 for band 1 and 0.23 for band 9.
    ClockedEngine e (Globals::Main);
    e->parameterChanged (Globals::pEqGainArray[0], 7.0f);
    e->parameterChanged (Globals::pEqGainArray[8], 7.0f);

    bool channelsDiffer = false;

    for (int update = 0; update < 20; ++update)
    {
        // The clock moves 40 ms before each block, more than either wait shown in
        // UpdatesFollowTheIntervalTables.
        e.clock.now += 40;
        e.block();

        for (size_t b : { (size_t) 0, (size_t) 8 })
        {
            const auto& a = *e->bandFilterA[b];
            const auto q = e->actualQ[b].get();
            EXPECT_GE (a.q[0], q);
            EXPECT_LT (a.q[0], q * 1.0015f + 1e-6f);
            EXPECT_GE (a.q[1], q);
            EXPECT_LT (a.q[1], q * 1.002f + 1e-6f);
            channelsDiffer = channelsDiffer || a.q[0] != a.q[1];
        }

        // 7 dB gives 10^0.35 as a linear gain.
        const auto g = std::pow (10.0f, 0.35f);
        // Band 1 takes its gain exactly, while band 9's gain may only rise slightly above it, by
        // less than 0.2 percent.
        EXPECT_EQ (e->bandFilterA[0]->gain[0], g); // bands 1 to 7: exact gain
        EXPECT_GE (e->bandFilterA[8]->gain[0], g);
        EXPECT_LT (e->bandFilterA[8]->gain[1], g * 1.002f + 1e-6f);
    }

    // Over 20 updates the two channels must have drawn different Q offsets at least once.
    EXPECT_TRUE (channelsDiffer);
}

TEST (SubProcessorBands, DisabledFlagsUseNeutralQAndGain)
{
    ClockedEngine e;
    // Clearing minQ for band 1 and bandGain for band 2 shows that each flag acts only on its own
    // quantity.
    e->controlEnableFlags.minQ[0] = 0;
    e->controlEnableFlags.bandGain[1] = 0;
    e->parameterChanged (Globals::pEqGainArray[0], 7.0f);
    e->parameterChanged (Globals::pEqGainArray[1], 7.0f);
    e.block();

    // Band 1's filter gets the neutral 0.707, while actualQ still reports the Q computed for 7 dB.
    EXPECT_EQ (e->bandFilterA[0]->q[0], 0.707f);
    EXPECT_NEAR (e->actualQ[0].get(), 0.475f, 1e-6); // still reports the computed Q
    EXPECT_EQ (e->bandFilterA[1]->gain[0], 1.0f);
    // Band 2's gain goes to unity, but its Q still follows the 7 dB gain.
    EXPECT_NE (e->bandFilterA[1]->q[0], 0.707f);
}

TEST (SubProcessorBands, OnlyCutsRunTheSecondFilter)
{
    ClockedEngine e;
    // Band 1 is a small cut, band 2 sits at 0 dB, and band 3 is switched off before its cut
    // arrives.
    e->parameterChanged (Globals::pEqGainArray[0], -0.1f);
    e->parameterChanged (Globals::pEqGainArray[1], 0.0f);
    e->parameterChanged (Globals::pEqActvBtnArray[2], 0.0f);
    e->parameterChanged (Globals::pEqGainArray[2], -5.0f);
    // Two blocks give the coefficient smoothers time to leave their starting values.
    e.block();
    e.block();

    // A filter that ran has glided away from the identity it starts from (b1 = 0).
    auto moved = [] (const MSIIR& f) { return f.filters[0].smoothers[1].current != 0.0; };
    // Even a 0.1 dB cut runs both filters. Band 2 at 0 dB runs only filter A.
    EXPECT_TRUE (moved (*e->bandFilterA[0]));
    EXPECT_TRUE (moved (*e->bandFilterB[0]));
    EXPECT_TRUE (moved (*e->bandFilterA[1]));
    EXPECT_FALSE (moved (*e->bandFilterB[1]));
    EXPECT_FALSE (moved (*e->bandFilterA[2])); // a band that is off runs neither filter
    EXPECT_FALSE (moved (*e->bandFilterB[2]));
}

TEST (SubProcessorLaws, NumbersTheReferenceModelCannotSee)
{
    // Update jitter: 0.0927 x draw / 10000 / 100; the largest draw, 9999, gives 0.0927 x 0.009999.
    EXPECT_FLOAT_EQ (SubProcessor::updateJitter (0), 0.0f);
    // At 0.0927 × 9999 / 1000000 the largest draw gives about 9.269e-4, and 5000 gives 4.635e-4.
    EXPECT_FLOAT_EQ (SubProcessor::updateJitter (9999), 9.26907e-4f);
    EXPECT_FLOAT_EQ (SubProcessor::updateJitter (5000), 4.635e-4f);

    // Filter clamp at 0.476 fs: 22848 Hz at 48 kHz, 20991.6 Hz at 44.1 kHz. Above it a design equals
    // the clamp's; just below it differs.
    struct Clamp
    {
        double rate;
        float clampHz;
    };
    for (const auto& c : { Clamp { 48000.0, 22848.0f }, Clamp { 44100.0, 20991.6f } })
    {
        SCOPED_TRACE (c.rate);
        double atClamp[6], above[6], below[6];
        // designRaw writes six coefficients and must succeed at, above and below the clamp
        // frequency.
        ASSERT_TRUE (MSIIR::designRaw (MSIIR::peak, c.rate, c.clampHz, 0.7f, 2.0f, atClamp));
        ASSERT_TRUE (MSIIR::designRaw (MSIIR::peak, c.rate, c.clampHz + 2.0f, 0.7f, 2.0f, above));
        ASSERT_TRUE (MSIIR::designRaw (MSIIR::peak, c.rate, c.clampHz - 5.0f, 0.7f, 2.0f, below));

        // 2 Hz above the clamp must match the clamp's design within a relative 1e-6.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (above[i], atClamp[i], 1e-6 * std::abs (atClamp[i]) + 1e-12) << i;
        // 5 Hz below the clamp, coefficient 1 must differ.
        EXPECT_NE (below[1], atClamp[1]);
    }

    // Make-up ramp: floor (fs x 0.00001) steps.
    struct Ramp
    {
        double rate;
        int steps;
    };
    // floor(fs × 0.00001) steps: 44100 and 96000 give 0, 100000 and 192000 give 1, and 200000
    // gives 2.
    for (const auto& r : { Ramp { 44100.0, 0 }, Ramp { 96000.0, 0 }, Ramp { 100000.0, 1 }, Ramp { 192000.0, 1 },
                           Ramp { 200000.0, 2 } })
    {
        SCOPED_TRACE (r.rate);
        stk::Stk context;
        SubProcessor engine (context, Globals::Response);
        engine.prepareToPlay ({ r.rate, 64, 2 });
        // Starting the glide at 0 with a target of 1 makes the loop count the ramp length. A ramp
        // of 0 steps ends smoothing at once.
        engine.makeUp.glide.setCurrentAndTargetValue (0.0f);
        engine.makeUp.glide.setTargetValue (1.0f);

        int steps = 0;
        // The cap of 10 keeps the loop finite if the glide never settles.
        while (engine.makeUp.glide.isSmoothing() && steps < 10)
        {
            engine.makeUp.glide.getNextValue();
            ++steps;
        }
        EXPECT_EQ (steps, r.steps);
    }

    // Bands 1 to 7 run at the host rate, bands 8 to 10 at twice it.
    stk::Stk context;
    SubProcessor engine (context, Globals::Response);
    engine.prepareToPlay ({ 48000.0, 64, 2 });

    for (int band = 0; band < Globals::numBands; ++band)
    {
        // band is zero-based, so indexes 7 to 9 are the bands that run at the doubled rate.
        const auto expected = band < 7 ? 48000.0 : 96000.0;
        EXPECT_EQ (engine.bandFilterA[(size_t) band]->spec.sampleRate, expected) << "band " << band + 1;
        EXPECT_EQ (engine.bandFilterB[(size_t) band]->spec.sampleRate, expected) << "band " << band + 1;
    }
}

// Identifiers are matched by their storage first (the plug-in forwards the shared strings); the same
// text in a string of its own must reach the same parameter.
TEST (SubProcessorIdentifiers, TextInItsOwnStorageReachesTheSameParameter)
{
    // Both engines take seed 5 and the same ManualClock function, so only the identifiers' storage
    // differs between them.
    Engine shared, copied;
    ManualClock clock;

    for (auto* engine : { &shared, &copied })
    {
        (*engine)->random.setSeed (5);
        (*engine)->millisecondCounter = clock.function();
    }

    for (const auto& [id, v] : busyParameterValues())
    {
        // The copy rebuilt from raw UTF-8 must live at another address, which the assertion
        // confirms.
        const auto ownText = juce::String (id.toRawUTF8());
        ASSERT_NE (ownText.getCharPointer().getAddress(), id.getCharPointer().getAddress());
        shared->parameterChanged (id, v);
        copied->parameterChanged (ownText, v);
    }

    juce::AudioBuffer<double> a (2, 512), b (2, 512);

    for (int block = 0; block < 8; ++block)
    {
        fillSine (a, 330.0, fs, 0.5, (juce::int64) block * 512);
        // b gets an exact copy of a's input, so any difference in output comes from the parameters
        // alone.
        b.makeCopyOf (a);
        // The shared clock moves 11 ms before each pair of blocks.
        clock.now += 11;
        shared->process (a);
        copied->process (b);

        // The two outputs must match exactly on every sample of both channels.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "block " << block;
    }
}
