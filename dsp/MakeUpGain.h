#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/R515.h"
#include "processor/Globals.h"

#include <array>
#include <memory>

/** The drive bank's make-up gain: the level the bank took away from a block (sum of channel RMS in
    over sum of channel RMS out) comes back as a gain that ramps linearly across the block, from the
    gain at the end of the previous block to this block's.

        begin (block before the bank) -> the bank renders -> apply (block after the bank)

    A falling ratio takes effect at once, a rising one through a short linear glide. A block too quiet
    to measure, or one the bank silenced or broke, keeps the last gain. The ratio never exceeds what
    the bank can need for a block within the input's peak (largestRatio), so near-silence cannot blow
    the gain up.

    Thread: owned by the processing thread; prepare and reset while no audio runs. */
class MakeUpGain
{
public:
    using Bank = std::array<std::unique_ptr<R_515>, Globals::numDrives>;

    /** Levels (sum of channel RMS) below this count as silence: far below hearing, and far enough above
        single precision's smallest normal that the saturators' float arithmetic still measures them
        (below it the wet parts flush to zero). */
    static constexpr double quietestMeasurableLevel = 1.0e-20;

    /** Glide length for the rate; the gain starts at 0 and the first measurable block sets it from its
        own ratio. */
    void prepare (double sampleRate);

    /** After a non-finite block: a gain that is no longer a number starts again from 1, taking the next
        measurable block's own ratio. */
    void recoverFromNonFiniteInput() noexcept;

    /** Measures the block before the bank renders it; the bank's mix ramps must still stand at the
        block's start. */
    void begin (const juce::AudioBuffer<double>& buffer, const Bank& bank, int numChannels, int numSamples) noexcept;

    /** begin for a block its caller has measured: the sum over its channels of each channel's RMS (in
        the order begin adds them) and its largest absolute sample. */
    void begin (double summedRmsLevel, double peak, const Bank& bank, int numSamples) noexcept;

    /** begin for a block measured by BlockPasses::measureAndScaleQuickly: the scaled block's quick sums
        of squares and largest magnitude, and the samples it kept with the gain it scaled them by, from
        which the ordered sums are taken where the quick ones leave a decision in doubt. The kept
        samples must stay as they are until apply has run. */
    void beginQuickly (const double (&quickScaledSums)[2], double peak, const double* keptLeft, const double* keptRight,
                       double gain, const Bank& bank, int numSamples) noexcept;

    /** Measures the rendered block and applies this block's ramp to it in place. */
    void apply (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept;

    /** The largest make-up ratio the bank can need for a block whose samples stay within peak: the
        inverse of the cascade's smallest sample gain there, at either end of each saturator's mix
        ramp. Computed in double, so flushed denormals cannot inflate it. */
    static double largestRatio (const Bank& bank, double peak) noexcept;

    /** The gain reached at the end of the last block. */
    float getLastGain() const noexcept { return lastGain; }

    /** The rising gain's glide: floor (rate x 0.00001) steps. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> glide;

private:
    float lastGain = 1.0f;

    /** Set when there is no earlier ratio to continue from (after preparing, after a non-finite
        block): the next measurable block starts from its own ratio instead of a guess. */
    bool fromBlockRatio = false;

    /** largestRatio's chain through the bank: the level reaching the next saturator and the product
        of the smallest gains so far. */
    struct Bound
    {
        double level, smallestGain;
    };

    /** What the bound needs of one saturator: whether it is on and its mix ramp's two ends. */
    struct BoundInput
    {
        bool isOn = false;
        double ends[2] {};
    };

    static void boundThrough (Bound& b, const BoundInput& saturator) noexcept;
    static double ratioOf (const Bound& b) noexcept;

    /** The rendered block's ratio from a quick measurement (BlockPasses::measurePairQuickly) of its
        two channels, where that settles the ratio's float: true then, with usable false for a block
        the bank silenced (no ratio) or the float in r. False where only the ordered sums can tell. */
    bool quickBlockRatio (const juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, bool& usable,
                          float& r) noexcept;

    /** The ratio the block's measurement asks for, limited to what the bank can need for its peak. */
    double cappedRatio (double ratio) noexcept;

    /** Whether a bound worked out for these inputs at one peak may stand for a larger peak: every
        saturator's gain falls as its input grows, so the bound only rises with the peak, as long as
        the mix values lie in 0 ... 1 and no product in the chain leaves the normal range. */
    static bool boundRisesWithPeak (const std::array<BoundInput, Globals::numDrives>& inputs, double peak) noexcept;

    /** Whether the block's tests on levelIn clear the quick sums' tolerance; orders levelIn where not. */
    bool measurable (int numSamples) noexcept;

    /** levelIn from the ordered sums of the kept samples, where it came from quick sums. */
    void orderLevelIn() noexcept;

    /** The relative tolerance of a summed RMS level from quick sums of numSamples squares: half the
        sums' and a few roundings, with a wide margin. */
    static double quickLevelTolerance (int numSamples) noexcept;

    double levelIn = 0.0;
    double peakIn = 0.0;

    /** Set while levelIn comes from quick sums; the kept samples, their gain and count for ordering it. */
    bool levelInIsQuick = false;
    const double* keptInput[2] {};
    double keptGain = 1.0;
    int keptSamples = 0;
    std::array<BoundInput, Globals::numDrives> boundInputs {};

    /** The last bound worked out in full, a hair below its value (far more than its rounding), and
        the peak and inputs it was worked out for. Valid only where boundRisesWithPeak holds. */
    struct KnownBound
    {
        bool valid = false;
        double peak = 0.0, ratioBelowCap = 0.0;
        std::array<BoundInput, Globals::numDrives> inputs {};
    };

    KnownBound knownBound;
};
