#include "dsp/IOMeterProcessor.h"

#include "dsp/BlockPasses.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
/** The largest |x| of the samples, or NaN when any sample is NaN. The maximum does not depend on the
    order in which it is taken, so two lanes at a time give the plain loop's value. */
double largestMagnitude (const double* samples, int numSamples) noexcept
{
    auto peak = 0.0;
    auto sawNaN = false;
    int i = 0;

#if defined(__SSE2__)
    const auto signMask = _mm_set1_pd (-0.0);
    auto peaks = _mm_setzero_pd();
    auto unordered = _mm_setzero_pd();

    for (; i + 2 <= numSamples; i += 2)
    {
        const auto x = _mm_loadu_pd (samples + i);
        unordered = _mm_or_pd (unordered, _mm_cmpunord_pd (x, x));
        peaks = _mm_max_pd (peaks, _mm_andnot_pd (signMask, x));
    }

    sawNaN = _mm_movemask_pd (unordered) != 0;
    peak = juce::jmax (_mm_cvtsd_f64 (peaks), _mm_cvtsd_f64 (_mm_unpackhi_pd (peaks, peaks)));
#endif

    for (; i < numSamples; ++i)
    {
        sawNaN = sawNaN || samples[i] != samples[i];
        peak = juce::jmax (peak, std::abs (samples[i]));
    }

    return sawNaN ? std::numeric_limits<double>::quiet_NaN() : peak;
}
} // namespace

IOMeterProcessor::IOMeterProcessor()
{
    for (auto& slot : meterSlot)
        slot.store (-60.0);
    for (auto& shown : meterLastShown)
        shown.store (-90.0);
    for (auto& flag : meterNewValue)
        flag.store (false);
}

IOMeterProcessor::~IOMeterProcessor() = default;

void IOMeterProcessor::prepareHistory (int numBlocks)
{
    historyLength = juce::jmax (1, numBlocks);

    for (auto& history : rmsHistory)
    {
        history.clearQuick();
        history.ensureStorageAllocated (historyLength);
        history.insertMultiple (0, 0.0f, historyLength);
    }

    reset();
}

void IOMeterProcessor::reset() noexcept
{
    for (auto& history : rmsHistory)
        history.fill (0.0f);
}

double IOMeterProcessor::levelOf (double sumOfSquares, int numSamples) noexcept
{
    auto level = -100.0;
    const auto rms = std::sqrt (sumOfSquares / numSamples);

    if (rms > 0.0)
        level = juce::jmax (20.0 * std::log10 (rms), -100.0);

    // A block with NaN or Inf has no level to show; the meter never displays a non-number.
    return std::isfinite (level) ? level : -100.0;
}

void IOMeterProcessor::io_calRMS (const juce::AudioBuffer<double>& buffer, int channel, std::atomic<double>& slot,
                                  juce::Array<float>& history, std::atomic<bool>& newValueFlag) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    auto level = -100.0;

    if (! buffer.hasBeenCleared() && numSamples >= 1 && buffer.getNumChannels() >= 1)
    {
        const auto* samples = buffer.getReadPointer (buffer.getNumChannels() < 2 ? 0 : channel);
        auto sum = 0.0;

        for (int i = 0; i < numSamples; ++i)
            sum += samples[i] * samples[i];

        level = levelOf (sum, numSamples);
    }

    postLevel (level, slot, history, newValueFlag);
}

