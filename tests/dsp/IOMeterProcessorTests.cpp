#include <gtest/gtest.h>

#include "dsp/IOMeterProcessor.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
juce::AudioBuffer<double> sine (int channels, double amplitude, int samples = 480)
{
    juce::AudioBuffer<double> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, amplitude * std::sin (juce::MathConstants<double>::twoPi * i / 48.0));
    return buffer;
}

double db (double gain) { return 20.0 * std::log10 (gain); }

struct Meters : ::testing::Test
{
    IOMeterProcessor meters;
};
} // namespace

TEST_F (Meters, StartValues)
{
    for (int s = 0; s < IOMeterProcessor::numSlots; ++s)
    {
        EXPECT_EQ (meters.meterSlot[(size_t) s].load(), -60.0);
        EXPECT_FALSE (meters.meterNewValue[(size_t) s].load());
    }

    // Before anything is posted the readers show -90 dB.
    EXPECT_EQ (meters.takeAndReset (0, 1), -90.0f);
    EXPECT_EQ (meters.takeAndReset (4, 5), -90.0f);
}

TEST_F (Meters, FullScaleSineReadsThreeDecibelsAboveItsRms)
{
    meters.prepareHistory (2);
    auto block = sine (2, 1.0);
    meters.postRms (block, 0, 0);
    meters.postRms (block, 0, 0); // history now full of the sine
    meters.meterSlot[0] = -100.0;
    meters.postRms (block, 0, 0);
    EXPECT_NEAR (meters.takeAndReset (0, 1), db (std::sqrt (0.5)) + 3.0, 1e-4);
    EXPECT_NEAR (db (std::sqrt (0.5)) + 3.0, -0.0103, 1e-4);
}

TEST_F (Meters, HistoryStartsAtZeroDecibelsAfterPreparing)
{
    meters.prepareHistory (2);
    auto quiet = sine (2, 0.01 * std::sqrt (2.0)); // RMS -40 dB

    meters.postRms (quiet, 1, 1);
    EXPECT_NEAR (meters.takeAndReset (0, 1), -17.0, 1e-3); // (0 - 40) / 2 + 3

    meters.postRms (quiet, 1, 1);
    EXPECT_NEAR (meters.takeAndReset (0, 1), -37.0, 1e-3);
}

TEST_F (Meters, SlotsOnlyRiseUntilTaken)
{
    meters.prepareHistory (1);
    auto loud = sine (2, std::sqrt (2.0) * std::pow (10.0, -13.0 / 20.0)); // posts -10 dB
    auto soft = sine (2, std::sqrt (2.0) * std::pow (10.0, -23.0 / 20.0)); // posts -20 dB

    meters.postRms (loud, 0, 2);
    meters.postRms (soft, 0, 2);
    EXPECT_NEAR (meters.takeAndReset (2, 3), -10.0, 1e-6);

    // No new post: the reader repeats the last value it took.
    EXPECT_NEAR (meters.takeAndReset (2, 3), -10.0, 1e-6);

    // After a take the slot restarts at the floor: a -80 dB reading shows as -60 dB.
    auto faint = sine (2, std::sqrt (2.0) * std::pow (10.0, -83.0 / 20.0));
    meters.postRms (faint, 0, 2);
    EXPECT_EQ (meters.takeAndReset (2, 3), -60.0f);
}

TEST_F (Meters, PeaksAndMissingChannels)
{
    auto mono = sine (1, 0.5);
    meters.postPeak (mono, 0, 4);
    meters.postPeak (mono, 1, 5);
    EXPECT_NEAR (meters.meterSlot[4].load(), db (0.5), 1e-9);
    EXPECT_EQ (meters.meterSlot[5].load(), -60.0); // floor for the missing right channel
    EXPECT_TRUE (meters.meterNewValue[5].load());

    // A mono buffer gives both RMS slots of a side the level of channel 0.
    meters.prepareHistory (1);
    meters.meterSlot[0] = -100.0;
    meters.meterSlot[1] = -100.0;
    meters.postRms (mono, 0, 0);
    meters.postRms (mono, 1, 1);
    EXPECT_EQ (meters.meterSlot[0].load(), meters.meterSlot[1].load());
}

