/*
 * Checks the whole-block helpers of BlockPasses against plain per-sample arithmetic: widening with
 * a range check, adding zero, the ordered and quick pair measurements, the quick input pass,
 * narrowing and averaging. Each test sweeps block lengths from empty or one sample upward, so both
 * the vector part and the scalar tail run, and moves awkward values (zeros of both signs,
 * denormals, NaN, infinities, huge values) through every position. Results are compared bit for
 * bit with sameBits, and a sentinel one slot past the end catches any write beyond the block.
 */
#include "dsp/BlockPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Compares the stored bits rather than using ==, so -0 and +0 count as different, and a NaN
// matches only a NaN with the same bits.
template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

/** Values that round when narrowed, the ends of float range and both zeros. */
std::vector<double> awkwardDoubles (int numSamples)
{
    // 1.0e-40 lies below float's normal range, so narrowing it gives a float denormal;
    // 3.4028234e38 sits at the top of float range.
    const double pool[] { 1.0 / 3.0, -2.0 / 3.0, 0.1, 1.0e-40, -0.0, 3.4028234e38, -1.0e30, 0.7071067811865476, 123456.789 };
    std::vector<double> values ((size_t) numSamples);

    // The factor keeps repeated pool entries from being identical: i = 9 gives (1/3) * 1.009
    // rather than 1/3 again, while -0.0 stays -0.0 because -0 times a positive number is -0.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = pool[i % std::size (pool)] * (1.0 + 0.001 * (double) i);

    return values;
}

struct WidenCase
{
    const char* name;
    float bad; ///< placed at badAt; 0 places nothing
};

// The cases below straddle this bound: one exactly at it, one the next float above it, and values
// far outside it.
constexpr float widenBound = 1.0e6f;

// Since the check is |x| <= bound, "at the bound" counts as within. NaN fails every comparison, so
// it counts as beyond, just as the infinities do.
const WidenCase widenCases[] { { "all within", 0.0f },
                               { "at the bound", -widenBound },
                               { "NaN", std::numeric_limits<float>::quiet_NaN() },
                               { "+Inf", std::numeric_limits<float>::infinity() },
                               { "-Inf", -std::numeric_limits<float>::infinity() },
                               { "just beyond the bound", std::nextafter (widenBound, 2.0f * widenBound) },
                               { "largest float", -std::numeric_limits<float>::max() } };
} // namespace

// The host's float block is widened for the chain with one pass that also finds input beyond the
// bound (NaN and Inf included), and narrowed back after it: the same values as a per-sample
// static_cast and |x| <= bound, in the vector part and in the tail, wherever the bad sample lies.
TEST (BlockPasses, WidenFindsSamplesBeyondTheBoundAnywhereAndKeepsEveryValue)
{
    for (const auto& c : widenCases)
    {
        for (int numSamples = 0; numSamples <= 11; ++numSamples)
        {
            // jmax keeps one pass for an empty block. badAt is then 0, but nothing is placed
            // because placed needs numSamples > 0.
            for (int badAt = 0; badAt < juce::jmax (1, numSamples); ++badAt)
            {
                SCOPED_TRACE (testing::Message() << c.name << ", " << numSamples << " samples, bad at " << badAt);
                std::vector<float> input ((size_t) numSamples);

                // Alternating signs with magnitudes from 0.37 up to 4.07 (i = 0 gives 0.37, i = 1
                // gives -0.74), all well inside the bound, so only the placed value can fail the
                // check.
                for (int i = 0; i < numSamples; ++i)
                    input[(size_t) i] = 0.37f * (float) (i + 1) * (i % 2 == 0 ? 1.0f : -1.0f);

                // A bad value of 0 marks "all within", which places nothing.
                const auto placed = c.bad != 0.0f && numSamples > 0;

                if (placed)
                    input[(size_t) badAt] = c.bad;

                // The extra slot, set to 42, must come back untouched.
                std::vector<double> widened ((size_t) numSamples + 1, 42.0);
                const auto within = BlockPasses::widenCheckingWithin (input.data(), widened.data(), numSamples, widenBound);

                // Worked case: for NaN, std::abs(NaN) <= 1e6 is false, so the expected result is
                // false.
                EXPECT_EQ (within, ! placed || std::abs (c.bad) <= widenBound);

                // A NaN input is excused from the bit check; every other value must equal its
                // static_cast to double exactly.
                for (int i = 0; i < numSamples; ++i)
                    EXPECT_TRUE (sameBits (widened[(size_t) i], static_cast<double> (input[(size_t) i])) || std::isnan (input[(size_t) i]))
                        << "at " << i;

                EXPECT_EQ (widened[(size_t) numSamples], 42.0) << "wrote past the end";

                juce::AudioBuffer<double> asDoubles (1, juce::jmax (1, numSamples));
                for (int i = 0; i < numSamples; ++i)
                    asDoubles.setSample (0, i, static_cast<double> (input[(size_t) i]));

                // The check on double input must give the same answer as the widening pass for the
                // same values.
                EXPECT_EQ (BlockPasses::allWithin (asDoubles, 1, numSamples, widenBound), within) << "the double entry's check";

                // The partner channel holds 0.5 everywhere, so only the channel under test decides
                // the answer. It has numSamples + 1 entries, so its pointer stays valid for an
                // empty block.
                const std::vector<double> quiet ((size_t) numSamples + 1, 0.5);
                EXPECT_EQ (BlockPasses::pairWithin (asDoubles.getReadPointer (0), quiet.data(), numSamples, widenBound), within)
                    << "the pair check, left";
                // The same check with the channels swapped, so the pair check catches a bad value
                // on either side.
                EXPECT_EQ (BlockPasses::pairWithin (quiet.data(), asDoubles.getReadPointer (0), numSamples, widenBound), within)
                    << "the pair check, right";
            }
        }
    }
}

