/*
 * Block passes over double samples for stereo buffers: gain passes, level measurement (sums of
 * squares, peaks and NaN flags), range and finiteness checks, and conversion between float and
 * double. Each public method first runs an x86 vector section when SKYLOOP_X86_VECTORS is set.
 * That section uses AVX where CpuFeatures::hasAvx reports it and SSE2 otherwise, and returns the
 * number of samples it handled. A scalar loop then finishes the block from that index, and is the
 * whole pass in builds without the vector paths. No state survives between calls, and the
 * processor check is made again on each call.
 */
#include "dsp/BlockPasses.h"

#include "dsp/CpuFeatures.h"

#include <cmath>
#include <limits>

namespace
{
/** The chain's gain passes over a block: d = s * a, d = s * a * b, or d = d + s * a * b, each product
    rounded in the order of separate passes. The vector forms repeat the scalar operations lane by
    lane, so they give the same samples at every width. */
enum class GainPass
{
    // d = s * a; the b argument is ignored.
    scale,
    // d = (s * a) * b, one rounding after each product, as two scale passes would give.
    scaleTwice,
    // d = d + (s * a) * b; d is loaded in the same step, before its store.
    addScaledTwice
};

#if SKYLOOP_X86_VECTORS
// Returns the samples done, the largest even count not above n; the caller finishes the rest.
// Example: n = 5 gives 4.
template <GainPass pass>
int gainPassSse2 (double* d, const double* s, int n, double a, double b) noexcept
{
    const auto va = _mm_set1_pd (a), vb = _mm_set1_pd (b);
    int i = 0;

    for (; i + 2 <= n; i += 2)
    {
        const auto x = _mm_mul_pd (_mm_loadu_pd (s + i), va);

        if constexpr (pass == GainPass::scale)
            _mm_storeu_pd (d + i, x);
        else if constexpr (pass == GainPass::scaleTwice)
            _mm_storeu_pd (d + i, _mm_mul_pd (x, vb));
        else
            _mm_storeu_pd (d + i, _mm_add_pd (_mm_loadu_pd (d + i), _mm_mul_pd (x, vb)));
    }

    return i;
}

// Returns a multiple of 4 not above n, so up to three samples are left to gainPass's scalar loop.
template <GainPass pass>
__attribute__ ((target ("avx"))) int gainPassAvx (double* d, const double* s, int n, double a, double b) noexcept
{
    const auto va = _mm256_set1_pd (a), vb = _mm256_set1_pd (b);
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto x = _mm256_mul_pd (_mm256_loadu_pd (s + i), va);

        if constexpr (pass == GainPass::scale)
            _mm256_storeu_pd (d + i, x);
        else if constexpr (pass == GainPass::scaleTwice)
            _mm256_storeu_pd (d + i, _mm256_mul_pd (x, vb));
        else
            _mm256_storeu_pd (d + i, _mm256_add_pd (_mm256_loadu_pd (d + i), _mm256_mul_pd (x, vb)));
    }

    return i;
}
#endif

// The default b only serves the scale form, which never reads it.
template <GainPass pass>
void gainPass (double* d, const double* s, int n, double a, double b = 1.0) noexcept
{
    int i = 0;

#if SKYLOOP_X86_VECTORS
    // The AVX and SSE2 sections are alternatives: after AVX the rest goes straight to the scalar
    // loop. Example: n = 7 gives AVX 4 samples and the scalar loop 3.
    i = CpuFeatures::hasAvx() ? gainPassAvx<pass> (d, s, n, a, b) : gainPassSse2<pass> (d, s, n, a, b);
#endif

    for (; i < n; ++i)
    {
        if constexpr (pass == GainPass::scale)
            d[i] = s[i] * a;
        else if constexpr (pass == GainPass::scaleTwice)
            d[i] = s[i] * a * b;
        else
            d[i] = d[i] + s[i] * a * b;
    }
}

} // namespace

// In place is allowed: applyGain passes the same pointer as source and destination.
void BlockPasses::scale (double* destination, const double* source, int numSamples, double gain) noexcept
{
    gainPass<GainPass::scale> (destination, source, numSamples, gain);
}

void BlockPasses::addScaledTwice (double* destination, const double* source, int numSamples, double a,
                                  double b) noexcept
{
    gainPass<GainPass::addScaledTwice> (destination, source, numSamples, a, b);
}