void IOMeterProcessor::postLevel (double level, std::atomic<double>& slot, juce::Array<float>& history,
                                  std::atomic<bool>& newValueFlag) noexcept
{
    const auto n = historyLength;
    auto sum = 0.0f;

    if (history.size() >= n)
    {
        // The prepared history: the same shift and the same sum in the same order, without the checks
        // for a history still growing.
        auto* h = history.getRawDataPointer();
        std::memmove (h, h + 1, (size_t) (n - 1) * sizeof (float));
        h[n - 1] = static_cast<float> (level);

        for (int j = 0; j < n; ++j)
            sum += h[j];
    }
    else
    {
        for (int j = 0; j < n - 1; ++j)
        {
            const auto next = j + 1 < history.size() ? history.getUnchecked (j + 1) : 0.0f;

            if (j < history.size())
                history.setUnchecked (j, next);
            else
                history.add (next);
        }

        if (n - 1 < history.size())
            history.setUnchecked (n - 1, static_cast<float> (level));
        else
            history.add (static_cast<float> (level));

        for (int j = 0; j < n; ++j)
            sum += j < history.size() ? history.getUnchecked (j) : 0.0f;
    }

    const auto mean = static_cast<double> (sum / static_cast<float> (n));
    raise (slot, mean + 3.0, mean, newValueFlag);
}

void IOMeterProcessor::raise (std::atomic<double>& slot, double value, double above, std::atomic<bool>& newValueFlag) noexcept
{
    // Only this thread raises a slot, so its own last value needs no ordering; the release stores hand
    // the value to the reader without the full fence a sequentially consistent store costs, twice per
    // slot and block.
    if (above > slot.load (std::memory_order_relaxed))
        slot.store (value, std::memory_order_release);

    newValueFlag.store (true, std::memory_order_release);
}

void IOMeterProcessor::postRms (const juce::AudioBuffer<double>& buffer, int channel, int rmsSlot) noexcept
{
    jassert (juce::isPositiveAndBelow (rmsSlot, 4));
    io_calRMS (buffer, channel, meterSlot[(size_t) rmsSlot], rmsHistory[(size_t) rmsSlot], meterNewValue[(size_t) rmsSlot]);
}

void IOMeterProcessor::postRmsPair (const juce::AudioBuffer<double>& buffer, int firstRmsSlot) noexcept
{
    jassert (firstRmsSlot == 0 || firstRmsSlot == 2);
    const auto numSamples = buffer.getNumSamples();
    double levels[2] { -100.0, -100.0 };

    if (! buffer.hasBeenCleared() && numSamples >= 1 && buffer.getNumChannels() >= 1)
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (buffer.getNumChannels() < 2 ? 0 : 1);
        auto sumLeft = 0.0, sumRight = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            sumLeft += left[i] * left[i];
            sumRight += right[i] * right[i];
        }

        levels[0] = levelOf (sumLeft, numSamples);
        levels[1] = levelOf (sumRight, numSamples);
    }

    for (int k = 0; k < 2; ++k)
    {
        const auto s = (size_t) (firstRmsSlot + k);
        postLevel (levels[k], meterSlot[s], rmsHistory[s], meterNewValue[s]);
    }
}

void IOMeterProcessor::postPeak (const juce::AudioBuffer<double>& buffer, int channel, int peakSlot) noexcept
{
    jassert (peakSlot >= 4 && peakSlot < numSlots);

    if (channel >= buffer.getNumChannels())
        postPeakLevel (meterFloorDb, peakSlot);
    else if (buffer.hasBeenCleared())
        postPeakLevel (-100.0, peakSlot);
    else
        postPeakOf (largestMagnitude (buffer.getReadPointer (channel), buffer.getNumSamples()), peakSlot);
}

void IOMeterProcessor::postPeakOf (double peak, int peakSlot) noexcept
{
    auto& slot = meterSlot[(size_t) peakSlot];
    auto& raised = raisedPeaks[(size_t) (peakSlot - inputPeakLeft)];

    // The level never falls as the peak grows, so a peak no larger than the one whose level the slot
    // still holds cannot raise it: nearly every block, since the slot keeps the loudest level until
    // the reader takes it. Only the new-value flag is posted then, without the logarithm.
    if (peak <= raised.peak && slot.load (std::memory_order_relaxed) == raised.level)
    {
        meterNewValue[(size_t) peakSlot].store (true, std::memory_order_release);
        return;
    }

    const auto level = peakLevelOf (peak);

    if (level > slot.load (std::memory_order_relaxed) && peak > 0.0 && std::isfinite (peak))
        raised = { peak, level };

    postPeakLevel (level, peakSlot);
}