// What a self-cancelling filter leaves: a -0 anywhere (vector part or tail) becomes +0, and every other
// value keeps its bits, NaN and denormals included; nothing past the end is touched.
TEST (BlockPasses, AddingZeroTurnsOnlyNegativeZerosPositive)
{
    // Both zeros, positive and negative denormals, NaN, -Inf, an ordinary value and a huge
    // negative value.
    const double pool[] { -0.0, 0.0, 1.0e-310, -1.0e-310, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
                          0.75, -3.0e300 };

    for (int numSamples = 0; numSamples <= 11; ++numSamples)
    {
        // Each shift moves every pool value to a new position, so a -0 reaches both the vector
        // part and the tail.
        for (int shift = 0; shift < (int) std::size (pool); ++shift)
        {
            SCOPED_TRACE (testing::Message() << numSamples << " samples, pool shifted by " << shift);
            // The slot past the end is -0 rather than +0: if addZero ran one sample too far, it
            // would turn this slot to +0 and the check at the end would fail.
            std::vector<double> samples ((size_t) numSamples + 1, -0.0);

            for (int i = 0; i < numSamples; ++i)
                samples[(size_t) i] = pool[(size_t) (i + shift) % std::size (pool)];

            const auto before = samples;
            BlockPasses::addZero (samples.data(), numSamples);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = before[(size_t) i];
                // x == 0.0 holds for both zeros, so each is expected to become +0. A NaN compares
                // false and is expected to keep its own bits, as is every nonzero value, denormals
                // included.
                EXPECT_TRUE (sameBits (samples[(size_t) i], x == 0.0 ? 0.0 : x)) << "at " << i;
            }

            EXPECT_TRUE (sameBits (samples[(size_t) numSamples], -0.0)) << "wrote past the end";
        }
    }
}

