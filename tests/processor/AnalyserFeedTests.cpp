/*
 * Tests the analyser feed from the audio thread to the display. SingleChannelSampleFifo gathers
 * single samples into 512-sample blocks held in a ring, and SnapshotExchange passes the newest
 * published pair of channel buffers from a writer to a reader. The AnalyserFeed fixture processes
 * blocks through a DeterministicProcessor and calls the feed timer's callback itself in place of
 * waiting for real time. It then pulls mono blocks from preFifo (the input) and postFifo (the
 * output) and compares them with copies of the buffers it processed.
 */
#include "ProcessorTestSupport.h"

#include "pages/SingleChannelSampleFifo.h"
#include "processor/SnapshotExchange.h"

using namespace skyloop::test;

namespace
{
using Fifo = SingleChannelSampleFifo<juce::AudioBuffer<float>>;

// Pushes count samples valued first, first + 1, and so on, so each value tells where it came from.
// For example, block b of the full-ring test starts at b * 1000.
void pushRamp (Fifo& fifo, int count, float first = 0.0f)
{
    for (int i = 0; i < count; ++i)
        fifo.pushNextSampleIntoFifo (first + (float) i);
}
} // namespace

TEST (SingleChannelSampleFifo, BlockBecomesReadableWithTheFirstSampleOfTheNext)
{
    Fifo fifo (0);
    fifo.prepare (64); // the host's block size does not matter: blocks are always 512 samples

    pushRamp (fifo, 512);
    EXPECT_EQ (fifo.getNumCompleteBlocksAvailable(), 0);

    // A block is only counted once the next sample arrives. After 512 pushes nothing is readable,
    // and the 513th sample (value 512) releases samples 0 to 511.
    fifo.pushNextSampleIntoFifo (512.0f);
    ASSERT_EQ (fifo.getNumCompleteBlocksAvailable(), 1);

    juce::AudioBuffer<float> block;
    ASSERT_TRUE (fifo.pullBlock (block));
    ASSERT_EQ (block.getNumChannels(), 1);
    ASSERT_EQ (block.getNumSamples(), 512);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (block.getSample (0, i), (float) i);

    EXPECT_EQ (fifo.getNumCompleteBlocksAvailable(), 0);
    EXPECT_FALSE (fifo.pullBlock (block));
}

TEST (SingleChannelSampleFifo, FullRingDropsNewBlocksAndKeepsTheWaitingOnes)
{
    Fifo fifo (0);
    fifo.prepare (512);

    // 2047 blocks fill the ring; the 2048th completed block finds no free slot.
    for (int b = 0; b < 2048; ++b)
        pushRamp (fifo, 512, (float) b * 1000.0f);

    // This first sample of a 2049th run completes the 2048th block, yet the count stays at 2047,
    // so the new block was dropped.
    fifo.pushNextSampleIntoFifo (-1.0f);
    EXPECT_EQ (fifo.getNumCompleteBlocksAvailable(), 2047);

    juce::AudioBuffer<float> block;
    ASSERT_TRUE (fifo.pullBlock (block));
    // The first block pulled starts at 0, so the oldest waiting block survived the overflow.
    EXPECT_EQ (block.getSample (0, 0), 0.0f);

    for (int b = 1; b < 2047; ++b)
        ASSERT_TRUE (fifo.pullBlock (block));

    EXPECT_EQ (block.getSample (0, 0), 2046000.0f); // the last block kept is the 2047th
}

TEST (SingleChannelSampleFifo, UnpreparedFifoIgnoresSamples)
{
    Fifo fifo (0);
    EXPECT_FALSE (fifo.isPrepared());
    pushRamp (fifo, 2000);
    EXPECT_EQ (fifo.getNumCompleteBlocksAvailable(), 0);
}

