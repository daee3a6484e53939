#include "dsp/MakeUpGain.h"

#include "dsp/BlockPasses.h"
#include "dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** Sum over channels of each channel's RMS; 0 for an empty or cleared block. Each channel's squares
    are summed in sample order; two channels run side by side, so that one's chain of additions hides
    the other's latency. With peak given, it also receives the largest absolute sample over the
    channels, taken in the same pass (in the shadow of the additions); it is exact for finite samples,
    the only blocks whose ratio the cap can bound. */
double summedRms (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, double* peak = nullptr) noexcept
{
    if (peak != nullptr)
        *peak = 0.0;

    if (numSamples == 0 || buffer.hasBeenCleared())
        return 0.0;

    auto total = 0.0;
    auto largest = 0.0;
    int channel = 0;

    for (; channel + 2 <= numChannels; channel += 2)
    {
        const auto* left = buffer.getReadPointer (channel);
        const auto* right = buffer.getReadPointer (channel + 1);
        const auto levels = BlockPasses::measurePair (left, right, numSamples);
        largest = juce::jmax (largest, levels.peaks[0], levels.peaks[1]);
        total += std::sqrt (levels.sums[0] / numSamples);
        total += std::sqrt (levels.sums[1] / numSamples);
    }

    for (; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        auto sum = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            sum += samples[i] * samples[i];
            largest = juce::jmax (largest, std::abs (samples[i]));
        }

        total += std::sqrt (sum / numSamples);
    }

    if (peak != nullptr)
        *peak = largest;

    return total;
}

/** Sample i of every channel times start + i * change / numSamples, divided per sample as written: a
    precomputed step rounds differently for block lengths that are not powers of two. For a power of
    two the quotient is the product with its reciprocal, which is exact: both round the same real
    number, so every factor is the same without a division. The factor is worked out once per sample
    for all channels; the vector forms repeat the scalar operations lane by lane (the index converts
    exactly), so every product is the same. */
template <bool byReciprocal>
void rampScalar (double* const* channels, int numChannels, int begin, int numSamples, double start, double change) noexcept
{
    const auto length = static_cast<double> (numSamples);
    const auto reciprocal = 1.0 / length;

    for (int i = begin; i < numSamples; ++i)
    {
        const auto gain = start + (byReciprocal ? i * change * reciprocal : i * change / length);

        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] *= gain;
    }
}

#if SKYLOOP_X86_VECTORS
template <bool byReciprocal>
__attribute__ ((target ("avx"))) int rampAvx (double* const* channels, int numChannels, int numSamples, double start,
                                              double change) noexcept
{
    const auto startV = _mm256_set1_pd (start);
    const auto changeV = _mm256_set1_pd (change);
    const auto lengthV = _mm256_set1_pd (static_cast<double> (numSamples));
    const auto reciprocalV = _mm256_set1_pd (1.0 / static_cast<double> (numSamples));
    const auto four = _mm256_set1_pd (4.0);
    auto index = _mm256_set_pd (3.0, 2.0, 1.0, 0.0);
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto scaled = _mm256_mul_pd (index, changeV);
        const auto gain = _mm256_add_pd (startV, byReciprocal ? _mm256_mul_pd (scaled, reciprocalV) : _mm256_div_pd (scaled, lengthV));

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = channels[channel] + i;
            _mm256_storeu_pd (samples, _mm256_mul_pd (_mm256_loadu_pd (samples), gain));
        }

        index = _mm256_add_pd (index, four);
    }

    return i;
}

template <bool byReciprocal>
int rampSse2 (double* const* channels, int numChannels, int numSamples, double start, double change) noexcept
{
    const auto startV = _mm_set1_pd (start);
    const auto changeV = _mm_set1_pd (change);
    const auto lengthV = _mm_set1_pd (static_cast<double> (numSamples));
    const auto reciprocalV = _mm_set1_pd (1.0 / static_cast<double> (numSamples));
    const auto two = _mm_set1_pd (2.0);
    auto index = _mm_set_pd (1.0, 0.0);
    int i = 0;

    for (; i + 2 <= numSamples; i += 2)
    {
        const auto scaled = _mm_mul_pd (index, changeV);
        const auto gain = _mm_add_pd (startV, byReciprocal ? _mm_mul_pd (scaled, reciprocalV) : _mm_div_pd (scaled, lengthV));

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = channels[channel] + i;
            _mm_storeu_pd (samples, _mm_mul_pd (_mm_loadu_pd (samples), gain));
        }

        index = _mm_add_pd (index, two);
    }

    return i;
}
#endif

