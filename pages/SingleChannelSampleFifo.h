#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

/** Carries a mono sample stream from the processor's snapshot timer to the spectrum analyser in
    blocks of 512 samples.

    The writer pushes single samples; every 512 samples make one block, which becomes readable in a
    ring of 2048 slots when the first sample of the next block arrives (so at most 2047 blocks wait).
    When the ring is full a completed block is dropped. Both sides run on the message thread, but the
    ring keeps the single-writer/single-reader discipline: a position moves only after its slot has
    been copied.

    All storage is allocated by prepare(); pushing and pulling never allocate. Pushing into a FIFO
    that has not been prepared does nothing.

    The Timer base is part of the analyser's interface; the FIFO never starts it.
*/
template <typename BlockType>
class SingleChannelSampleFifo : private juce::Timer
{
public:
    static constexpr int blockLength = 512;
    static constexpr int ringSize = 2048;

    explicit SingleChannelSampleFifo (int channelToUse) : sourceChannel (channelToUse) {}

    ~SingleChannelSampleFifo() override { stopTimer(); }

    /** Readies the FIFO for 512-sample mono blocks, whatever the host's block size. */
    void prepare (int /*hostBlockSize*/)
    {
        ready.store (false, std::memory_order_release);

        blockInProgress.setSize (1, blockLength, false, true, true);
        blockInProgress.clear();

        blockRing.resize ((size_t) ringSize);

        for (auto& slot : blockRing)
        {
            slot.setSize (1, blockLength, false, true, true);
            slot.clear();
        }

        fillPosition = 0;
        ready.store (true, std::memory_order_release);
    }

    /** Appends one sample; never blocks. */
    void pushNextSampleIntoFifo (float sample) noexcept
    {
        if (! ready.load (std::memory_order_acquire))
            return;

        if (fillPosition == blockInProgress.getNumSamples())
        {
            int start1, size1, start2, size2;
            ringPositions.prepareToWrite (1, start1, size1, start2, size2);

            if (size1 > 0)
            {
                blockRing[(size_t) start1].makeCopyOf (blockInProgress, true);
                ringPositions.finishedWrite (1);
            }

            fillPosition = 0;
        }

        blockInProgress.setSample (0, fillPosition, sample);
        ++fillPosition;
    }

    int getNumCompleteBlocksAvailable() const noexcept { return ringPositions.getNumReady(); }

    /** Copies the oldest waiting block into the destination; false when none waits. */
    bool pullBlock (BlockType& destination)
    {
        int start1, size1, start2, size2;
        ringPositions.prepareToRead (1, start1, size1, start2, size2);

        if (size1 <= 0)
            return false;

        destination.makeCopyOf (blockRing[(size_t) start1], true);
        ringPositions.finishedRead (1);
        return true;
    }

    /** Passes over the n oldest waiting blocks (at most as many as wait) without copying them. */
    void discardBlocks (int n) noexcept
    {
        int start1, size1, start2, size2;
        ringPositions.prepareToRead (juce::jmax (0, n), start1, size1, start2, size2);
        ringPositions.finishedRead (size1 + size2);
    }

    int getSourceChannel() const noexcept { return sourceChannel; }
    bool isPrepared() const noexcept { return ready.load (std::memory_order_acquire); }

private:
    void timerCallback() override {}

    const int sourceChannel;
    int fillPosition = 0;
    std::atomic<bool> ready { false };
    BlockType blockInProgress;
    std::vector<BlockType> blockRing;
    juce::AbstractFifo ringPositions { ringSize };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleChannelSampleFifo)
};