// A cleared buffer is left alone, because its samples are known to be silent.
void BlockPasses::applyGain (juce::AudioBuffer<double>& buffer, double gain) noexcept
{
    if (gain == 1.0 || buffer.hasBeenCleared())
        return;

    // A gain of zero goes to JUCE's own applyGain, which clears the buffer and keeps the cleared
    // flag up to date.
    if (gain == 0.0)
    {
        buffer.applyGain (gain);
        return;
    }

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        gainPass<GainPass::scale> (samples, samples, buffer.getNumSamples(), gain);
    }
}

// The fused pass gives each sample the same value as applyGain (a) followed by applyGain (b).
void BlockPasses::applyTwoGains (juce::AudioBuffer<double>& buffer, double a, double b) noexcept
{
    if (buffer.hasBeenCleared())
        return;

    // The special gains go through applyGain twice so its shortcuts apply. Example: a = 0 clears
    // the buffer, and the following applyGain (b) returns early on the cleared flag. With a = 1,
    // only b is applied.
    if (a == 0.0 || a == 1.0 || b == 0.0 || b == 1.0)
    {
        applyGain (buffer, a);
        applyGain (buffer, b);
        return;
    }

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        gainPass<GainPass::scaleTwice> (samples, samples, buffer.getNumSamples(), a, b);
    }
}

// The sums of squares are added one sample at a time in order, in both forms, so the vector and
// scalar builds give the same sums.
BlockPasses::PairLevels BlockPasses::measurePair (const double* left, const double* right, int numSamples) noexcept
{
    PairLevels levels;

#if SKYLOOP_X86_VECTORS
    // Lane 0 left, lane 1 right; the maxima and the NaN test run in the shadow of the sums' chain of
    // additions.
    const auto signMask = _mm_set1_pd (-0.0);
    auto sums = _mm_setzero_pd(), peaks = sums, unordered = sums;

    for (int i = 0; i < numSamples; ++i)
    {
        // load_sd puts left[i] in lane 0 and zeroes lane 1, then loadh puts right[i] in lane 1.
        const auto x = _mm_loadh_pd (_mm_load_sd (left + i), right + i);
        sums = _mm_add_pd (sums, _mm_mul_pd (x, x));
        unordered = _mm_or_pd (unordered, _mm_cmpunord_pd (x, x));
        // Clearing the sign bit with andnot gives |x| without a branch.
        peaks = _mm_max_pd (peaks, _mm_andnot_pd (signMask, x));
    }

    _mm_storeu_pd (levels.sums, sums);
    _mm_storeu_pd (levels.peaks, peaks);
    // Bit 0 of the mask is the left lane and bit 1 the right lane.
    const auto nanMask = _mm_movemask_pd (unordered);
    levels.hasNaN[0] = (nanMask & 1) != 0;
    levels.hasNaN[1] = (nanMask & 2) != 0;
#else
    const double* channels[2] { left, right };

    for (int k = 0; k < 2; ++k)
    {
        auto sum = 0.0, peak = 0.0;
        auto sawNaN = false;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = channels[k][i];
            sum += x * x;
            sawNaN = sawNaN || x != x;
            peak = juce::jmax (peak, std::abs (x));
        }

        levels.sums[k] = sum;
        levels.peaks[k] = peak;
        levels.hasNaN[k] = sawNaN;
    }
#endif

    return levels;
}