template <bool byReciprocal>
void applyRampBy (double* const* channels, int numChannels, int numSamples, double start, double change) noexcept
{
    int done = 0;

#if SKYLOOP_X86_VECTORS
    done = CpuFeatures::hasAvx() ? rampAvx<byReciprocal> (channels, numChannels, numSamples, start, change)
                                 : rampSse2<byReciprocal> (channels, numChannels, numSamples, start, change);
#endif

    rampScalar<byReciprocal> (channels, numChannels, done, numSamples, start, change);
}

void applyRamp (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, double start, double change) noexcept
{
    auto* const* channels = buffer.getArrayOfWritePointers();

    if (juce::isPowerOfTwo (numSamples))
        applyRampBy<true> (channels, numChannels, numSamples, start, change);
    else
        applyRampBy<false> (channels, numChannels, numSamples, start, change);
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
    auto peak = 0.0;
    const auto level = summedRms (buffer, numChannels, numSamples, &peak);
    begin (level, peak, bank, numSamples);
}

void MakeUpGain::beginQuickly (const double (&quickScaledSums)[2], double peak, const double* keptLeft,
                               const double* keptRight, double gain, const Bank& bank, int numSamples) noexcept
{
    keptInput[0] = keptLeft;
    keptInput[1] = keptRight;
    keptGain = gain;
    keptSamples = numSamples;

    if (numSamples >= 1 && BlockPasses::quickSumInRange (quickScaledSums[0]) && BlockPasses::quickSumInRange (quickScaledSums[1]))
    {
        auto level = 0.0;
        level += std::sqrt (quickScaledSums[0] / numSamples);
        level += std::sqrt (quickScaledSums[1] / numSamples);
        begin (level, peak, bank, numSamples);
        levelInIsQuick = true;
        return;
    }

    begin (0.0, peak, bank, numSamples);
    levelInIsQuick = true;
    orderLevelIn();
}

void MakeUpGain::orderLevelIn() noexcept
{
    if (! levelInIsQuick)
        return;

    // The products and the order of measureAndScale's sums: each scaled sample squared, added in
    // sample order, the channels' RMS added left first.
    levelIn = 0.0;

    for (const auto* samples : keptInput)
    {
        auto sum = 0.0;

        for (int i = 0; i < keptSamples; ++i)
        {
            const auto y = samples[i] * keptGain;
            sum += y * y;
        }

        levelIn += std::sqrt (sum / keptSamples);
    }

    levelInIsQuick = false;
}

double MakeUpGain::quickLevelTolerance (int numSamples) noexcept
{
    return 2.0 * BlockPasses::quickSumTolerance (numSamples) + 32.0 * std::numeric_limits<double>::epsilon();
}

bool MakeUpGain::measurable (int numSamples) noexcept
{
    if (levelInIsQuick)
    {
        const auto tolerance = quickLevelTolerance (numSamples);

        if (levelIn * (1.0 - tolerance) >= quietestMeasurableLevel)
            return true;

        if (levelIn * (1.0 + tolerance) < quietestMeasurableLevel)
            return false;

        orderLevelIn();
    }

    return levelIn >= quietestMeasurableLevel;
}

void MakeUpGain::begin (double summedRmsLevel, double peak, const Bank& bank, int numSamples) noexcept
{
    glide.skip (numSamples);
    levelIn = summedRmsLevel;
    levelInIsQuick = false;
    peakIn = peak;

    // The mix ramps still stand at this block's start: their ends are taken now, and the bound is
    // worked out from them in apply, where a block needs it.
    for (size_t s = 0; s < bank.size(); ++s)
    {
        const auto& ramp = bank[s]->mixRamp[0];
        boundInputs[s] = { bank[s]->isOn(), { ramp.getCurrentValue(), ramp.getTargetValue() } };
    }
}

