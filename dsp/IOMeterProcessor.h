#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/BlockPasses.h"

#include <array>
#include <atomic>
#include <limits>

/** The level readings the audio thread hands to the editor's meters. Slots 0 ... 3 hold RMS readings
    (input L, input R, output L, output R), slots 4 ... 7 peak readings in the same order, all in dB.

    A post only raises a slot and sets its new-value flag; a take returns the slot and resets it to
    meterFloorDb. Slots and flags are lock-free atomics: posting (audio thread) and taking (message
    thread) never tear a value. A take racing a post may show the previous value once. */
class IOMeterProcessor : public juce::Component,
                         private juce::MultiTimer
{
public:
    enum Slot
    {
        inputRmsLeft = 0,
        inputRmsRight,
        outputRmsLeft,
        outputRmsRight,
        inputPeakLeft,
        inputPeakRight,
        outputPeakLeft,
        outputPeakRight,
        numSlots
    };

    IOMeterProcessor();
    ~IOMeterProcessor() override;

    /** Sets the history length N and refills the four RMS histories with N entries of 0 dB.
        Called while no audio runs. */
    void prepareHistory (int numBlocks);

    /** Refills the four RMS histories with 0 dB entries, as prepareHistory leaves them, without
        allocating. The slots are the reader's hand-over and stay. */
    void reset() noexcept;

    /** Posts one RMS reading of the channel (channel 0 when the buffer has fewer than two): the mean of
        the last N block levels plus 3 dB, if that raises the slot. Audio thread; no allocation once the
        history holds N entries. */
    void io_calRMS (const juce::AudioBuffer<double>& buffer, int channel, std::atomic<double>& slot,
                    juce::Array<float>& history, std::atomic<bool>& newValueFlag) noexcept;

    /** io_calRMS into RMS slot s (0 ... 3) with its own history and flag. */
    void postRms (const juce::AudioBuffer<double>& buffer, int channel, int rmsSlot) noexcept;

    /** postRms (buffer, 0, s), then postRms (buffer, 1, s + 1), the two channels' sums of squares taken
        side by side in one pass (each in sample order, so the same levels). */
    void postRmsPair (const juce::AudioBuffer<double>& buffer, int firstRmsSlot) noexcept;

    /** Posts the channel's peak level into slot s (4 ... 7); meterFloorDb for a missing channel. */
    void postPeak (const juce::AudioBuffer<double>& buffer, int channel, int peakSlot) noexcept;

    /** postRmsPair (buffer, s), postPeak (buffer, 0, s + 4) and postPeak (buffer, 1, s + 5) in one pass
        over the block (the same levels and histories). */
    void postLevels (const juce::AudioBuffer<double>& buffer, int firstRmsSlot) noexcept;

    /** postLevels for a two-channel block of numSamples (at least one) that its caller has measured
        with BlockPasses::measurePairQuickly, the samples still in left and right: the same levels and
        histories as the ordered sums give. */
    void postQuickLevels (const BlockPasses::PairLevels& quick, const double* left, const double* right, int numSamples,
                          int firstRmsSlot) noexcept;

    /** The reader of one meter source: takes and resets both slots of a left/right pair and returns the
        larger value. Message thread. */
    float takeAndReset (int leftSlot, int rightSlot) noexcept;

    float meterFloorDb = -60.0f;
    std::array<juce::Array<float>, 4> rmsHistory;
    int historyLength = 8;
    std::array<std::atomic<double>, numSlots> meterSlot;
    std::array<std::atomic<double>, numSlots> meterLastShown;
    std::array<std::atomic<bool>, numSlots> meterNewValue;
    std::atomic<bool> metersFrozen { false };

private:
    void timerCallback (int) override {}

    /** The block level in dB of a sum of n squares: -100 for silence or a non-finite sum. */
    static double levelOf (double sumOfSquares, int numSamples) noexcept;

    /** levelOf the channel's ordered sum of squares rounded to float, as its history keeps it: found
        from a quick sum (BlockPasses::measurePairQuickly) wherever that settles the rounding, from the
        ordered sum of the samples elsewhere. */
    static double levelOfQuickSum (double quickSum, const double* samples, int numSamples) noexcept;

    /** The peak level in dB of a largest magnitude: -100 for silence, NaN or Inf. */
    static double peakLevelOf (double peak) noexcept;

    /** Raises peak slot s to the level if it is higher, and flags a new value. */
    void postPeakLevel (double value, int peakSlot) noexcept;

    /** postPeakLevel with the level of a largest magnitude (peakLevelOf). */
    void postPeakOf (double peak, int peakSlot) noexcept;

    /** The finite peak whose level last raised a peak slot, and that level (audio thread only; a
        peak of -1 until one did). */
    struct RaisedPeak
    {
        double peak = -1.0;
        double level = 0.0;
    };

    std::array<RaisedPeak, 4> raisedPeaks {};

    /** Sets the slot to value if above is higher than the slot, and flags a new value. */
    static void raise (std::atomic<double>& slot, double value, double above, std::atomic<bool>& newValueFlag) noexcept;

    /** The history step of io_calRMS for one block level. */
    void postLevel (double level, std::atomic<double>& slot, juce::Array<float>& history,
                    std::atomic<bool>& newValueFlag) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeterProcessor)
};