// The output meters' pass over two channels also answers the finite check: exactly where allFinite
// does, for a NaN or an infinity in either channel, in the vector part or the tail, after a NaN, and
// for finite samples whose squares overflow.
TEST (BlockPasses, PairLevelsTellFiniteBlocksAsAllFiniteDoes)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    // 1.0e300 is finite but its square overflows. The pairs put a NaN before an infinity and the
    // other way round, to check that the first bad value does not hide the second.
    const std::vector<std::vector<double>> placements { {}, { nan }, { inf }, { -inf }, { 1.0e300 }, { -1.0e300, 1.0e300 }, { nan, inf }, { inf, nan }, { -inf, 0.5 } };

    for (const auto& placed : placements)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int numSamples : { 1, 2, 7, 64 })
            {
                SCOPED_TRACE (testing::Message() << placed.size() << " placed in channel " << channel << ", " << numSamples
                                                 << " samples, first " << (placed.empty() ? 0.0 : placed[0]));
                juce::AudioBuffer<double> block (2, numSamples);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < numSamples; ++i)
                        block.setSample (c, i, 0.25 * (c + 1) * std::sin (0.3 * i));

                // Placed values fill the block from its last sample backwards. With 7 samples, two
                // values land at 6 and 5; with 1 sample, k = 1 wraps to index 0 and overwrites the
                // first value.
                for (size_t k = 0; k < placed.size(); ++k)
                    block.setSample (channel, (int) ((size_t) numSamples - 1 - k % (size_t) numSamples), placed[k]);

                const auto levels = BlockPasses::measurePair (block.getReadPointer (0), block.getReadPointer (1), numSamples);
                EXPECT_EQ (levels.allFinite(), BlockPasses::allFinite (block, 2, numSamples));
            }
        }
    }
}

// The quick pair measurement and the quick input pass against the ordered measurement, at every
// length around the vector widths and over awkward samples (both zeros, denormals, squares that
// underflow or overflow, NaN, infinities): the same peaks, NaN flags and finite check, sums apart by
// no more than the tolerance that their callers rely on, and the input pass's scaled samples and
// kept copy bit for bit.
TEST (BlockPasses, QuickPairLevelsKeepThePeaksAndSumWithinTheTolerance)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* name;
        double placed; ///< put at a few places of the left channel; 0 places nothing
    };

    // Every case except "noise only" has its value placed at three positions in the left channel.
    const Case cases[] { { "noise only", 0.0 }, { "negative zero", -0.0 }, { "denormal", 4.0e-320 }, { "tiny square", 1.0e-160 }, { "huge", -1.0e150 }, { "square overflows", 1.0e300 }, { "NaN", nan }, { "+Inf", inf }, { "-Inf", -inf } };
    juce::Random random (5);

    for (const auto form : { BlockPasses::Form::automatic, BlockPasses::Form::sse2 })
    {
        for (const auto& c : cases)
        {
            for (int numSamples = 1; numSamples <= 70; ++numSamples)
            {
                SCOPED_TRACE (testing::Message() << (form == BlockPasses::Form::sse2 ? "SSE2, " : "widest, ") << c.name << ", "
                                                 << numSamples << " samples");
                std::vector<double> channels[2];

                // nextInt (6) - 3 gives exponents from -3 to 2, so samples range over about five
                // decades; the right channel is twice as wide.
                for (int k = 0; k < 2; ++k)
                    for (int i = 0; i < numSamples; ++i)
                        channels[k].push_back ((k + 1) * (random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt (6) - 3));

                // signbit is needed because -0.0 == 0.0, and the "negative zero" case must still
                // be placed.
                if (c.placed != 0.0 || std::signbit (c.placed))
                    for (const int at : { 0, numSamples / 2, numSamples - 1 })
                        channels[0][(size_t) at] = c.placed;

                // The input pass scales a copy in place and keeps the samples it was given.
                const auto gain = 0.4466835921509635;
                // kept starts as a copy but is filled with 7 before the call, so only the pass's
                // own copy can make it match the input.
                std::vector<double> scaled[2] { channels[0], channels[1] }, kept[2] { channels[0], channels[1] }, scaledReference[2];

                for (int k = 0; k < 2; ++k)
                {
                    std::fill (kept[k].begin(), kept[k].end(), 7.0);

                    for (auto x : channels[k])
                        scaledReference[k].push_back (x * gain);
                }

                const auto input = BlockPasses::measureAndScaleQuickly (scaled[0].data(), scaled[1].data(), numSamples, gain,
                                                                        kept[0].data(), kept[1].data(), form);
                // The scaled sums are checked against the ordered measurement of x * gain,
                // computed sample by sample.
                const auto scaledOrdered = BlockPasses::measurePair (scaledReference[0].data(), scaledReference[1].data(), numSamples);

                const auto ordered = BlockPasses::measurePair (channels[0].data(), channels[1].data(), numSamples);
                const auto quick = BlockPasses::measurePairQuickly (channels[0].data(), channels[1].data(), numSamples, form);
                EXPECT_EQ (quick.allFinite(), ordered.allFinite());
                EXPECT_EQ (input.input.allFinite(), ordered.allFinite());

                // A non-finite ordered sum must be matched exactly if infinite, and by any NaN if
                // NaN. Otherwise the gap must stay within a quarter of quickSumTolerance
                // (numSamples) times the ordered sum.
                const auto closeEnough = [numSamples] (double quickSum, double orderedSum) {
                    if (! std::isfinite (orderedSum))
                        return std::isinf (orderedSum) ? quickSum == orderedSum : std::isnan (quickSum);

                    return std::abs (quickSum - orderedSum) <= BlockPasses::quickSumTolerance (numSamples) / 4.0 * orderedSum;
                };

                for (int k = 0; k < 2; ++k)
                {
                    SCOPED_TRACE (testing::Message() << "channel " << k);

                    for (size_t i = 0; i < (size_t) numSamples; ++i)
                    {
                        ASSERT_TRUE (sameBits (kept[k][i], channels[k][i])) << i;
                        ASSERT_TRUE (sameBits (scaled[k][i], scaledReference[k][i])) << i;
                    }

                    for (const auto* levels : { &quick, &input.input })
                    {
                        // A channel holding NaN only needs a NaN sum; its peak is not compared.
                        ASSERT_EQ (levels->hasNaN[k], ordered.hasNaN[k]);

                        if (ordered.hasNaN[k])
                        {
                            EXPECT_TRUE (std::isnan (levels->sums[k]));
                            continue;
                        }

                        EXPECT_TRUE (sameBits (levels->peaks[k], ordered.peaks[k])) << levels->peaks[k] << " " << ordered.peaks[k];
                        EXPECT_TRUE (closeEnough (levels->sums[k], ordered.sums[k])) << levels->sums[k] << " " << ordered.sums[k];
                    }

                    if (! ordered.hasNaN[k])
                    {
                        EXPECT_TRUE (closeEnough (input.scaledSums[k], scaledOrdered.sums[k]))
                            << input.scaledSums[k] << " " << scaledOrdered.sums[k];
                    }
                }

                if (! ordered.hasNaN[0] && ! ordered.hasNaN[1])
                {
                    // The input pass reports one peak for both scaled channels, never below 0, and
                    // it is checked only when neither channel holds a NaN.
                    EXPECT_TRUE (sameBits (input.scaledPeak, juce::jmax (0.0, scaledOrdered.peaks[0], scaledOrdered.peaks[1])));
                }
            }
        }
    }
}

