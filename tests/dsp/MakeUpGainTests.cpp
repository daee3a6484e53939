#include <gtest/gtest.h>

#include "dsp/BlockPasses.h"
#include "dsp/MakeUpGain.h"

#include <cmath>
#include <limits>
#include <memory>

// The make-up gain on its own, fed measurements a test chooses: inside the engine the silence
// threshold keeps every measured ratio far below the cap, so only here does a block reach it.
namespace
{
constexpr double rate = 48000.0; // the rising glide takes no steps at this rate: a new ratio applies at once
constexpr int blockSize = 256;

/** Six clip-cascade saturators at the amount, their mix ramps settled. */
struct SettledBank
{
    explicit SettledBank (float amount)
    {
        context.setSampleRate (rate);

        for (auto& saturator : bank)
        {
            saturator = std::make_unique<R_515> (context);
            saturator->prepare (rate);
            saturator->setStageType (R_515::clipCascade);
            saturator->setVolume (amount);
            saturator->rest();
        }
    }

    stk::Stk context;
    MakeUpGain::Bank bank;
};

/** A stereo block of constant samples whose summed channel RMS is the level. */
juce::AudioBuffer<double> blockAtLevel (double summedRms)
{
    juce::AudioBuffer<double> block (2, blockSize);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), summedRms / 2.0, blockSize);
    return block;
}
} // namespace

TEST (MakeUpGain, RatioStopsAtWhatTheBankCanNeedForTheBlocksPeak)
{
    struct Case
    {
        float amount;
        double peak;
        /** The rendered block's level as a multiple of what the cap allows (above 1: beyond the bank). */
        double quieterThanTheCapAllows;
    };

    const Case cases[] { { 0.3f, 0.05, 0.5 }, { 0.3f, 0.05, 1.0e6 }, { 0.8f, 0.5, 0.99 }, { 0.8f, 0.5, 30.0 }, { 1.0f, 2.0, 1.0e3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount << ", peak " << c.peak << ", " << c.quieterThanTheCapAllows);
        SettledBank saturators (c.amount);
        const auto cap = MakeUpGain::largestRatio (saturators.bank, c.peak) * (1.0 + 1.0e-4);

        MakeUpGain makeUp;
        makeUp.prepare (rate);

        // A first, ordinary block: its ratio comes back as measured.
        const auto levelIn = 0.6;
        const auto firstRatio = cap / 2.0;
        auto ordinary = blockAtLevel (levelIn / firstRatio);
        makeUp.begin (levelIn, c.peak, saturators.bank, blockSize);
        makeUp.apply (ordinary, 2, blockSize);
        ASSERT_FLOAT_EQ (makeUp.getLastGain(), (float) firstRatio);

        // Then a block quieter than any the bank can render from that input.
        const auto ratio = cap * c.quieterThanTheCapAllows;
        auto block = blockAtLevel (levelIn / ratio);
        makeUp.begin (levelIn, c.peak, saturators.bank, blockSize);
        makeUp.apply (block, 2, blockSize);

        const auto expected = (float) juce::jmin (ratio, cap);
        EXPECT_FLOAT_EQ (makeUp.getLastGain(), expected);

        // The block ramps from the first block's gain to it.
        const auto start = (double) (float) firstRatio;
        const auto lastFactor = start + (blockSize - 1) * ((double) expected - start) / blockSize;
        EXPECT_NEAR (block.getSample (0, blockSize - 1) / (levelIn / ratio / 2.0), lastFactor, 1.0e-6 * lastFactor);
    }
}