namespace
{
/** The quick pair measurement's vector part from sample 0: per channel two sums of squares and two
    maxima side by side, and the NaN test; returns the samples done. Every accumulator is a named
    variable, so that all of them stay in registers. */
#if SKYLOOP_X86_VECTORS
struct QuickPartial
{
    // One sum of squares, peak and NaN flag per channel; index 0 is left and index 1 is right.
    double sums[2], peaks[2];
    bool hasNaN[2];
};

__attribute__ ((target ("avx"))) inline void reduceQuickAvx (__m256d sum, __m256d peak, __m256d unordered, QuickPartial& out,
                                                             int channel) noexcept
{
    // Folds the upper 128 bits onto the lower, then adds the two remaining lanes. The sum of lanes
    // 0 to 3 is therefore (l0 + l2) + (l1 + l3).
    const auto s = _mm_add_pd (_mm256_castpd256_pd128 (sum), _mm256_extractf128_pd (sum, 1));
    const auto p = _mm_max_pd (_mm256_castpd256_pd128 (peak), _mm256_extractf128_pd (peak, 1));
    out.sums[channel] = _mm_cvtsd_f64 (s) + _mm_cvtsd_f64 (_mm_unpackhi_pd (s, s));
    out.peaks[channel] = juce::jmax (_mm_cvtsd_f64 (p), _mm_cvtsd_f64 (_mm_unpackhi_pd (p, p)));
    out.hasNaN[channel] = _mm256_movemask_pd (unordered) != 0;
}

__attribute__ ((target ("avx"))) int measurePairQuicklyAvx (const double* left, const double* right, int n, QuickPartial& out) noexcept
{
    const auto signMask = _mm256_set1_pd (-0.0);
    // Each step takes eight samples, and the two vectors per channel take samples i..i+3 and
    // i+4..i+7. Example: left sample 13 lands in sumL1, lane 1.
    auto sumL0 = _mm256_setzero_pd(), sumL1 = sumL0, sumR0 = sumL0, sumR1 = sumL0;
    auto peakL0 = sumL0, peakL1 = sumL0, peakR0 = sumL0, peakR1 = sumL0, nanL = sumL0, nanR = sumL0;
    int i = 0;

    // Returns a multiple of 8; up to seven samples remain for measurePairQuickly's scalar loop.
    for (; i + 8 <= n; i += 8)
    {
        const auto l0 = _mm256_loadu_pd (left + i), l1 = _mm256_loadu_pd (left + i + 4);
        const auto r0 = _mm256_loadu_pd (right + i), r1 = _mm256_loadu_pd (right + i + 4);
        sumL0 = _mm256_add_pd (sumL0, _mm256_mul_pd (l0, l0));
        sumL1 = _mm256_add_pd (sumL1, _mm256_mul_pd (l1, l1));
        sumR0 = _mm256_add_pd (sumR0, _mm256_mul_pd (r0, r0));
        sumR1 = _mm256_add_pd (sumR1, _mm256_mul_pd (r1, r1));
        peakL0 = _mm256_max_pd (peakL0, _mm256_andnot_pd (signMask, l0));
        peakL1 = _mm256_max_pd (peakL1, _mm256_andnot_pd (signMask, l1));
        peakR0 = _mm256_max_pd (peakR0, _mm256_andnot_pd (signMask, r0));
        peakR1 = _mm256_max_pd (peakR1, _mm256_andnot_pd (signMask, r1));
        // An unordered compare is true in a lane if either operand is NaN. One compare of l0 with
        // l1 therefore tests eight samples: lane k covers samples i + k and i + 4 + k.
        nanL = _mm256_or_pd (nanL, _mm256_cmp_pd (l0, l1, _CMP_UNORD_Q));
        nanR = _mm256_or_pd (nanR, _mm256_cmp_pd (r0, r1, _CMP_UNORD_Q));
    }

    // The paired accumulators are combined lane by lane before the horizontal fold, so the
    // rounding of the sum depends on this grouping.
    reduceQuickAvx (_mm256_add_pd (sumL0, sumL1), _mm256_max_pd (peakL0, peakL1), nanL, out, 0);
    reduceQuickAvx (_mm256_add_pd (sumR0, sumR1), _mm256_max_pd (peakR0, peakR1), nanR, out, 1);
    return i;
}

inline void reduceQuickSse2 (__m128d sum, __m128d peak, __m128d unordered, QuickPartial& out, int channel) noexcept
{
    out.sums[channel] = _mm_cvtsd_f64 (sum) + _mm_cvtsd_f64 (_mm_unpackhi_pd (sum, sum));
    out.peaks[channel] = juce::jmax (_mm_cvtsd_f64 (peak), _mm_cvtsd_f64 (_mm_unpackhi_pd (peak, peak)));
    out.hasNaN[channel] = _mm_movemask_pd (unordered) != 0;
}

int measurePairQuicklySse2 (const double* left, const double* right, int n, QuickPartial& out) noexcept
{
    const auto signMask = _mm_set1_pd (-0.0);
    auto sumL0 = _mm_setzero_pd(), sumL1 = sumL0, sumR0 = sumL0, sumR1 = sumL0;
    auto peakL0 = sumL0, peakL1 = sumL0, peakR0 = sumL0, peakR1 = sumL0, nanL = sumL0, nanR = sumL0;
    int i = 0;

    // The SSE2 form takes four samples per step in two-lane halves. Its sums group differently
    // from the AVX form and can round differently.
    for (; i + 4 <= n; i += 4)
    {
        const auto l0 = _mm_loadu_pd (left + i), l1 = _mm_loadu_pd (left + i + 2);
        const auto r0 = _mm_loadu_pd (right + i), r1 = _mm_loadu_pd (right + i + 2);
        sumL0 = _mm_add_pd (sumL0, _mm_mul_pd (l0, l0));
        sumL1 = _mm_add_pd (sumL1, _mm_mul_pd (l1, l1));
        sumR0 = _mm_add_pd (sumR0, _mm_mul_pd (r0, r0));
        sumR1 = _mm_add_pd (sumR1, _mm_mul_pd (r1, r1));
        peakL0 = _mm_max_pd (peakL0, _mm_andnot_pd (signMask, l0));
        peakL1 = _mm_max_pd (peakL1, _mm_andnot_pd (signMask, l1));
        peakR0 = _mm_max_pd (peakR0, _mm_andnot_pd (signMask, r0));
        peakR1 = _mm_max_pd (peakR1, _mm_andnot_pd (signMask, r1));
        // As in the AVX form, one unordered compare covers both vectors of this step.
        nanL = _mm_or_pd (nanL, _mm_cmpunord_pd (l0, l1));
        nanR = _mm_or_pd (nanR, _mm_cmpunord_pd (r0, r1));
    }

    reduceQuickSse2 (_mm_add_pd (sumL0, sumL1), _mm_max_pd (peakL0, peakL1), nanL, out, 0);
    reduceQuickSse2 (_mm_add_pd (sumR0, sumR1), _mm_max_pd (peakR0, peakR1), nanR, out, 1);
    return i;
}

/** The quick input pass's vector part from sample 0 (see measureAndScaleQuickly); returns the samples
    done. One sum and one maximum per channel for the input and for the scaled block. */
struct QuickInputPartial
{
    // input holds the unscaled block. scaled holds the block after the gain, and its NaN flags are
    // filled but not read.
    QuickPartial input, scaled;
};

// One accumulator per quantity and channel, four lanes wide; returns a multiple of 4 not above n.
__attribute__ ((target ("avx"))) int measureAndScaleQuicklyAvx (double* left, double* right, int n, double gain, double* keptLeft,
                                                                double* keptRight, QuickInputPartial& out) noexcept
{
    const auto signMask = _mm256_set1_pd (-0.0), g = _mm256_set1_pd (gain);
    auto sumL = _mm256_setzero_pd(), sumR = sumL, peakL = sumL, peakR = sumL, nanL = sumL, nanR = sumL;
    auto scaledSumL = sumL, scaledSumR = sumL, scaledPeakL = sumL, scaledPeakR = sumL;
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        const auto l = _mm256_loadu_pd (left + i), r = _mm256_loadu_pd (right + i);
        // The unscaled samples are saved to kept before the in-place store below overwrites them.
        _mm256_storeu_pd (keptLeft + i, l);
        _mm256_storeu_pd (keptRight + i, r);
        sumL = _mm256_add_pd (sumL, _mm256_mul_pd (l, l));
        sumR = _mm256_add_pd (sumR, _mm256_mul_pd (r, r));
        peakL = _mm256_max_pd (peakL, _mm256_andnot_pd (signMask, l));
        peakR = _mm256_max_pd (peakR, _mm256_andnot_pd (signMask, r));
        nanL = _mm256_or_pd (nanL, _mm256_cmp_pd (l, l, _CMP_UNORD_Q));
        nanR = _mm256_or_pd (nanR, _mm256_cmp_pd (r, r, _CMP_UNORD_Q));

        // The scaled samples are the same products as a scale pass with this gain, and they are
        // measured as they are made.
        const auto sl = _mm256_mul_pd (l, g), sr = _mm256_mul_pd (r, g);
        _mm256_storeu_pd (left + i, sl);
        _mm256_storeu_pd (right + i, sr);
        scaledSumL = _mm256_add_pd (scaledSumL, _mm256_mul_pd (sl, sl));
        scaledSumR = _mm256_add_pd (scaledSumR, _mm256_mul_pd (sr, sr));
        scaledPeakL = _mm256_max_pd (scaledPeakL, _mm256_andnot_pd (signMask, sl));
        scaledPeakR = _mm256_max_pd (scaledPeakR, _mm256_andnot_pd (signMask, sr));
    }