TEST_F (Meters, EmptyClearedAndNonFiniteBlocksPostSilence)
{
    meters.prepareHistory (1);

    juce::AudioBuffer<double> empty (2, 0), cleared (2, 64), broken (2, 4);
    cleared.clear();
    broken.clear();
    broken.setSample (0, 1, std::numeric_limits<double>::quiet_NaN());
    broken.setSample (1, 2, std::numeric_limits<double>::infinity());

    for (auto* buffer : { &empty, &cleared, &broken })
    {
        for (int s = 0; s < IOMeterProcessor::numSlots; ++s)
            meters.meterSlot[(size_t) s] = -200.0;

        meters.postRms (*buffer, 0, 0);
        meters.postRms (*buffer, 1, 1);
        meters.postPeak (*buffer, 0, 4);
        meters.postPeak (*buffer, 1, 5);

        for (int s : { 0, 1 })
            EXPECT_EQ (meters.meterSlot[(size_t) s].load(), -100.0 + 3.0);
        for (int s : { 4, 5 })
            EXPECT_EQ (meters.meterSlot[(size_t) s].load(), -100.0);
    }
}

// Both RMS slots of a side in one pass, and all four levels of a side in one pass, post exactly what
// single posts do, block after block (the histories included): stereo, mono, single-sample, cleared,
// empty and non-finite blocks. The peak slots are lowered before every block, so each post shows.
TEST (MeterPairs, PairAndOnePassPostsEqualSinglePosts)
{
    IOMeterProcessor pair, onePass, single;

    for (auto* m : { &pair, &onePass, &single })
        m->prepareHistory (4);

    juce::AudioBuffer<double> stereo (2, 333), mono = sine (1, 0.25, 64), cleared (2, 64), empty (2, 0), broken (2, 8),
                                               infinite (2, 5), one (2, 1);
    juce::Random random (11);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < stereo.getNumSamples(); ++i)
            stereo.setSample (c, i, (c + 1) * 0.3 * (random.nextDouble() - 0.5));

    cleared.clear();
    broken.clear();
    broken.setSample (1, 3, std::numeric_limits<double>::quiet_NaN());
    infinite.clear();
    infinite.setSample (0, 4, -std::numeric_limits<double>::infinity());
    infinite.setSample (1, 0, 0.5);
    one.setSample (0, 0, -0.75);
    one.setSample (1, 0, 0.125);

    for (auto* buffer : { &stereo, &mono, &stereo, &cleared, &empty, &broken, &infinite, &one, &stereo })
    {
        for (auto* m : { &pair, &onePass, &single })
            for (int s = 4; s < IOMeterProcessor::numSlots; ++s)
                m->meterSlot[(size_t) s] = -200.0;

        for (const int first : { 0, 2 })
        {
            pair.postRmsPair (*buffer, first);
            onePass.postLevels (*buffer, first);
            single.postRms (*buffer, 0, first);
            single.postRms (*buffer, 1, first + 1);
            single.postPeak (*buffer, 0, first + 4);
            single.postPeak (*buffer, 1, first + 5);
        }

        for (int s = 0; s < IOMeterProcessor::numSlots; ++s)
        {
            ASSERT_EQ (onePass.meterSlot[(size_t) s].load(), single.meterSlot[(size_t) s].load()) << s;
            ASSERT_EQ (onePass.meterNewValue[(size_t) s].load(), single.meterNewValue[(size_t) s].load()) << s;
        }

        for (int s = 0; s < 4; ++s)
        {
            ASSERT_EQ (pair.meterSlot[(size_t) s].load(), single.meterSlot[(size_t) s].load()) << s;
            ASSERT_EQ (pair.meterNewValue[(size_t) s].load(), single.meterNewValue[(size_t) s].load()) << s;
            ASSERT_EQ (pair.rmsHistory[(size_t) s], single.rmsHistory[(size_t) s]) << s;
            ASSERT_EQ (onePass.rmsHistory[(size_t) s], single.rmsHistory[(size_t) s]) << s;
        }
    }
}

