#include <gtest/gtest.h>

#include "dsp/MDelayLine2.h"
#include "dsp/MasterGain.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
juce::AudioBuffer<double> ones (int channels, int samples)
{
    juce::AudioBuffer<double> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0, samples);
    return buffer;
}
} // namespace

TEST (MasterGain, RampsAcrossOneBlockToItsTarget)
{
    MasterGain gain;
    gain.setTarget (1.0);
    auto first = ones (2, 4);
    gain.process (first); // a fresh gain starts silent

    const double rampUp[] { 0.0, 0.25, 0.5, 0.75 };
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ (first.getSample (1, i), rampUp[i]);

    gain.setTarget (0.5);
    auto second = ones (2, 4);
    gain.process (second);
    const double rampDown[] { 1.0, 0.875, 0.75, 0.625 };
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ (second.getSample (c, i), rampDown[i]);

    auto third = ones (2, 4);
    gain.process (third);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ (third.getSample (0, i), 0.5);
}

// The ramp runs several samples per vector step: every block length from 1 to 19 (whole steps and
// every remainder) gives each sample exactly its scalar factor current + i * (target - current) / N,
// Inf and NaN samples included.
TEST (MasterGain, RampGivesEverySampleItsOwnFactorAtEveryLength)
{
    for (int length = 1; length < 20; ++length)
    {
        SCOPED_TRACE (length);
        MasterGain gain;
        gain.current = 0.3;
        gain.setTarget (-1.7);
        juce::AudioBuffer<double> block (2, length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                block.setSample (c, i, 0.1 * (i + 1) - 0.37 * c);

        block.setSample (1, length - 1, std::numeric_limits<double>::infinity());
        block.setSample (0, length / 2, std::numeric_limits<double>::quiet_NaN());
        const auto input = block;
        gain.process (block);
        const auto step = (-1.7 - 0.3) / length;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
            {
                const auto expected = input.getSample (c, i) * (0.3 + i * step);

                if (std::isnan (expected))
                    EXPECT_TRUE (std::isnan (block.getSample (c, i))) << c << " " << i;
                else
                    EXPECT_EQ (block.getSample (c, i), expected) << c << " " << i;
            }
    }
}

TEST (MasterGain, EmptyOrClearedBlocksStillReachTheTarget)
{
    MasterGain gain;
    gain.setTarget (0.8);

    juce::AudioBuffer<double> noSamples (2, 0), noChannels (0, 16);
    gain.process (noSamples);
    gain.process (noChannels);
    EXPECT_EQ (gain.current, 0.8);

    juce::AudioBuffer<double> cleared (2, 16);
    cleared.clear();
    gain.setTarget (0.3);
    gain.process (cleared);
    EXPECT_TRUE (cleared.hasBeenCleared());
    EXPECT_EQ (gain.current, 0.3);
}

TEST (MDelayLine2, CapacityAndDelayLimits)
{
    MDelayLine2 delay;
    EXPECT_EQ (delay.capacity, 501);
    delay.prepare ({ 44100.0, 512, 2 });
    EXPECT_EQ (delay.capacity, 44100);
    EXPECT_EQ (delay.delayBuffer.getNumSamples(), 44100);

    struct Case
    {
        int requested, applied;
    };
    for (const auto& c : { Case { 50000, 44099 }, Case { -3, 0 }, Case { 3, 3 }, Case { 44099, 44099 } })
    {
        delay.setDelay (c.requested);
        EXPECT_EQ (delay.getDelay(), c.applied) << c.requested;
    }

    // Preparing again keeps the delay.
    delay.setDelay (3);
    delay.prepare ({ 48000.0, 64, 2 });
    EXPECT_EQ (delay.getDelay(), 3);

    // A delay that the new capacity cannot hold is limited to it, not wrapped around the buffer.
    delay.setDelay (40000);
    delay.prepare ({ 1000.0, 64, 2 });
    EXPECT_EQ (delay.getDelay(), 999);

    auto impulse = ones (2, 1000);
    impulse.clear();
    impulse.setSample (0, 0, 1.0);
    delay.process (impulse);
    EXPECT_EQ (impulse.getSample (0, 999), 1.0);
}

TEST (MDelayLine2, DelaysByWholeSamplesAcrossBlocks)
{
    struct Case
    {
        int delay, impulseAt, blockLength;
    };
    const Case cases[] { { 0, 0, 8 }, { 3, 0, 8 }, { 3, 6, 8 }, { 5, 2, 3 }, { 1, 0, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delay << " impulse " << c.impulseAt << " block " << c.blockLength);
        MDelayLine2 delay;
        delay.setDelay (c.delay);
        delay.prepare ({ 1000.0, 8, 2 });

        std::vector<double> out;
        for (int start = 0; start < 24; start += c.blockLength)
        {
            juce::AudioBuffer<double> block (2, c.blockLength);
            block.clear();
            for (int i = 0; i < c.blockLength; ++i)
                if (start + i == c.impulseAt)
                    block.setSample (0, i, 1.0), block.setSample (1, i, -2.0);

            delay.process (block);
            for (int i = 0; i < c.blockLength; ++i)
            {
                out.push_back (block.getSample (0, i));
                EXPECT_EQ (block.getSample (1, i), -2.0 * block.getSample (0, i));
            }
        }

        for (int n = 0; n < (int) out.size(); ++n)
            EXPECT_EQ (out[(size_t) n], n == c.impulseAt + c.delay ? 1.0 : 0.0) << n;
    }
}

TEST (MDelayLine2, ThirdChannelAndEmptyBlocksPassUntouched)
{
    MDelayLine2 delay;
    delay.setDelay (2);
    delay.prepare ({ 1000.0, 8, 3 });

    auto block = ones (3, 4);
    delay.process (block);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (block.getSample (0, i), i < 2 ? 0.0 : 1.0);
        EXPECT_EQ (block.getSample (2, i), 1.0);
    }

    juce::AudioBuffer<double> empty (2, 0);
    delay.process (empty);
}