    reduceQuickAvx (sumL, peakL, nanL, out.input, 0);
    reduceQuickAvx (sumR, peakR, nanR, out.input, 1);
    // The scaled entries reuse the input NaN masks; measureAndScaleQuickly takes only
    // input.hasNaN.
    reduceQuickAvx (scaledSumL, scaledPeakL, nanL, out.scaled, 0);
    reduceQuickAvx (scaledSumR, scaledPeakR, nanR, out.scaled, 1);
    return i;
}

int measureAndScaleQuicklySse2 (double* left, double* right, int n, double gain, double* keptLeft, double* keptRight,
                                QuickInputPartial& out) noexcept
{
    const auto signMask = _mm_set1_pd (-0.0), g = _mm_set1_pd (gain);
    auto sumL = _mm_setzero_pd(), sumR = sumL, peakL = sumL, peakR = sumL, nanL = sumL, nanR = sumL;
    auto scaledSumL = sumL, scaledSumR = sumL, scaledPeakL = sumL, scaledPeakR = sumL;
    int i = 0;

    for (; i + 2 <= n; i += 2)
    {
        const auto l = _mm_loadu_pd (left + i), r = _mm_loadu_pd (right + i);
        _mm_storeu_pd (keptLeft + i, l);
        _mm_storeu_pd (keptRight + i, r);
        sumL = _mm_add_pd (sumL, _mm_mul_pd (l, l));
        sumR = _mm_add_pd (sumR, _mm_mul_pd (r, r));
        peakL = _mm_max_pd (peakL, _mm_andnot_pd (signMask, l));
        peakR = _mm_max_pd (peakR, _mm_andnot_pd (signMask, r));
        nanL = _mm_or_pd (nanL, _mm_cmpunord_pd (l, l));
        nanR = _mm_or_pd (nanR, _mm_cmpunord_pd (r, r));

        const auto sl = _mm_mul_pd (l, g), sr = _mm_mul_pd (r, g);
        _mm_storeu_pd (left + i, sl);
        _mm_storeu_pd (right + i, sr);
        scaledSumL = _mm_add_pd (scaledSumL, _mm_mul_pd (sl, sl));
        scaledSumR = _mm_add_pd (scaledSumR, _mm_mul_pd (sr, sr));
        scaledPeakL = _mm_max_pd (scaledPeakL, _mm_andnot_pd (signMask, sl));
        scaledPeakR = _mm_max_pd (scaledPeakR, _mm_andnot_pd (signMask, sr));
    }

    reduceQuickSse2 (sumL, peakL, nanL, out.input, 0);
    reduceQuickSse2 (sumR, peakR, nanR, out.input, 1);
    reduceQuickSse2 (scaledSumL, scaledPeakL, nanL, out.scaled, 0);
    reduceQuickSse2 (scaledSumR, scaledPeakR, nanR, out.scaled, 1);
    return i;
}
#endif
} // namespace

