/*
 * Tests the saturation building blocks one by one: how the soul's light and heavy curves turn a
 * control value into two saturator amounts and an output trim, what preparing sets up, how the
 * main-sat pair splits an amount, how voicing and flow route their updates and where their DC
 * filters sit, and the flow path's cross stage in block and per-sample forms. Each test builds its
 * block on the fixture's 48 kHz context, prepares it with spec48k before any update or processing,
 * and then reads public fields directly.
 */
#include <gtest/gtest.h>

#include "dsp/DGSoul.h"
#include "dsp/SubFlow.h"
#include "dsp/V57MainSat.h"
#include "dsp/Voicing.h"

#include <cmath>

namespace
{
const juce::dsp::ProcessSpec spec48k { 48000.0, 512, 2 };

// One-pole DC filter coefficient exp(-2π fc / rate); for example 25 Hz at 48 kHz gives
// exp(-0.0032725), about 0.996733.
double dcCoefficient (double cornerHz, double rate)
{
    return std::exp (-juce::MathConstants<double>::twoPi * cornerHz / rate);
}

struct Blocks : ::testing::Test
{
    // Matches spec48k's rate, so coefficients that blocks derive from the context can be compared
    // with dcCoefficient at 48000.
    Blocks() { context.setSampleRate (48000.0); }
    stk::Stk context;
};
} // namespace

TEST_F (Blocks, SoulCurves)
{
    struct Case
    {
        bool light;
        float x, amountA, amountB, outputDb;
    };
    // Control minimum is -6 from prepare. On the light curve, -3 lies halfway, so both amounts and
    // the trim are midway between the -6 and 0 rows. The 6 row (light) and the 2 row (heavy) equal
    // their 0 rows, so the curves hold at their top above 0.
    const Case cases[] { { true, -6.0f, 0.0f, 0.01f, -0.1f }, { true, -3.0f, 0.0075f, 0.1f, -0.9f }, { true, 0.0f, 0.015f, 0.19f, -1.7f }, { true, 6.0f, 0.015f, 0.19f, -1.7f }, { false, -6.0f, 0.0f, 0.2f, -1.8f }, { false, 0.0f, 0.045f, 0.57f, -4.2f }, { false, 2.0f, 0.045f, 0.57f, -4.2f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.light ? "light " : "heavy ") << c.x);
        DGSoul soul (context);
        soul.prepare (spec48k, -6.0f);
        soul.lightMode = c.light;
        soul.update (c.x);
        EXPECT_NEAR (soul.satA.volume, c.amountA, 1e-6);
        EXPECT_NEAR (soul.satB.volume, c.amountB, 1e-6);
        EXPECT_NEAR (soul.outputDb, c.outputDb, 1e-5);
        // The raw control value is kept even where the curve holds at its top.
        EXPECT_EQ (soul.controlValue.load(), c.x);
    }
}

TEST_F (Blocks, SoulPreparation)
{
    DGSoul soul (context);
    // Here update comes before prepare; the checks show prepare still sets the minimum, the stage
    // types, the 15 Hz first DC filter, and both saturators off.
    soul.update (0.0f);
    soul.prepare (spec48k, -4.0f);
    EXPECT_EQ (soul.controlMin, -4.0f);
    EXPECT_EQ (soul.satA.stageType, R_515::stageCascade);
    EXPECT_EQ (soul.satB.stageType, R_515::clipCascade);
    EXPECT_FALSE (soul.satA.isOn());
    EXPECT_FALSE (soul.satB.isOn());
    EXPECT_DOUBLE_EQ (soul.satA.dcFilter[0].coefficient, dcCoefficient (15.0, 48000.0));
}