// A line only fed for a stretch (nobody hears its output there) must afterwards give exactly what a
// line that processed every block gives: blocks shorter and longer than the line and the delay,
// wrapping around the line.
TEST (MDelayLine2, FeedingWithoutReadingLeavesTheLineAsProcessingDoes)
{
    struct Case
    {
        int delay, blockLength;
    };
    const Case cases[] { { 3, 64 }, { 0, 7 }, { 5, 1 }, { 9, 16 }, { 2, 23 }, { 4, 40 }, { 9, 2 }, { 15, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delay << " block " << c.blockLength);
        MDelayLine2 fed, processed;

        for (auto* line : { &fed, &processed })
        {
            line->setDelay (c.delay);
            line->prepare ({ 16.0, 8, 2 }); // a line of 16 samples, so blocks wrap around it
        }

        juce::Random random (c.delay * 100 + c.blockLength);

        for (int block = 0; block < 12; ++block)
        {
            juce::AudioBuffer<double> input (2, c.blockLength);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < c.blockLength; ++i)
                    input.setSample (channel, i, random.nextDouble() - 0.5);

            auto expected = input;
            processed.process (expected);

            // Single fed blocks and runs of two, so that a fed block shorter than the delay finds the
            // samples before it kept by another fed block.
            if (block % 5 == 1 || block % 5 == 3 || block % 5 == 4)
            {
                fed.push (input);
                continue;
            }

            fed.process (input);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < c.blockLength; ++i)
                    ASSERT_EQ (input.getSample (channel, i), expected.getSample (channel, i))
                        << "block " << block << " channel " << channel << " sample " << i;
        }
    }
}

// A target written from another thread while blocks run must never make the gain jump: every block
// starts exactly where the previous block's ramp ended.
TEST (ConcurrencyMasterGain, TargetChangesDuringBlocksNeverStep)
{
    MasterGain gain;
    gain.setTarget (1.0);
    std::atomic<bool> running { true };

    std::thread writer ([&] {
        juce::Random random (3);
        while (running.load())
            gain.setTarget (random.nextDouble());
    });

    constexpr int blockLength = 64;
    double expectedStart = 0.0;

    for (int block = 0; block < 3000; ++block)
    {
        auto buffer = ones (1, blockLength);
        gain.process (buffer);
        const auto step = buffer.getSample (0, 1) - buffer.getSample (0, 0);
        ASSERT_NEAR (buffer.getSample (0, 0), expectedStart, 1e-12) << block;
        expectedStart = buffer.getSample (0, blockLength - 1) + step;
        ASSERT_NEAR (gain.current, expectedStart, 1e-12) << block;
    }

    running = false;
    writer.join();
}