TEST (MakeUpGain, EveryBlockGetsTheGainOfItsOwnFullBound)
{
    // One long-lived make-up gain against a fresh one per block, which has no earlier bound to lean
    // on: the same blocks, in an order that walks the peak up and down across the limits where an
    // earlier bound may no longer stand for a later one, with ratios just either side of the cap.
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const double peaks[] { 1.0, 0.5, 0.25, 0.5, 1.0e-300, 4.0e-310, 0.0, -0.0, 0.3, std::nan (""),
                           inf, -inf, 1.0e300, 2.0e6, 1.0e6, 1.0e-200, 1.0e-199, 1.0e-201, 0.7, 0.7 };
    const double ofTheCap[] { 0.5, 1.0 - 1.0e-9, 1.0 - 1.0e-13, 1.0, 1.0 + 1.0e-13, 1.0 + 1.0e-9, 2.0 };

    // The long-lived one carries on from one bank to the next, as the drive amounts change.
    MakeUpGain longLived;
    longLived.prepare (rate);

    for (const auto amount : { 1.0f, 0.3f, 0.8f, 0.3f })
    {
        SCOPED_TRACE (testing::Message() << "amount " << amount);
        SettledBank saturators (amount);

        for (const auto peak : peaks)
        {
            const auto cap = MakeUpGain::largestRatio (saturators.bank, peak) * (1.0 + 1.0e-4);

            for (const auto share : ofTheCap)
            {
                SCOPED_TRACE (testing::Message() << "peak " << peak << ", " << share << " of the cap");
                const auto levelIn = 0.6;
                auto block = blockAtLevel (levelIn / (cap * share));
                auto reference = blockAtLevel (levelIn / (cap * share));

                const auto before = longLived.getLastGain();
                longLived.begin (levelIn, peak, saturators.bank, blockSize);
                longLived.apply (block, 2, blockSize);

                MakeUpGain fresh;
                fresh.prepare (rate);
                fresh.begin (levelIn, peak, saturators.bank, blockSize);
                fresh.apply (reference, 2, blockSize);

                // The gain decides every sample of the ramp that ends on it. A block too quiet to
                // measure keeps the earlier gain (the fresh one the 0 it was prepared with).
                const auto gain = longLived.getLastGain();
                ASSERT_TRUE (gain == fresh.getLastGain() || (fresh.getLastGain() == 0.0f && gain == before))
                    << gain << " after " << before << ", fresh " << fresh.getLastGain();
            }
        }
    }
}

// The rendered block's level is summed in a quick order and the ordered sum taken only where the
// ratio's float could differ: blocks of noise whose ratio lands on (or a hair beside) the midpoint
// between two floats take exactly the float of the ordered sums' ratio, at lengths around the vector
// widths. A fresh make-up gain takes a block's own ratio at once.
TEST (MakeUpGain, RatiosOnTheRoundingBoundaryTakeTheOrderedSumsFloat)
{
    SettledBank saturators (0.3f);
    constexpr auto peak = 0.05;
    const auto cap = MakeUpGain::largestRatio (saturators.bank, peak) * (1.0 + 1.0e-4);
    juce::Random random (31);

    for (const int numSamples : { 3, 8, 64, 333, 512 })
    {
        for (int block = 0; block < 120; ++block)
        {
            SCOPED_TRACE (testing::Message() << numSamples << " samples, block " << block);
            juce::AudioBuffer<double> rendered (2, numSamples);
            auto levelOut = 0.0;

            for (int c = 0; c < 2; ++c)
            {
                auto* samples = rendered.getWritePointer (c);
                auto sum = 0.0;

                for (int i = 0; i < numSamples; ++i)
                {
                    samples[i] = (random.nextDouble() - 0.5) * (1.0 + 9.0 * random.nextDouble()) * peak;
                    sum += samples[i] * samples[i];
                }

                levelOut += std::sqrt (sum / numSamples);
            }

            // A ratio well below the cap, moved halfway between two floats.
            const auto wanted = static_cast<float> (cap * (0.1 + 0.4 * random.nextDouble()));
            const auto midpoint = 0.5 * ((double) wanted + (double) std::nextafter (wanted, 0.0f));
            const auto levelIn = midpoint * levelOut * (1.0 + (block % 3 - 1) * 1.0e-16);

            MakeUpGain makeUp;
            makeUp.prepare (rate);
            makeUp.begin (levelIn, peak, saturators.bank, numSamples);
            makeUp.apply (rendered, 2, numSamples);
            ASSERT_EQ (makeUp.getLastGain(), static_cast<float> (levelIn / levelOut));
        }
    }
}

// A block between two gains gets sample i's factor start + i * (end - start) / N, divided as written,
// bit for bit, at lengths that are powers of two (where the quotient is taken as a product) and beside
// them, around every vector width's tail, for falling and rising gains (the glide takes no steps at
// this rate, so a rising ratio applies at once too).
TEST (MakeUpGain, RampFactorsAreTheWrittenQuotientsAtEveryLength)
{
    SettledBank saturators (0.3f);
    constexpr auto peak = 0.05;
    const auto cap = MakeUpGain::largestRatio (saturators.bank, peak) * (1.0 + 1.0e-4);

    struct Ends
    {
        double first, second; ///< shares of the cap
    };

    for (const int numSamples : { 1, 2, 3, 4, 5, 7, 8, 9, 31, 32, 33, 64, 100, 512, 1023, 1024, 2048 })
    {
        for (const auto ends : { Ends { 0.37, 0.1 }, Ends { 0.1, 0.37 }, Ends { 0.2, 0.2000001 } })
        {
            SCOPED_TRACE (testing::Message() << numSamples << " samples, from " << ends.first << " to " << ends.second);
            MakeUpGain makeUp;
            makeUp.prepare (rate);

            // Constant blocks at a summed level of 1 (each channel 0.5): each block's ratio is levelIn.
            for (const auto share : { ends.first, ends.second })
            {
                juce::AudioBuffer<double> block (2, numSamples);

                for (int c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5, numSamples);

                const auto start = (double) makeUp.getLastGain();
                makeUp.begin (cap * share, peak, saturators.bank, numSamples);
                makeUp.apply (block, 2, numSamples);

                if (share == ends.first)
                    continue;

                const auto change = (double) makeUp.getLastGain() - start;
                ASSERT_NE (change, 0.0);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < numSamples; ++i)
                        ASSERT_EQ (block.getSample (c, i), 0.5 * (start + i * change / numSamples)) << "channel " << c << ", sample " << i;
            }
        }
    }
}