// Only Form::automatic may take the AVX path; any other form takes SSE2 even where AVX is present.
// This fixes the lane grouping, and with it the rounding of the sums.
BlockPasses::PairLevels BlockPasses::measurePairQuickly (const double* left, const double* right, int numSamples, Form form) noexcept
{
    juce::ignoreUnused (form); // one form only without the x86 vector paths
    // The maximum of magnitudes does not depend on the order it is taken in (a NaN is reported
    // apart), and the squares are the same products as measurePair's: only the sums' rounding moves.
    PairLevels levels { { 0.0, 0.0 }, { 0.0, 0.0 }, { false, false } };
    int i = 0;

#if SKYLOOP_X86_VECTORS
    QuickPartial partial;
    // Both paths fill every field of partial, so nothing is read uninitialised.
    i = form == Form::automatic && CpuFeatures::hasAvx() ? measurePairQuicklyAvx (left, right, numSamples, partial)
                                                         : measurePairQuicklySse2 (left, right, numSamples, partial);

    for (int c = 0; c < 2; ++c)
    {
        levels.sums[c] = partial.sums[c];
        levels.peaks[c] = partial.peaks[c];
        levels.hasNaN[c] = partial.hasNaN[c];
    }
#endif

    const double* channels[2] { left, right };

    // The scalar loop continues from i and adds onto the vector partials. Example: numSamples = 11
    // on the AVX path means samples 8 to 10 are done here.
    for (int c = 0; c < 2; ++c)
    {
        for (int j = i; j < numSamples; ++j)
        {
            const auto x = channels[c][j];
            levels.sums[c] += x * x;
            levels.hasNaN[c] = levels.hasNaN[c] || x != x;
            levels.peaks[c] = juce::jmax (levels.peaks[c], std::abs (x));
        }
    }

    return levels;
}