// The one-pass post sums the squares in its own order and takes the ordered sum only where that could
// round a level to another float: blocks of noise scaled so that their ordered levels lie at the edge
// where the float they round to flips (either side), where another order of the sum often rounds
// apart, post exactly what the ordered single posts do, at lengths around the vector widths.
TEST (MeterPairs, LevelsOnTheRoundingBoundaryPostAsTheOrderedSumsDo)
{
    IOMeterProcessor onePass, single;

    for (auto* m : { &onePass, &single })
        m->prepareHistory (3);

    juce::Random random (23);

    for (const int numSamples : { 5, 8, 64, 333, 512 })
    {
        for (int block = 0; block < 120; ++block)
        {
            SCOPED_TRACE (testing::Message() << numSamples << " samples, block " << block);
            juce::AudioBuffer<double> buffer (2, numSamples);

            for (int c = 0; c < 2; ++c)
            {
                std::vector<double> noise;

                for (int i = 0; i < numSamples; ++i)
                    noise.push_back ((random.nextDouble() - 0.5) * (1.0 + 9.0 * random.nextDouble()));

                // The ordered level after a gain. Halfway between its float and the next the float
                // flips: a gain brings the level close to there, and is then narrowed down to the flip.
                const auto orderedLevel = [&] (double gain) {
                    auto sum = 0.0;

                    for (auto x : noise)
                        sum += (x * gain) * (x * gain);

                    return db (std::sqrt (sum / numSamples));
                };

                const auto levelAfter = [&] (double gain) { return static_cast<float> (orderedLevel (gain)); };
                const auto start = levelAfter (1.0);
                const auto flip = 0.5 * ((double) start + (double) std::nextafter (start, 0.0f));
                const auto closeGain = std::pow (10.0, (flip - orderedLevel (1.0)) / 20.0);
                auto low = closeGain * (1.0 - 1.0e-12), high = closeGain * (1.0 + 1.0e-12);
                ASSERT_NE (levelAfter (low), levelAfter (high));

                for (int step = 0; step < 60; ++step)
                {
                    const auto middle = 0.5 * (low + high);
                    (levelAfter (middle) == levelAfter (low) ? low : high) = middle;
                }

                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (c, i, noise[(size_t) i] * (block % 2 == 0 ? low : high));
            }

            for (const int first : { 0, 2 })
            {
                onePass.postLevels (buffer, first);
                single.postRms (buffer, 0, first);
                single.postRms (buffer, 1, first + 1);
            }

            for (int s = 0; s < 4; ++s)
            {
                ASSERT_EQ (onePass.rmsHistory[(size_t) s], single.rmsHistory[(size_t) s]) << s;
                ASSERT_EQ (onePass.meterSlot[(size_t) s].load(), single.meterSlot[(size_t) s].load()) << s;
            }
        }
    }
}