// narrow and averageToFloat must round exactly as static_cast does, at lengths 0 to 13, with the
// slot past the end untouched.
TEST (BlockPasses, NarrowAndAverageRoundAsStaticCast)
{
    for (int numSamples = 0; numSamples <= 13; ++numSamples)
    {
        SCOPED_TRACE (testing::Message() << numSamples << " samples");
        const auto left = awkwardDoubles (numSamples);
        auto right = awkwardDoubles (numSamples);

        // Each right sample is -0.5 times the matching left sample plus 1.0e-9, so the two
        // channels differ and averaging rounds differently from narrowing.
        for (auto& x : right)
            x = -0.5 * x + 1.0e-9;

        std::vector<float> narrowed ((size_t) numSamples + 1, 42.0f), averaged ((size_t) numSamples + 1, 42.0f);
        BlockPasses::narrow (left.data(), narrowed.data(), numSamples);
        BlockPasses::averageToFloat (left.data(), right.data(), averaged.data(), numSamples);

        for (size_t i = 0; i < (size_t) numSamples; ++i)
        {
            EXPECT_TRUE (sameBits (narrowed[i], static_cast<float> (left[i]))) << "narrow at " << i;
            // The reference averages in double and casts once, so the result is rounded only a
            // single time.
            EXPECT_TRUE (sameBits (averaged[i], static_cast<float> ((left[i] + right[i]) * 0.5))) << "average at " << i;
        }

        EXPECT_EQ (narrowed[(size_t) numSamples], 42.0f) << "narrow wrote past the end";
        EXPECT_EQ (averaged[(size_t) numSamples], 42.0f) << "average wrote past the end";
    }
}
