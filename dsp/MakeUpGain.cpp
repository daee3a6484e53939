#include "dsp/MakeUpGain.h"

#include <cmath>
#include <limits>

namespace
{
/** Sum over channels of each channel's RMS; 0 for an empty or cleared block. Each channel's squares
    are summed in sample order; two channels run side by side, so that one's chain of additions hides
    the other's latency. */
double summedRms (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    if (numSamples == 0 || buffer.hasBeenCleared())
        return 0.0;

    auto total = 0.0;
    int channel = 0;

    for (; channel + 2 <= numChannels; channel += 2)
    {
        const auto* left = buffer.getReadPointer (channel);
        const auto* right = buffer.getReadPointer (channel + 1);
        auto sumLeft = 0.0, sumRight = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            sumLeft += left[i] * left[i];
            sumRight += right[i] * right[i];
        }

        total += std::sqrt (sumLeft / numSamples);
        total += std::sqrt (sumRight / numSamples);
    }

    for (; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        auto sum = 0.0;

        for (int i = 0; i < numSamples; ++i)
            sum += samples[i] * samples[i];

        total += std::sqrt (sum / numSamples);
    }

    return total;
}

/** Largest absolute sample over the channels. */
double peakOf (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    auto peak = 0.0;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), numSamples);
        peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
    }

    return peak;
}
} // namespace

void MakeUpGain::prepare (double sampleRate)
{
    glide.reset (static_cast<int> (std::floor (sampleRate * 0.00001)));
    glide.setCurrentAndTargetValue (0.0f);
    lastGain = 0.0f;
    fromBlockRatio = true; // the first measurable block starts from its own ratio
}

void MakeUpGain::recoverFromNonFiniteInput() noexcept
{
    if (! std::isfinite (lastGain) || ! std::isfinite (glide.getCurrentValue()))
    {
        glide.setCurrentAndTargetValue (1.0f);
        lastGain = 1.0f;
        fromBlockRatio = true;
    }
}

void MakeUpGain::begin (const juce::AudioBuffer<double>& buffer, const Bank& bank, int numChannels,
                        int numSamples) noexcept
{
    glide.skip (numSamples);

    levelIn = summedRms (buffer, numChannels, numSamples);
    const auto peakIn = buffer.hasBeenCleared() ? 0.0 : peakOf (buffer, numChannels, numSamples);
    // The mix ramps still stand at this block's start. Where the saturators are still linear the
    // bound is exact, and the single-precision render can lose a few parts in 10^7 more than it: the
    // margin (under 0.001 dB) keeps the bound from binding on ordinary blocks, while the near-silent
    // blow-ups it exists for lie orders of magnitude above it.
    ratioCap = largestRatio (bank, peakIn) * (1.0 + 1.0e-4);
}

void MakeUpGain::apply (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    const auto levelOut = summedRms (buffer, numChannels, numSamples);

    // A block too quiet to measure keeps the gain it found: nothing is heard in it, and the first
    // block after it continues from where the signal left off instead of ramping from a guess.
    auto g = lastGain;

    if (numChannels > 0 && levelIn >= quietestMeasurableLevel)
    {
        const auto ratio = levelIn / levelOut;

        if (levelOut > 0.0 && std::isfinite (ratio))
        {
            const auto r = static_cast<float> (juce::jmin (ratio, ratioCap));

            if (fromBlockRatio)
            {
                fromBlockRatio = false;
                glide.setCurrentAndTargetValue (r);
                lastGain = r;
                g = r;
            }
            else if (r <= glide.getCurrentValue())
            {
                glide.setCurrentAndTargetValue (r);
                g = r;
            }
            else
            {
                glide.setTargetValue (r);
                g = glide.getCurrentValue();
            }
        }
        // else: the saturators silenced or broke the signal; hold the gain instead of an infinite ratio.
    }

    if (numChannels >= 1 && numSamples >= 1 && ! buffer.hasBeenCleared())
    {
        // start + i * (g - start) / N, divided per sample: a precomputed step rounds differently for
        // block lengths that are not powers of two.
        const auto start = static_cast<double> (lastGain);
        const auto change = static_cast<double> (g) - start;
        const auto length = static_cast<double> (numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                samples[i] *= start + i * change / length;
        }
    }

    lastGain = g;
}

double MakeUpGain::largestRatio (const Bank& bank, double peak) noexcept
{
    // Each clip-cascade saturator maps x to (1 - m) x + k c (m x), c odd and concave on [0, inf), so
    // its gain y / x falls as |x| grows and is concave in m: over samples up to X and a ramp from m0
    // to m1, its smallest gain is at X and one end of the ramp, and its output stays below the
    // larger of the two. Chaining that bound through the bank bounds every sample's loss, so no
    // block within the peak can need a larger ratio.
    auto level = peak;
    auto smallestGain = 1.0;

    for (const auto& saturator : bank)
    {
        if (! saturator->isOn() || ! (level > 0.0))
            continue;

        const auto& ramp = saturator->mixRamp[0];
        auto lowest = std::numeric_limits<double>::max();
        auto highest = 0.0;

        for (const auto m : { ramp.getCurrentValue(), ramp.getTargetValue() })
        {
            auto a = juce::jlimit (-1.0, 1.0, m * level);

            for (int pass = 0; pass < 3; ++pass)
                a = 1.5 * a * (1.0 - a * a / 3.0);

            const auto out = (1.0 - m) * level + a * static_cast<double> (R_515::kGainCompensate);
            lowest = juce::jmin (lowest, out / level);
            highest = juce::jmax (highest, out);
        }

        smallestGain *= lowest;
        level = highest;
    }

    return smallestGain > 0.0 ? 1.0 / smallestGain : std::numeric_limits<double>::max();
}