// A peak slot holds exactly the largest level posted since the last take, also where the peaks lie a
// few units in the last place around the one that set it, through takes, silence and NaN.
TEST_F (Meters, PeakSlotHoldsTheLargestPostedLevelExactly)
{
    const auto levelOf = [] (double peak) {
        return peak > 0.0 && std::isfinite (peak) ? juce::jmax (20.0 * std::log10 (peak), -100.0) : -100.0;
    };

    std::vector<double> peaks;
    auto near = 0.5;

    for (int k = 0; k < 40; ++k)
        near = std::nextafter (near, 0.0);

    for (int k = 0; k < 80; ++k) // from 40 units below 0.5 to 40 above, one unit at a time
        peaks.push_back (near = std::nextafter (near, 1.0));

    juce::Random random (5);

    for (int k = 0; k < 200; ++k) // relative steps around the bound's margin of 1e-12
        peaks.push_back (0.25 * (1.0 + (random.nextInt (41) - 20) * 1.0e-13));

    peaks.insert (peaks.end(), { 0.25, 1.0e-7, 0.0, std::numeric_limits<double>::quiet_NaN(), 0.125, 0.2500000000001,
                                 std::numeric_limits<double>::infinity(), 0.25, 0.9 });

    juce::AudioBuffer<double> block (2, 3);
    auto expected = meters.meterSlot[4].load();

    for (size_t i = 0; i < peaks.size(); ++i)
    {
        SCOPED_TRACE (i);

        // Every 50 posts the reader takes the slots, which drops them to the floor.
        if (i % 50 == 49)
        {
            meters.takeAndReset (4, 5);
            meters.takeAndReset (6, 7);
            expected = meters.meterSlot[4].load();
        }

        block.clear();
        block.setSample (0, (int) i % 3, (i % 2 == 0 ? 1.0 : -1.0) * peaks[i]);
        block.setSample (1, 0, 0.01);
        meters.postLevels (block, 2);
        meters.postPeak (block, 0, 4);
        expected = juce::jmax (expected, levelOf (peaks[i]));
        ASSERT_EQ (meters.meterSlot[4].load(), expected);
        ASSERT_EQ (meters.meterSlot[6].load(), meters.meterSlot[4].load());
    }
}

// A peak no larger than the one whose level a slot holds leaves the slot alone, but only while the
// slot still holds that level: once the reader has taken it, or it was lowered from elsewhere, a
// smaller peak raises it again. The peaks are powers of two: their levels are exact however the
// logarithm is worked out.
TEST_F (Meters, ASmallerPeakRaisesASlotLoweredSinceTheLargerOne)
{
    const auto keep = std::numeric_limits<double>::quiet_NaN();

    struct Step
    {
        double slotSetTo; // NaN: the slot as the posts left it
        double peak, expected;
    };

    const Step steps[] {
        { keep, 0.5, db (0.5) },
        { keep, 0.25, db (0.5) },
        { -60.0, 0.25, db (0.25) },
        { keep, 0.25, db (0.25) },
        { -200.0, 0.125, db (0.125) },
        { keep, 0.0, db (0.125) },
        { -200.0, 0.0, -100.0 },
        { keep, 1.0, db (1.0) },
    };

    juce::AudioBuffer<double> block (1, 4);

    for (size_t k = 0; k < std::size (steps); ++k)
    {
        SCOPED_TRACE (k);

        if (! std::isnan (steps[k].slotSetTo))
            meters.meterSlot[4] = steps[k].slotSetTo;

        block.clear();
        block.setSample (0, 2, -steps[k].peak);
        meters.postPeak (block, 0, 4);
        EXPECT_EQ (meters.meterSlot[4].load(), steps[k].expected);
    }
}

TEST_F (Meters, FrozenMetersShowTheFloor)
{
    meters.metersFrozen = true;
    EXPECT_EQ (meters.takeAndReset (0, 1), -60.0f);
}

// Posting on one thread and taking on another: no torn or invented values.
TEST (ConcurrencyMeters, PostAndTakeOnTwoThreads)
{
    IOMeterProcessor meters;
    meters.prepareHistory (2);
    std::atomic<bool> running { true };
    auto block = sine (2, 0.25);
    const auto expectedPeak = static_cast<float> (db (0.25));

    std::thread poster ([&] {
        while (running.load())
        {
            meters.postRms (block, 0, 2);
            meters.postRms (block, 1, 3);
            meters.postPeak (block, 0, 6);
            meters.postPeak (block, 1, 7);
        }
    });

    for (int i = 0; i < 20000; ++i)
    {
        const auto peak = meters.takeAndReset (6, 7);
        ASSERT_TRUE (peak == -90.0f || peak == -60.0f || std::abs (peak - expectedPeak) < 1e-4f) << peak;
        const auto rms = meters.takeAndReset (2, 3);
        ASSERT_TRUE (std::isfinite (rms) && rms <= 3.0f) << rms;
    }

    running = false;
    poster.join();
}