bool MakeUpGain::quickBlockRatio (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples,
                                  bool& usable, float& r) noexcept
{
    if (numChannels != 2 || numSamples < 1 || buffer.hasBeenCleared())
        return false;

    const auto quick = BlockPasses::measurePairQuickly (buffer.getReadPointer (0), buffer.getReadPointer (1), numSamples);

    if (! BlockPasses::quickSumInRange (quick.sums[0]) || ! BlockPasses::quickSumInRange (quick.sums[1]))
        return false;

    // A quick sum is exactly 0 where the ordered one is: every square is then 0.
    if (quick.sums[0] == 0.0 && quick.sums[1] == 0.0)
    {
        usable = false;
        return true;
    }

    auto levelOut = 0.0;
    levelOut += std::sqrt (quick.sums[0] / numSamples);
    levelOut += std::sqrt (quick.sums[1] / numSamples);

    // A quick level lies within quickLevelTolerance of the ordered one, the ratio within the sum of
    // its two levels' tolerances. The cap and the rounding to float never fall as the ratio rises, so
    // where both ends of the interval give one float, the ordered levels give it too.
    const auto tolerance = (levelInIsQuick ? 2.0 : 1.0) * quickLevelTolerance (numSamples);
    const auto ratio = levelIn / levelOut;
    const auto highest = ratio * (1.0 + tolerance);

    if (! std::isfinite (highest))
        return false;

    // Where the top of the interval lies within the cap, all of it does: one look at the cap.
    const auto lowest = ratio * (1.0 - tolerance);
    const auto cappedHighest = cappedRatio (highest);
    const auto low = static_cast<float> (cappedHighest == highest ? lowest : cappedRatio (lowest));

    if (low != static_cast<float> (cappedHighest))
        return false;

    usable = true;
    r = low;
    return true;
}

void MakeUpGain::apply (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    // A block too quiet to measure keeps the gain it found: nothing is heard in it, and the first
    // block after it continues from where the signal left off instead of ramping from a guess.
    auto g = lastGain;

    if (numChannels > 0 && measurable (numSamples))
    {
        // The ratio's float from the quick sums where they settle it, from the ordered sums elsewhere.
        // Unusable where the saturators silenced or broke the signal: the gain holds then, instead of
        // taking an infinite ratio.
        auto usable = false;
        auto r = 0.0f;

        if (! quickBlockRatio (buffer, numChannels, numSamples, usable, r))
        {
            orderLevelIn();
            const auto levelOut = summedRms (buffer, numChannels, numSamples);
            const auto ratio = levelIn / levelOut;
            usable = levelOut > 0.0 && std::isfinite (ratio);

            if (usable)
                r = static_cast<float> (cappedRatio (ratio));
        }

        if (usable)
        {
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
    }

    if (numChannels >= 1 && numSamples >= 1 && ! buffer.hasBeenCleared())
    {
        const auto start = static_cast<double> (lastGain);
        const auto change = static_cast<double> (g) - start;

        if (change == 0.0)
        {
            // A held gain: every sample's factor is start + i * 0 / N, that is start + 0 (which also
            // turns a -0 into +0). A factor of exactly 1 leaves every sample as it is.
            const auto gain = start + 0.0;

            if (gain != 1.0)
                for (int channel = 0; channel < numChannels; ++channel)
                    juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), gain, numSamples);
        }
        else
        {
            applyRamp (buffer, numChannels, numSamples, start, change);
        }
    }

    lastGain = g;
}