double IOMeterProcessor::peakLevelOf (double peak) noexcept
{
    return peak > 0.0 && std::isfinite (peak) ? juce::jmax (20.0 * std::log10 (peak), -100.0) : -100.0;
}

void IOMeterProcessor::postPeakLevel (double value, int peakSlot) noexcept
{
    raise (meterSlot[(size_t) peakSlot], value, value, meterNewValue[(size_t) peakSlot]);
}

void IOMeterProcessor::postLevels (const juce::AudioBuffer<double>& buffer, int firstRmsSlot) noexcept
{
    jassert (firstRmsSlot == 0 || firstRmsSlot == 2);
    const auto numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() >= 2 && numSamples >= 1 && ! buffer.hasBeenCleared())
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        postQuickLevels (BlockPasses::measurePairQuickly (left, right, numSamples), left, right, numSamples, firstRmsSlot);
        return;
    }

    postRmsPair (buffer, firstRmsSlot);
    postPeak (buffer, 0, firstRmsSlot + 4);
    postPeak (buffer, 1, firstRmsSlot + 5);
}

void IOMeterProcessor::postQuickLevels (const BlockPasses::PairLevels& quick, const double* left, const double* right,
                                        int numSamples, int firstRmsSlot) noexcept
{
    jassert ((firstRmsSlot == 0 || firstRmsSlot == 2) && numSamples >= 1);
    const double* channels[2] { left, right };

    for (int k = 0; k < 2; ++k)
    {
        const auto s = (size_t) (firstRmsSlot + k);
        postLevel (levelOfQuickSum (quick.sums[k], channels[k], numSamples), meterSlot[s], rmsHistory[s], meterNewValue[s]);
    }

    // A NaN anywhere in a channel makes its peak NaN, as largestMagnitude reports it.
    for (int k = 0; k < 2; ++k)
        postPeakOf (quick.hasNaN[k] ? std::numeric_limits<double>::quiet_NaN() : quick.peaks[k], firstRmsSlot + 4 + k);
}

double IOMeterProcessor::levelOfQuickSum (double quickSum, const double* samples, int numSamples) noexcept
{
    // The history keeps the level as a float, some 2^-24 of it apart from the next; the quick sum moves
    // the level by less than 4.35 dB times its relative tolerance, and each side's few roundings
    // (quotient, root, logarithm within two units in the last place, product) by a few units of
    // the double. Where the whole interval rounds to one float, that float is the ordered sum's.
    if (BlockPasses::quickSumInRange (quickSum))
    {
        const auto level = levelOf (quickSum, numSamples);
        const auto margin = 5.0 * BlockPasses::quickSumTolerance (numSamples)
                            + 64.0 * std::numeric_limits<double>::epsilon() * (1.0 + std::abs (level));

        const auto rounded = static_cast<float> (juce::jmax (level - margin, -100.0));

        if (rounded == static_cast<float> (juce::jmax (level + margin, -100.0)))
            return static_cast<double> (rounded);
    }

    auto sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += samples[i] * samples[i];

    return static_cast<double> (static_cast<float> (levelOf (sum, numSamples)));
}

float IOMeterProcessor::takeAndReset (int leftSlot, int rightSlot) noexcept
{
    if (metersFrozen.load())
        return meterFloorDb;

    double values[2] {};
    const int slots[2] { leftSlot, rightSlot };

    for (int i = 0; i < 2; ++i)
    {
        const auto s = (size_t) slots[i];

        if (meterNewValue[s].load())
        {
            values[i] = meterSlot[s].load();
            meterLastShown[s].store (values[i]);
            meterSlot[s].store (meterFloorDb);
        }
        else
        {
            values[i] = meterLastShown[s].load();
        }

        meterNewValue[s].store (false);
    }

    return static_cast<float> (juce::jmax (values[0], values[1]));
}