// Copies the input to kept, measures it, scales the channels in place by gain and measures the
// scaled samples, all in one pass over the data.
BlockPasses::QuickInputMeasure BlockPasses::measureAndScaleQuickly (double* left, double* right, int numSamples, double gain,
                                                                    double* keptLeft, double* keptRight, Form form) noexcept
{
    juce::ignoreUnused (form); // one form only without the x86 vector paths
    // As measurePairQuickly, twice: the scaled samples are the same products as a gain pass after it.
    QuickInputMeasure m { { { 0.0, 0.0 }, { 0.0, 0.0 }, { false, false } }, { 0.0, 0.0 }, 0.0 };
    double scaledPeaks[2] { 0.0, 0.0 };
    int i = 0;

#if SKYLOOP_X86_VECTORS
    QuickInputPartial partial;
    // Form chooses the path as in measurePairQuickly.
    i = form == Form::automatic && CpuFeatures::hasAvx() ? measureAndScaleQuicklyAvx (left, right, numSamples, gain, keptLeft, keptRight, partial)
                                                         : measureAndScaleQuicklySse2 (left, right, numSamples, gain, keptLeft, keptRight, partial);

    for (int c = 0; c < 2; ++c)
    {
        m.input.sums[c] = partial.input.sums[c];
        m.input.peaks[c] = partial.input.peaks[c];
        m.input.hasNaN[c] = partial.input.hasNaN[c];
        m.scaledSums[c] = partial.scaled.sums[c];
        scaledPeaks[c] = partial.scaled.peaks[c];
    }
#endif

    double* channels[2] { left, right };
    double* kept[2] { keptLeft, keptRight };

    for (int c = 0; c < 2; ++c)
    {
        for (int j = i; j < numSamples; ++j)
        {
            const auto x = channels[c][j];
            // The copy is made before the in-place write to channels below.
            kept[c][j] = x;
            m.input.sums[c] += x * x;
            m.input.hasNaN[c] = m.input.hasNaN[c] || x != x;
            m.input.peaks[c] = juce::jmax (m.input.peaks[c], std::abs (x));

            const auto y = x * gain;
            channels[c][j] = y;
            m.scaledSums[c] += y * y;
            scaledPeaks[c] = juce::jmax (scaledPeaks[c], std::abs (y));
        }
    }

    // The zero floor makes an empty block report a scaled peak of 0.
    m.scaledPeak = juce::jmax (0.0, scaledPeaks[0], scaledPeaks[1]);
    return m;
}

// Checks only the first numChannels channels and numSamples samples, and stops at the first
// channel that fails. An empty range returns true.
bool BlockPasses::allFinite (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    // x * 0 is a zero for finite x and NaN for NaN or Inf, so a sum of such terms is NaN exactly when
    // one of them is, in whatever order it is taken: four sums run side by side.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        auto sum = 0.0;
        int i = 0;

#if SKYLOOP_X86_VECTORS
        const auto zero = _mm_setzero_pd();
        __m128d sums[4] { zero, zero, zero, zero };

        // Each step covers eight samples across four independent sums of two lanes each. The tail
        // after the last full step is done by the scalar loop below.
        for (; i + 8 <= numSamples; i += 8)
        {
 #pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                sums[k] = _mm_add_pd (sums[k], _mm_mul_pd (_mm_loadu_pd (samples + i + 2 * k), zero));
        }

        const auto total = _mm_add_pd (_mm_add_pd (sums[0], sums[1]), _mm_add_pd (sums[2], sums[3]));
        sum = _mm_cvtsd_f64 (total) + _mm_cvtsd_f64 (_mm_unpackhi_pd (total, total));
#endif

        for (; i < numSamples; ++i)
            sum += samples[i] * 0.0; // NaN or Inf anywhere makes the sum NaN

        // Terms from finite samples are ±0, and ±0 compares equal to 0.0, so only a NaN sum fails
        // here.
        if (sum != 0.0)
            return false;
    }

    return true;
}