TEST_F (Blocks, SoulProcessRendersTheSecondSaturatorAndTrims)
{
    DGSoul soul (context);
    soul.prepare (spec48k, -6.0f);
    soul.lightMode = true;
    soul.update (-6.0f); // satB 0.01, trim -0.1 dB
    // Current and target are both set to 0.01, so the block renders at the settled mix instead of
    // ramping toward it.
    for (auto& ramp : soul.satB.mixRamp)
        ramp.setCurrentAndTargetValue (0.01);

    juce::AudioBuffer<double> buffer (2, 8);
    for (int i = 0; i < 8; ++i)
        buffer.setSample (0, i, 0.001 * (i + 1)), buffer.setSample (1, i, -0.002 * (i + 1));
    juce::AudioBuffer<double> expected (buffer);

    soul.process (buffer);

    // -0.1 dB is computed in float, as the trim is, then widened: about 0.98855.
    const auto trim = (double) std::pow (10.0f, -0.1f / 20.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            EXPECT_DOUBLE_EQ (buffer.getSample (c, i), R_515::clipMix (expected.getSample (c, i), 0.01f) * trim);

    // satA is never rendered by the soul itself: its ramps have not moved.
    EXPECT_EQ (soul.satA.mixRamp[0].getCurrentValue(), 0.0);
}

TEST_F (Blocks, MainSatPairSplitsItsAmount)
{
    V57MainSat pair (context);
    pair.prepare (spec48k);

    struct Case
    {
        float amount, first, second;
    };
    // Amounts up to 1 go to the first saturator and any excess to the second: 1.5 gives 1 and 0.5.
    for (const auto& c : { Case { 1.5f, 1.0f, 0.5f }, Case { 0.3f, 0.3f, 0.0f }, Case { 1.0f, 1.0f, 0.0f } })
    {
        pair.setAmount (c.amount);
        EXPECT_FLOAT_EQ (pair.firstSat.volume, c.first) << c.amount;
        EXPECT_FLOAT_EQ (pair.secondSat.volume, c.second) << c.amount;
    }
}

TEST_F (Blocks, VoicingStageFiltersDcAt25Hz)
{
    Voicing voicing (context);
    voicing.prepare (spec48k, -6.0f);
    // Voicing prepares its soul on the light curve. All four saturators have their second DC
    // filter at 25 Hz.
    EXPECT_TRUE (voicing.soul.lightMode);

    for (auto* sat : { &voicing.soul.satA, &voicing.soul.satB, &voicing.mainSat.firstSat, &voicing.mainSat.secondSat })
        EXPECT_DOUBLE_EQ (sat->dcFilter[1].coefficient, dcCoefficient (25.0, 48000.0));

    voicing.update (Globals::MainSat, 0.055f);
    EXPECT_EQ (voicing.satAmount, 0.055f);
    EXPECT_FLOAT_EQ (voicing.mainSat.firstSat.volume, 0.055f);

    voicing.update (Globals::Flow, 0.9f); // ignored
    EXPECT_EQ (voicing.satAmount, 0.055f);

    // Control value 0 on the light curve gives satB 0.19, as in SoulCurves.
    voicing.update (Globals::Soul, 0.0f);
    EXPECT_FLOAT_EQ (voicing.soul.satB.volume, 0.19f);
}

TEST_F (Blocks, FlowPathAmounts)
{
    SubFlow flow (context);
    flow.prepare (spec48k, -6.0f);
    // In the flow path the soul uses the heavy curve, the first pair uses clip cascades and the
    // second pair uses stage cascades. Every first DC filter is at 25 Hz, where a lone soul's is
    // at 15 Hz.
    EXPECT_FALSE (flow.soul.lightMode);
    EXPECT_EQ (flow.referenceFirst.stageType, R_515::clipCascade);
    EXPECT_EQ (flow.drivenFirst.stageType, R_515::clipCascade);
    EXPECT_EQ (flow.referenceSecond.stageType, R_515::stageCascade);
    EXPECT_EQ (flow.drivenSecond.stageType, R_515::stageCascade);

    for (auto* sat : { &flow.soul.satA, &flow.soul.satB, &flow.referenceFirst, &flow.drivenFirst,
                       &flow.referenceSecond, &flow.drivenSecond, &flow.mainSat.firstSat, &flow.mainSat.secondSat })
        EXPECT_DOUBLE_EQ (sat->dcFilter[0].coefficient, dcCoefficient (25.0, 48000.0));

    // The flow soul always sits at control value 0 of the heavy curve, whatever it is given.
    flow.update (Globals::Soul, -5.0f);
    EXPECT_FLOAT_EQ (flow.soul.satA.volume, 0.045f);
    EXPECT_FLOAT_EQ (flow.soul.satB.volume, 0.57f);
    EXPECT_NEAR (flow.soul.outputDb, -4.2f, 1e-6);

    for (float a : { 0.0f, 41.7f, 100.0f })
    {
        SCOPED_TRACE (a);
        flow.update (Globals::Flow, a);
        EXPECT_FLOAT_EQ (flow.referenceFirst.volume, 0.57f);
        EXPECT_FLOAT_EQ (flow.referenceSecond.volume, 0.045f);
        // The driven amounts rise linearly above the reference amounts: at 41.7 each gains 0.1342
        // × 0.417 ≈ 0.05596, giving 0.62596 and 0.10096.
        EXPECT_NEAR (flow.drivenFirst.volume, 0.57f + 0.1342f * a / 100.0f, 1e-6);
        EXPECT_NEAR (flow.drivenSecond.volume, 0.045f + 0.1342f * a / 100.0f, 1e-6);
    }

    flow.update (Globals::MainSat, 0.4f);
    // The MainSat value is stored as the flow's amount and passed on to its pair.
    EXPECT_EQ (flow.amount, 0.4f);
    EXPECT_FLOAT_EQ (flow.mainSat.firstSat.volume, 0.4f);
}

TEST_F (Blocks, CrossStageAddsNothingWhenDrivenEqualsReference)
{
    SubFlow flow (context);
    flow.prepare (spec48k, -6.0f);
    flow.update (Globals::Soul, 0.0f);
    flow.update (Globals::Flow, 0.0f);

    // The scratch channels are the driven and reference work buffers that renderCrossBlock takes
    // after the samples.
    juce::AudioBuffer<double> buffer (2, 512), scratch (2, 512);
    juce::Random random (11);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, random.nextDouble() - 0.5);
    juce::AudioBuffer<double> input (buffer);

    for (int c = 0; c < 2; ++c)
        flow.renderCrossBlock (buffer.getWritePointer (c), scratch.getWritePointer (0), scratch.getWritePointer (1), 512, c);

    // Driven and reference are the same chain from the same state: x + d - d, equal up to rounding.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), input.getSample (c, i), 1e-15);

    // With the flow position up the driven chain differs, and the stage adds its difference.
    flow.update (Globals::Flow, 100.0f);
    for (int c = 0; c < 2; ++c)
        flow.renderCrossBlock (buffer.getWritePointer (c), scratch.getWritePointer (0), scratch.getWritePointer (1), 512, c);
    // Only the last sample is checked, by which point the two chains have diverged.
    EXPECT_NE (buffer.getSample (0, 511), input.getSample (0, 511));
}

TEST_F (Blocks, CrossBlockEqualsCrossSample)
{
    // Two identically set flows; one renders the whole run at once and the other renders sample by
    // sample, and the results must be bit-identical.
    SubFlow a (context), b (context);
    for (auto* flow : { &a, &b })
    {
        flow->prepare (spec48k, -6.0f);
        flow->update (Globals::Soul, 0.0f);
        flow->update (Globals::Flow, 63.0f);
    }

    // The input spans ±2 so the clip stages are reached; y stays empty until it copies x below.
    std::vector<double> x (3000), y, driven (3000), reference (3000);
    juce::Random random (12);
    for (auto& v : x)
        v = 4.0 * (random.nextDouble() - 0.5);
    y = x;

    a.renderCrossBlock (x.data(), driven.data(), reference.data(), (int) x.size(), 1);
    for (auto& v : y)
        b.renderCrossSample (v, 1);

    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (x[i], y[i]) << i;
}