void MakeUpGain::boundThrough (Bound& b, const BoundInput& saturator) noexcept
{
    // Each clip-cascade saturator maps x to (1 - m) x + k c (m x), c odd and concave on [0, inf), so
    // its gain y / x falls as |x| grows and is concave in m: over samples up to X and a ramp from m0
    // to m1, its smallest gain is at X and one end of the ramp, and its output stays below the
    // larger of the two. Chaining that bound through the bank bounds every sample's loss, so no
    // block within the peak can need a larger ratio.
    if (! saturator.isOn || ! (b.level > 0.0))
        return;

    auto lowest = std::numeric_limits<double>::max();
    auto highest = 0.0;

    // A settled ramp has one end twice; the second pass would find the same values.
    for (int e = 0; e < (saturator.ends[1] == saturator.ends[0] ? 1 : 2); ++e)
    {
        const auto m = saturator.ends[e];
        auto a = juce::jlimit (-1.0, 1.0, m * b.level);

        for (int pass = 0; pass < 3; ++pass)
            a = 1.5 * a * (1.0 - a * a / 3.0);

        const auto out = (1.0 - m) * b.level + a * static_cast<double> (R_515::kGainCompensate);
        lowest = juce::jmin (lowest, out / b.level);
        highest = juce::jmax (highest, out);
    }

    b.smallestGain *= lowest;
    b.level = highest;
}

double MakeUpGain::ratioOf (const Bound& b) noexcept
{
    return b.smallestGain > 0.0 ? 1.0 / b.smallestGain : std::numeric_limits<double>::max();
}

namespace
{
/** The peaks for which a bound may stand for a larger peak's: far enough from zero that no product in
    the chain becomes subnormal (flushed to zero, the saturators' gain would jump), and far below the
    magnitudes where one could overflow. Samples of audio lie well inside. */
constexpr double smallestRisingPeak = 1.0e-200, largestRisingPeak = 1.0e6;

/** Mix values below this (except 0) could carry a product into the subnormal range. */
constexpr double smallestRisingMix = 1.0e-30;
} // namespace

bool MakeUpGain::boundRisesWithPeak (const std::array<BoundInput, Globals::numDrives>& inputs, double peak) noexcept
{
    if (! (peak >= smallestRisingPeak && peak <= largestRisingPeak))
        return false;

    for (const auto& saturator : inputs)
        if (saturator.isOn)
            for (auto m : saturator.ends)
                if (! (m == 0.0 || (m >= smallestRisingMix && m <= 1.0)))
                    return false;

    return true;
}

double MakeUpGain::cappedRatio (double ratio) noexcept
{
    const auto sameInput = [] (const BoundInput& a, const BoundInput& b) { return a.isOn == b.isOn && a.ends[0] == b.ends[0] && a.ends[1] == b.ends[1]; };

    // With mix values in 0 ... 1 each saturator's output rises with its input and its gain falls (see
    // boundThrough), so the exact bound never falls as the peak rises; the computed one differs from
    // the exact one by a few dozen roundings, under 1e-13 of it, and the known bound is kept 1e-9
    // below its value. A ratio within the bound of a smaller peak and the same inputs is therefore
    // within this block's bound too, and the limit gives the ratio itself: no need to work it out.
    // Nearly every block is such a block: the bound only binds far below hearing.
    if (knownBound.valid && peakIn >= knownBound.peak && peakIn <= largestRisingPeak && ratio <= knownBound.ratioBelowCap
        && std::equal (boundInputs.begin(), boundInputs.end(), knownBound.inputs.begin(), sameInput))
        return ratio;

    // Where the saturators are still linear the bound is exact, and the single-precision render can
    // lose a few parts in 10^7 more than it: the margin (under 0.001 dB) keeps the bound from binding
    // on ordinary blocks, while the near-silent blow-ups it exists for lie orders of magnitude above it.
    Bound b { peakIn, 1.0 };

    for (const auto& saturator : boundInputs)
        boundThrough (b, saturator);

    const auto ratioCap = ratioOf (b) * (1.0 + 1.0e-4);

    if (boundRisesWithPeak (boundInputs, peakIn))
        knownBound = { true, peakIn, ratioCap * (1.0 - 1.0e-9), boundInputs };

    return juce::jmin (ratio, ratioCap);
}

double MakeUpGain::largestRatio (const Bank& bank, double peak) noexcept
{
    Bound b { peak, 1.0 };

    for (const auto& saturator : bank)
    {
        const auto& ramp = saturator->mixRamp[0];
        boundThrough (b, { saturator->isOn(), { ramp.getCurrentValue(), ramp.getTargetValue() } });
    }

    return ratioOf (b);
}