// Returns false at the first channel with a sample whose magnitude is above bound, or with a NaN.
bool BlockPasses::allWithin (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, double bound) noexcept
{
    // |x| <= bound is false for NaN as for anything too large; the comparisons are and-ed, so the
    // loop has no branch per sample.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        int i = 0;

#if SKYLOOP_X86_VECTORS
        const auto limit = _mm_set1_pd (bound);
        // A mask of every bit except the sign gives |x| for each lane.
        const auto magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        // Every lane starts all ones, and each failed comparison clears its lane for good.
        auto allIn = _mm_castsi128_pd (_mm_set1_epi64x (-1));

        for (; i + 4 <= numSamples; i += 4)
        {
            const auto a = _mm_and_pd (_mm_loadu_pd (samples + i), magnitude);
            const auto b = _mm_and_pd (_mm_loadu_pd (samples + i + 2), magnitude);
            allIn = _mm_and_pd (allIn, _mm_and_pd (_mm_cmple_pd (a, limit), _mm_cmple_pd (b, limit)));
        }

        // 3 means both lanes stayed all ones. A channel fails here before its tail is looked at.
        if (_mm_movemask_pd (allIn) != 3)
            return false;
#endif

        auto inRange = true;

        for (; i < numSamples; ++i)
            inRange = inRange & (std::abs (samples[i]) <= bound);

        if (! inRange)
            return false;
    }

    return true;
}

#if SKYLOOP_X86_VECTORS
namespace
{
/** pairWithin's comparisons four samples of each channel at a time; returns where they stopped and
    leaves in within whether every sample so far was in range. */
__attribute__ ((target ("avx"))) int pairWithinAvx (const double* left, const double* right, int numSamples, double bound,
                                                    bool& within) noexcept
{
    const auto limit = _mm256_set1_pd (bound);
    const auto magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    auto allIn = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto a = _mm256_and_pd (_mm256_loadu_pd (left + i), magnitude);
        const auto b = _mm256_and_pd (_mm256_loadu_pd (right + i), magnitude);
        allIn = _mm256_and_pd (allIn, _mm256_and_pd (_mm256_cmp_pd (a, limit, _CMP_LE_OQ), _mm256_cmp_pd (b, limit, _CMP_LE_OQ)));
    }

    // 15 means all four lanes passed. Samples from the returned index on are still unchecked.
    within = _mm256_movemask_pd (allIn) == 15;
    return i;
}

__attribute__ ((target ("avx"))) int addZeroAvx (double* samples, int numSamples) noexcept
{
    const auto zero = _mm256_setzero_pd();
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
        _mm256_storeu_pd (samples + i, _mm256_add_pd (_mm256_loadu_pd (samples + i), zero));

    return i;
}
} // namespace
#endif

// Both channels must stay within bound over the same numSamples; an empty block returns true.
bool BlockPasses::pairWithin (const double* left, const double* right, int numSamples, double bound) noexcept
{
    // |x| <= bound is false for NaN as for anything too large; the comparisons are and-ed, so the
    // loops have no branch per sample.
    int i = 0;
    auto within = true;

#if SKYLOOP_X86_VECTORS
    if (CpuFeatures::hasAvx())
        i = pairWithinAvx (left, right, numSamples, bound, within);

    // The SSE2 section continues from where AVX stopped, or covers the whole block without AVX.
    // Example: numSamples = 7 with AVX gives AVX samples 0 to 3, SSE2 samples 4 and 5, and the
    // scalar loop sample 6.
    const auto limit = _mm_set1_pd (bound);
    const auto magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    auto allIn = _mm_castsi128_pd (_mm_set1_epi64x (-1));

    for (; i + 2 <= numSamples; i += 2)
    {
        const auto a = _mm_and_pd (_mm_loadu_pd (left + i), magnitude);
        const auto b = _mm_and_pd (_mm_loadu_pd (right + i), magnitude);
        allIn = _mm_and_pd (allIn, _mm_and_pd (_mm_cmple_pd (a, limit), _mm_cmple_pd (b, limit)));
    }

    // Combines the SSE2 result with the AVX one, so an earlier failure is kept.
    within = within && _mm_movemask_pd (allIn) == 3;
#endif

    for (; i < numSamples; ++i)
    {
        within = within & (std::abs (left[i]) <= bound);
        within = within & (std::abs (right[i]) <= bound);
    }

    return within;
}