// A block measured by the quick input pass: its level's test against the silence threshold and its
// ratio take the ordered sums' answers where the quick ones lie too close to decide. Input blocks of
// noise at the edge where the ordered level crosses the threshold (either side), and rendered blocks
// whose ratio lands halfway between two floats, against the ordered sums of the same samples.
TEST (MakeUpGain, QuicklyMeasuredInputTakesTheOrderedSumsDecisions)
{
    SettledBank saturators (0.3f);
    constexpr auto peak = 0.05;
    constexpr auto gain = 0.4466835921509635;
    const auto cap = MakeUpGain::largestRatio (saturators.bank, peak) * (1.0 + 1.0e-4);
    juce::Random random (41);

    const auto noiseBlock = [&random] (int numSamples, double scale) {
        juce::AudioBuffer<double> block (2, numSamples);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                block.setSample (c, i, (random.nextDouble() - 0.5) * (1.0 + 9.0 * random.nextDouble()) * scale);

        return block;
    };

    // Summed RMS of the block's samples times factor, each channel's squares in sample order.
    const auto orderedLevel = [] (const juce::AudioBuffer<double>& block, double factor) {
        auto level = 0.0;

        for (int c = 0; c < 2; ++c)
        {
            auto sum = 0.0;

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto y = block.getSample (c, i) * factor;
                sum += y * y;
            }

            level += std::sqrt (sum / block.getNumSamples());
        }

        return level;
    };

    for (const int numSamples : { 3, 8, 64, 333, 512 })
    {
        for (int block = 0; block < 60; ++block)
        {
            SCOPED_TRACE (testing::Message() << numSamples << " samples, block " << block);
            const auto atThreshold = block % 2 == 0;

            // The input: at the threshold, narrowed down to where the ordered level crosses it.
            auto input = noiseBlock (numSamples, peak);

            if (atThreshold)
            {
                auto low = MakeUpGain::quietestMeasurableLevel / orderedLevel (input, gain) * (1.0 - 1.0e-12);
                auto high = low * (1.0 + 2.0e-12) / (1.0 - 1.0e-12);
                const auto measurable = [&] (double factor) { return orderedLevel (input, factor * gain) >= MakeUpGain::quietestMeasurableLevel; };
                ASSERT_NE (measurable (low), measurable (high));

                for (int step = 0; step < 60; ++step)
                {
                    const auto middle = 0.5 * (low + high);
                    (measurable (middle) == measurable (low) ? low : high) = middle;
                }

                input.applyGain (block % 4 == 0 ? low : high);
            }

            const auto levelIn = orderedLevel (input, gain);

            // The rendered block: its ratio halfway between two floats, well below the cap.
            auto rendered = noiseBlock (numSamples, 1.0);
            const auto wanted = static_cast<float> (cap * (0.1 + 0.4 * random.nextDouble()));
            const auto midpoint = 0.5 * ((double) wanted + (double) std::nextafter (wanted, 0.0f));
            rendered.applyGain (levelIn / midpoint / orderedLevel (rendered, 1.0));
            const auto levelOut = orderedLevel (rendered, 1.0);

            juce::AudioBuffer<double> kept (2, numSamples);
            const auto m = BlockPasses::measureAndScaleQuickly (input.getWritePointer (0), input.getWritePointer (1), numSamples,
                                                                gain, kept.getWritePointer (0), kept.getWritePointer (1));
            MakeUpGain makeUp;
            makeUp.prepare (rate);
            makeUp.beginQuickly (m.scaledSums, m.scaledPeak, kept.getReadPointer (0), kept.getReadPointer (1), gain,
                                 saturators.bank, numSamples);
            makeUp.apply (rendered, 2, numSamples);

            // A block too quiet to measure keeps the 0 the gain was prepared with.
            const auto expected = levelIn >= MakeUpGain::quietestMeasurableLevel ? static_cast<float> (levelIn / levelOut) : 0.0f;
            ASSERT_EQ (makeUp.getLastGain(), expected) << levelIn;
        }
    }
}
