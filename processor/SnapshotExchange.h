#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** Hands the latest pair of mono analyser snapshots (before and after processing) from the audio
    thread to the message thread without locks, allocation or torn reads.

    A triple buffer: the writer fills its back slot and swaps it with the shared middle slot; the
    reader swaps the middle slot with its front slot when a newer pair has been published. Each slot
    holds two channels (0: before, 1: after) of up to the prepared capacity and its own length.

    prepare() reallocates and must not run while either side is active; everything else is
    allocation-free. Writer calls belong to one thread, reader calls to one other thread.
*/
class SnapshotExchange
{
public:
    SnapshotExchange() = default;

    /** Sizes every slot for blocks of up to maxBlockSize samples and empties them. */
    void prepare (int maxBlockSize);

    /** The longest block a slot can hold. */
    int getCapacity() const noexcept { return capacity; }

    //==============================================================================
    // Writer side (audio thread)

    /** The back slot's channel (0: before, 1: after) to write numSamples samples into; numSamples is
        limited to the capacity. Call setWriteLength before publishing. */
    float* getWritePointer (int channel) noexcept { return slots[back].getWritePointer (channel); }

    void setWriteLength (int numSamples) noexcept { lengths[back] = juce::jlimit (0, capacity, numSamples); }

    /** Makes the back slot the newest pair. */
    void publish() noexcept;

    //==============================================================================
    // Reader side (message thread)

    /** Takes the newest published pair, if any is newer than the one already held; true when it did. */
    bool fetchLatest() noexcept;

    /** Length of the pair held by the reader (0 before anything was published). */
    int getReadLength() const noexcept { return lengths[front]; }

    const float* getReadPointer (int channel) const noexcept { return slots[front].getReadPointer (channel); }

    /** Silences the pair held by the reader (its length stays). */
    void clearHeld() noexcept;

private:
    static constexpr int numSlots = 3;
    static constexpr int newFlag = 4;

    juce::AudioBuffer<float> slots[numSlots];
    int lengths[numSlots] {};
    int capacity = 0;
    int back = 0, front = 1;
    std::atomic<int> middle { 2 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotExchange)
};