// Replaces each sample by x + 0.0. In the default rounding mode this turns -0.0 into +0.0, and
// other values come back unchanged. The AVX, SSE2 and scalar sections cover the block in turn, as
// in pairWithin.
void BlockPasses::addZero (double* samples, int numSamples) noexcept
{
    int i = 0;

#if SKYLOOP_X86_VECTORS
    if (CpuFeatures::hasAvx())
        i = addZeroAvx (samples, numSamples);

    const auto zero = _mm_setzero_pd();

    for (; i + 2 <= numSamples; i += 2)
        _mm_storeu_pd (samples + i, _mm_add_pd (_mm_loadu_pd (samples + i), zero));
#endif

    for (; i < numSamples; ++i)
        samples[i] = samples[i] + 0.0;
}

// Writes every sample widened to double, an exact conversion, and returns whether every source
// magnitude was within bound. The check runs on the floats, so NaN and Inf fail it. An empty block
// returns true.
bool BlockPasses::widenCheckingWithin (const float* source, double* destination, int numSamples, float bound) noexcept
{
    // |x| <= bound is false for NaN as for Inf and anything too large; the comparisons are and-ed on
    // the floats as they come, so the loop has no branch per sample.
    int i = 0;
    auto allInSoFar = true;

#if SKYLOOP_X86_VECTORS
    const auto limit = _mm_set1_ps (bound);
    const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto allIn = _mm_castsi128_ps (_mm_set1_epi32 (-1));

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (source + i);
        // cvtps_pd widens the two low floats; movehl brings the upper two down for the second
        // store.
        _mm_storeu_pd (destination + i, _mm_cvtps_pd (x));
        _mm_storeu_pd (destination + i + 2, _mm_cvtps_pd (_mm_movehl_ps (x, x)));
        allIn = _mm_and_ps (allIn, _mm_cmple_ps (_mm_and_ps (x, magnitude), limit));
    }

    // 15 means all four lanes passed every comparison.
    allInSoFar = _mm_movemask_ps (allIn) == 15;
#endif

    for (; i < numSamples; ++i)
    {
        destination[i] = static_cast<double> (source[i]);
        allInSoFar = allInSoFar & (std::abs (source[i]) <= bound);
    }

    return allInSoFar;
}

// Each double is rounded to float as static_cast does, four at a time in the vector loop.
void BlockPasses::narrow (const double* source, float* destination, int numSamples) noexcept
{
    int i = 0;

#if SKYLOOP_X86_VECTORS
    for (; i + 4 <= numSamples; i += 4)
    {
        // cvtpd_ps fills only the two low float lanes, and movelh joins the low halves of both
        // results into four floats.
        const auto low = _mm_cvtpd_ps (_mm_loadu_pd (source + i));
        const auto high = _mm_cvtpd_ps (_mm_loadu_pd (source + i + 2));
        _mm_storeu_ps (destination + i, _mm_movelh_ps (low, high));
    }
#endif

    for (; i < numSamples; ++i)
        destination[i] = static_cast<float> (source[i]);
}

// The sum and the halving are done in double and narrowed once, in the same order in the vector
// and scalar loops, so both give the same floats.
void BlockPasses::averageToFloat (const double* left, const double* right, float* destination, int numSamples) noexcept
{
    int i = 0;

#if SKYLOOP_X86_VECTORS
    const auto half = _mm_set1_pd (0.5);

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto low = _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (left + i), _mm_loadu_pd (right + i)), half);
        const auto high = _mm_mul_pd (_mm_add_pd (_mm_loadu_pd (left + i + 2), _mm_loadu_pd (right + i + 2)), half);
        _mm_storeu_ps (destination + i, _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)));
    }
#endif

    for (; i < numSamples; ++i)
        destination[i] = static_cast<float> ((left[i] + right[i]) * 0.5);
}