TEST (SnapshotExchange, ReaderGetsTheNewestPublishedPairOnly)
{
    SnapshotExchange exchange;
    exchange.prepare (8);

    // Before any publish there is nothing to fetch, and the read length is 0.
    EXPECT_FALSE (exchange.fetchLatest());
    EXPECT_EQ (exchange.getReadLength(), 0);

    // Publishes three pairs with lengths 2, 3 and 4. Only the last one (3, -3, length 4) reaches
    // the reader.
    for (int pair = 1; pair <= 3; ++pair)
    {
        exchange.getWritePointer (0)[0] = (float) pair;
        exchange.getWritePointer (1)[0] = (float) -pair;
        exchange.setWriteLength (pair + 1);
        exchange.publish();
    }

    ASSERT_TRUE (exchange.fetchLatest());
    EXPECT_EQ (exchange.getReadLength(), 4);
    EXPECT_EQ (exchange.getReadPointer (0)[0], 3.0f);
    EXPECT_EQ (exchange.getReadPointer (1)[0], -3.0f);
    EXPECT_FALSE (exchange.fetchLatest()); // nothing newer: the held pair stays

    // Zeroes the buffers the reader holds.
    exchange.clearHeld();
    EXPECT_EQ (exchange.getReadPointer (0)[0], 0.0f);

    // The length 100 is more than the 8 given to prepare, so it is clamped to 8.
    exchange.setWriteLength (100);
    exchange.publish();
    ASSERT_TRUE (exchange.fetchLatest());
    EXPECT_EQ (exchange.getReadLength(), 8); // limited to the capacity
}

namespace
{
class AnalyserFeed : public testing::Test
{
protected:
    void SetUp() override
    {
        // Prepares at 48 kHz with 512-sample blocks. The fake play head starts out playing.
        processor.prepare (48000.0, 512);
        processor->setPlayHead (&playHead);
    }

    void TearDown() override { processor->setPlayHead (nullptr); }

    /** Processes one block of a ramp (left) and its negative half (right) and runs one analyser tick. */
    void blockThenTick (float offset)
    {
        juce::AudioBuffer<double> block (2, 512);
        for (int i = 0; i < 512; ++i)
        {
            // The mono average of the two channels is 0.00025 * (i + offset). For example, i = 10
            // and offset 0 give 0.01 and -0.005, so 0.0025.
            block.setSample (0, i, 0.001 * ((double) i + offset));
            block.setSample (1, i, -0.0005 * ((double) i + offset));
        }

        // Keeps the input and output of each block so the tests can work out the expected mono
        // values.
        lastInput.makeCopyOf (block);
        processor.process (block);
        lastOutput.makeCopyOf (block);
        processor->timerCallback (PluginProcessor::fifoTimerId);
    }

    juce::AudioBuffer<float> pull (Fifo& fifo)
    {
        juce::AudioBuffer<float> block;
        EXPECT_TRUE (fifo.pullBlock (block));
        return block;
    }

    ScopedDocumentsFolder documents;
    DeterministicProcessor processor;
    FakePlayHead playHead { true };
    juce::AudioBuffer<double> lastInput, lastOutput;
};
} // namespace

TEST_F (AnalyserFeed, FeedTimerRunsEvery50Milliseconds)
{
    // The tests stand in for time by calling the tick, so the interval itself is checked here.
    EXPECT_EQ (processor->getTimerInterval (PluginProcessor::fifoTimerId), 50);
}

TEST_F (AnalyserFeed, EachTickHandsOverTheLatestBlockAsMono)
{
    blockThenTick (0.0f);
    EXPECT_EQ (processor->preFifo.getNumCompleteBlocksAvailable(), 0);

    const auto firstInput = lastInput;
    const auto firstOutput = lastOutput;
    // This second tick supplies the sample that completes the first block in both fifos. The first
    // block must then equal (left + right) / 2 of the first processed block.
    blockThenTick (100.0f); // its first sample completes the first block

    ASSERT_EQ (processor->preFifo.getNumCompleteBlocksAvailable(), 1);
    ASSERT_EQ (processor->postFifo.getNumCompleteBlocksAvailable(), 1);

    const auto before = pull (processor->preFifo);
    const auto after = pull (processor->postFifo);

    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (before.getSample (0, i), (float) ((firstInput.getSample (0, i) + firstInput.getSample (1, i)) * 0.5));
        ASSERT_EQ (after.getSample (0, i), (float) ((firstOutput.getSample (0, i) + firstOutput.getSample (1, i)) * 0.5));
    }
}

