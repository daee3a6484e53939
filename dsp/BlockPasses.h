#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

/** The chain's passes over a whole block: gains, the input's measurement and the range check, at the
    widest vector the processor offers (CpuFeatures). Each repeats the scalar operations lane by lane,
    every product rounded in the order of separate passes and every sum taken in sample order, so the
    samples and values are the same at every width. Real-time safe: no allocation, no locks. */
class BlockPasses
{
public:
    /** destination[i] := source[i] * gain. */
    static void scale (double* destination, const double* source, int numSamples, double gain) noexcept;

    /** destination[i] := destination[i] + source[i] * a * b. */
    static void addScaledTwice (double* destination, const double* source, int numSamples, double a,
                                double b) noexcept;

    /** buffer.applyGain (gain) with AudioBuffer's own rules (a block marked clear and a gain of exactly 1
        leave the samples, 0 writes zeros), the same products. */
    static void applyGain (juce::AudioBuffer<double>& buffer, double gain) noexcept;

    /** buffer.applyGain (a), then buffer.applyGain (b), in one pass where neither is one of the gains
        that AudioBuffer treats apart (1 leaves the samples, 0 writes zeros). */
    static void applyTwoGains (juce::AudioBuffer<double>& buffer, double a, double b) noexcept;

    /** Two channels' sums of squares (each in sample order) and largest magnitudes, taken side by side
        in one pass. hasNaN says whether a channel held a NaN; its peak is then not defined. */
    struct PairLevels
    {
        double sums[2], peaks[2];
        bool hasNaN[2];

        /** True when every sample of both channels is finite, as allFinite tells: without a NaN a
            channel's peak is its exact largest magnitude, infinite exactly when a sample is. */
        bool allFinite() const noexcept
        {
            return ! hasNaN[0] && ! hasNaN[1] && std::isfinite (peaks[0]) && std::isfinite (peaks[1]);
        }
    };

    static PairLevels measurePair (const double* left, const double* right, int numSamples) noexcept;

    /** The vector form a quick measuring pass takes: the widest the processor offers, or SSE2 (for
        tests on processors with more). */
    enum class Form
    {
        automatic,
        sse2
    };

    /** measurePair with each channel's squares summed in whatever order runs fastest (several sums side
        by side), so not bound by the latency of one chain of additions. The peaks and NaN flags are
        measurePair's; a channel's sum lies within quickSumTolerance of the ordered sum (relative), as
        long as it is finite. For callers that round what they derive from the sum far more coarsely
        and take the ordered sum only where the tolerance leaves that rounding in doubt. */
    static PairLevels measurePairQuickly (const double* left, const double* right, int numSamples,
                                          Form form = Form::automatic) noexcept;

    /** What the input's one pass finds: the block as it came (for the meters), measured as
        measurePairQuickly measures, and the scaled block's quick sums of squares and largest
        magnitude over both channels (for the make-up gain; defined where no sample is NaN). */
    struct QuickInputMeasure
    {
        PairLevels input;
        double scaledSums[2], scaledPeak;
    };

    /** Measures two channels quickly, keeps their samples in keptLeft and keptRight (for ordered sums
        where the quick ones leave a decision in doubt), scales them by gain in place and measures
        them again, all in one pass. */
    static QuickInputMeasure measureAndScaleQuickly (double* left, double* right, int numSamples, double gain,
                                                     double* keptLeft, double* keptRight, Form form = Form::automatic) noexcept;

    /** The largest relative distance between two sums of the same numSamples non-negative terms
        taken in different orders: each lies within (n - 1) roundings of the exact sum, and twice that
        bounds the distance, here with a wide margin. */
    static double quickSumTolerance (int numSamples) noexcept
    {
        return 4.0 * (numSamples + 1) * std::numeric_limits<double>::epsilon();
    }

    /** Quick sums in this range (or exactly 0) keep their tolerance through what the callers derive
        from them: no square root, quotient or logarithm of them leaves the normal range. */
    static bool quickSumInRange (double sum) noexcept { return sum == 0.0 || (sum >= 1.0e-200 && sum <= 1.0e200); }

    /** True when every sample of the first numChannels channels is finite. */
    static bool allFinite (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept;

    /** True when every sample of the first numChannels channels is a number no larger in magnitude than
        bound (NaN, Inf and anything larger give false). */
    static bool allWithin (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, double bound) noexcept;

    /** allWithin for two channels side by side, in one pass over both. */
    static bool pairWithin (const double* left, const double* right, int numSamples, double bound) noexcept;

    /** samples[i] := samples[i] + 0: what a filter that cancels itself leaves (a -0 becomes +0, every
        other value stays, NaN included). */
    static void addZero (double* samples, int numSamples) noexcept;

    /** destination[i] := source[i] as a double; true when every sample is a number no larger in
        magnitude than bound (NaN, Inf and anything larger give false). */
    static bool widenCheckingWithin (const float* source, double* destination, int numSamples, float bound) noexcept;

    /** destination[i] := source[i] rounded to float, as static_cast rounds. */
    static void narrow (const double* source, float* destination, int numSamples) noexcept;

    /** destination[i] := (left[i] + right[i]) * 0.5 rounded to float (the analyser's mono view). */
    static void averageToFloat (const double* left, const double* right, float* destination, int numSamples) noexcept;
};