TEST_F (AnalyserFeed, StoppedTransportFeedsSilenceWhileAudioPasses)
{
    // With the transport stopped, both analyser blocks must be silent, although the audio is still
    // processed.
    playHead.playing = false;
    blockThenTick (1.0f);
    blockThenTick (2.0f);

    ASSERT_EQ (processor->preFifo.getNumCompleteBlocksAvailable(), 1);
    const auto before = pull (processor->preFifo);
    const auto after = pull (processor->postFifo);
    EXPECT_EQ (before.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (after.getMagnitude (0, 512), 0.0f);
    EXPECT_GT (lastOutput.getMagnitude (0, 512), 0.0); // the audio itself went through
}

TEST_F (AnalyserFeed, BypassedBlocksLeaveTheSnapshotsAlone)
{
    blockThenTick (0.0f);
    const auto processedInput = lastInput;

    processor.setValue (Globals::pBypassBtn, 1.0f);
    // The bypassed block leaves the snapshot untouched. The tick pushes the held snapshot again,
    // and its first sample completes block 1.
    blockThenTick (300.0f); // completes block 1 with the first sample of the same snapshot again

    ASSERT_EQ (processor->preFifo.getNumCompleteBlocksAvailable(), 1);
    pull (processor->preFifo);
    // This tick pushes the same held snapshot once more, which fills a whole second block.
    processor->timerCallback (PluginProcessor::fifoTimerId);

    // Still the last processed block, not the bypassed one.
    ASSERT_EQ (processor->preFifo.getNumCompleteBlocksAvailable(), 1);
    const auto before = pull (processor->preFifo);
    EXPECT_EQ (before.getSample (0, 5), (float) ((processedInput.getSample (0, 5) + processedInput.getSample (1, 5)) * 0.5));
}

TEST_F (AnalyserFeed, HostBypassEntryShowsTheDelayedLeftChannel)
{
    juce::AudioBuffer<float> block (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        block.setSample (0, i, 0.25f);
        block.setSample (1, i, -0.75f);
    }

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    // A zero-length block lets the processor read the playing state before the bypassed call.
    processor->processBlock (empty, midi); // reads the transport: playing

    processor->processBlockBypassed (block, midi);
    EXPECT_EQ (block.getSample (0, 2), 0.0f); // delayed by the latency
    EXPECT_EQ (block.getSample (0, 3), 0.25f);

    // Two ticks complete one block. Its values are 0 at index 2 and 0.25 from index 3. That is the
    // delayed left channel alone, not the mono average of -0.25.
    processor->timerCallback (PluginProcessor::fifoTimerId);
    processor->processBlockBypassed (block, midi);
    processor->timerCallback (PluginProcessor::fifoTimerId);

    const auto before = pull (processor->preFifo);
    EXPECT_EQ (before.getSample (0, 2), 0.0f);
    EXPECT_EQ (before.getSample (0, 3), 0.25f);
}

TEST_F (AnalyserFeed, NothingIsPushedBeforeAnyBlock)
{
    // Ticks made before any block has been processed push nothing. Two blocks then give exactly
    // one complete block.
    for (int tick = 0; tick < 5; ++tick)
        processor->timerCallback (PluginProcessor::fifoTimerId);

    blockThenTick (0.0f);
    blockThenTick (0.0f);
    EXPECT_EQ (processor->preFifo.getNumCompleteBlocksAvailable(), 1);
}
