#include <gtest/gtest.h>

#include "dsp/R515.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
struct Saturator : ::testing::Test
{
    stk::Stk context;
    R_515 sat { context };

    void prepare (double rate = 44100.0, int stage = R_515::clipCascade)
    {
        context.setSampleRate (rate);
        sat.prepare (rate);
        sat.setStageType (stage);
    }
};

double reference (double s) // the clip cascade written out from its definition
{
    auto a = static_cast<float> (s);
    a = a < -1.0f ? -1.0f : (a > 1.0f ? 1.0f : a);
    for (int i = 0; i < 3; ++i)
        a = static_cast<float> (1.5 * (double) a * (1.0 - (double) a * (double) a / 3.0));
    return static_cast<double> (a * static_cast<float> (std::pow (10.0, -0.2)));
}
} // namespace

TEST_F (Saturator, GainConstantsAreFourDecibelsInSinglePrecision)
{
    // 10^(-4/20) = 0.630957344..., 10^(4/20) = 1.584893192..., each rounded to the nearest float.
    EXPECT_EQ (R_515::kGainCompensate, 0.63095737f);
    EXPECT_EQ (R_515::kAltGainCompensate, 1.5848932f);
    EXPECT_NEAR (20.0 * std::log10 (R_515::kGainCompensate), -4.0, 1e-6);
    EXPECT_NEAR (20.0 * std::log10 (R_515::kAltGainCompensate), 4.0, 1e-6);
}

TEST_F (Saturator, ClipCascadeCurve)
{
    struct Case
    {
        double in, expected;
    };
    const Case cases[] { { 1.0, R_515::kGainCompensate }, { 3.0, R_515::kGainCompensate }, { -1.0, -R_515::kGainCompensate }, { -250.0, -R_515::kGainCompensate }, { 0.0, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_DOUBLE_EQ (R_515::satClipCascade (c.in, 0), c.expected);
    }

    // Small-signal gain 1.5^3 * 10^-0.2 = 2.1295.
    EXPECT_NEAR (R_515::satClipCascade (1.0e-4, 0) / 1.0e-4, 3.375 * std::pow (10.0, -0.2), 1e-5);

    for (double s = -1.5; s <= 1.5; s += 0.01)
        EXPECT_EQ (R_515::satClipCascade (s, 1), reference (s)) << s;
}

TEST_F (Saturator, SwitchesOffAtOrBelowOneTenThousandth)
{
    prepare();
    sat.setVolume (0.0001f);
    EXPECT_FALSE (sat.isOn());
    EXPECT_EQ (sat.volume, 0.0f);

    double x = 0.5;
    sat.renderSample (x, 0);
    EXPECT_EQ (x, 0.5);

    sat.setVolume (0.00011f);
    EXPECT_TRUE (sat.isOn());
    EXPECT_FLOAT_EQ (sat.volume, 0.00011f);

    sat.setVolume (3.0f);
    EXPECT_EQ (sat.volume, 1.0f);
}

TEST_F (Saturator, MixRampsOverFiftyMilliseconds)
{
    prepare (48000.0);
    sat.setVolume (1.0f);
    const int rampLength = 2400; // floor (0.05 * 48000)

    // At the end of the ramp a full-scale sample is fully shaped: 1 -> kGainCompensate.
    for (int i = 0; i < rampLength - 1; ++i)
    {
        double x = 0.0;
        sat.satRender (x, 0);
    }

    EXPECT_TRUE (sat.mixRamp[0].isSmoothing());
    double last = 1.0;
    sat.satRender (last, 0);
    EXPECT_FALSE (sat.mixRamp[0].isSmoothing());
    EXPECT_DOUBLE_EQ (last, R_515::kGainCompensate);

    // The other channel's ramp has not moved.
    EXPECT_EQ (sat.mixRamp[1].getCurrentValue(), 0.0);
}

TEST_F (Saturator, RenderFollowsTheMixFormula)
{
    prepare (44100.0);
    sat.mixRamp[0].reset (0);
    sat.mixRamp[1].reset (0);
    sat.setVolume (0.3f);

    for (double x0 : { -2.0, -0.4, 0.0, 0.05, 0.7, 1.8 })
    {
        double x = x0;
        sat.satRender (x, 1);
        const auto m = 0.3f;
        const auto s = static_cast<float> ((double) m * x0);
        EXPECT_EQ (x, (double) (1.0f - m) * x0 + reference (s)) << x0;
    }
}

TEST_F (Saturator, ChannelsBeyondTheSecondPassUnchanged)
{
    prepare();
    sat.setVolume (1.0f);
    double x = 0.8;
    sat.satRender (x, 2);
    EXPECT_EQ (x, 0.8);
    sat.renderBlock (&x, 1, 3);
    EXPECT_EQ (x, 0.8);
}

TEST_F (Saturator, FreshSineStageOutputsZeroForSilence)
{
    prepare (44100.0, R_515::stageCascade);
    sat.mixRamp[0].reset (0);
    sat.setVolume (1.0f);

    for (int i = 0; i < 1000; ++i)
    {
        double x = 0.0;
        sat.satRender (x, 0);
        ASSERT_NEAR (x, 0.0, 1e-7) << i;
    }
}

TEST_F (Saturator, SineStageUsesSinglePrecisionSines)
{
    prepare (44100.0, R_515::stageCascade);
    sat.setDCBlockerCutoff (25.0f);
    const auto s = 0.3f;
    const auto b = std::sin (s);
    const auto c = std::sin (b + b * b * b * b * b * b * b * b - 0.1f);
    const auto d = std::sin (c + c * c * c * c - 0.1f);
    const auto e = d * d + d - 0.1f;
    const auto coefficient = std::exp (-2.0 * juce::MathConstants<double>::pi * 25.0 / 44100.0);
    const auto dc = (1.0 - coefficient) * (double) e + coefficient * OnePoleLP::silentStageState;
    const auto expected = static_cast<float> ((double) e - dc) * R_515::kAltGainCompensate;

    EXPECT_EQ (sat.satStageCascade (s, 0), (double) expected);
}

TEST_F (Saturator, DcCornerBelongsToEachSaturator)
{
    // One saturator's corner never changes another's tuning (no shared mutable corner).
    R_515 other (context);
    prepare (48000.0);
    sat.setDCBlockerCutoff (25.0f);
    other.prepare (48000.0);

    EXPECT_DOUBLE_EQ (other.dcFilter[0].coefficient, std::exp (-2.0 * juce::MathConstants<double>::pi * 3.0 / 48000.0));
    EXPECT_DOUBLE_EQ (sat.dcFilter[1].coefficient, std::exp (-2.0 * juce::MathConstants<double>::pi * 25.0 / 48000.0));

    // Preparing again keeps a saturator's own corner.
    sat.prepare (48000.0);
    EXPECT_DOUBLE_EQ (sat.dcFilter[0].coefficient, std::exp (-2.0 * juce::MathConstants<double>::pi * 25.0 / 48000.0));
}

// The block render is the fast path of the chain; it must give exactly the samples of the
// sample-by-sample render, during the mix ramp and after it, for every stage and odd lengths. Each
// case compares two saturators prepared alike at 44.1 kHz: its stage, a 25 Hz DC corner, a 60 % mix.
class SaturatorBlockRender : public ::testing::TestWithParam<std::tuple<int, int>>
{
protected:
    SaturatorBlockRender()
    {
        for (auto* sat : { &first, &second })
        {
            sat->prepare (44100.0);
            sat->setStageType (std::get<0> (GetParam()));
            sat->setDCBlockerCutoff (25.0f);
            sat->setVolume (0.6f);
        }
    }

    const int blockLength = std::get<1> (GetParam());
    stk::Stk context;
    R_515 first { context }, second { context };
};

TEST_P (SaturatorBlockRender, EqualsSampleBySampleRender)
{
    auto& fast = first;
    auto& slow = second;

    juce::Random random (99);
    std::vector<double> a (5000), b;

    for (auto& x : a)
        x = 3.0 * (random.nextDouble() - 0.5);

    a[17] = 1.0;
    a[18] = -1.0;
    b = a;

    for (int start = 0; start < (int) a.size(); start += blockLength)
    {
        const auto n = std::min (blockLength, (int) a.size() - start);

        if (start == 2000)
            for (auto* sat : { &fast, &slow })
                sat->setVolume (0.2f);

        fast.renderBlock (a.data() + start, n, 1);

        for (int i = 0; i < n; ++i)
            slow.satRender (b[(size_t) (start + i)], 1);
    }

    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

INSTANTIATE_TEST_SUITE_P (StagesAndLengths, SaturatorBlockRender,
                          ::testing::Combine (::testing::Values (R_515::clipCascade, R_515::stageCascade),
                                              ::testing::Values (1, 7, 64, 511)));

// Both channels at once must give each channel exactly its own block render: after a mono stretch has
// left the right channel's ramp behind the left's, and with both ramps together, moving and settled.
TEST_P (SaturatorBlockRender, StereoEqualsEachChannelAlone)
{
    auto& stereo = first;
    auto& single = second;

    juce::Random random (7);
    std::vector<double> left (9000), right (9000);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 3.0 * (random.nextDouble() - 0.5);
        right[i] = 2.0 * (random.nextDouble() - 0.5);
    }

    auto expectedLeft = left, expectedRight = right;

    for (int start = 0; start < (int) left.size(); start += blockLength)
    {
        const auto n = std::min (blockLength, (int) left.size() - start);

        // At 2000 the ramps still stand apart; at 6000 both have settled, and they move together.
        for (const auto& [at, volume] : { std::pair { 2000, 0.2f }, std::pair { 6000, 0.9f } })
            if (start >= at && start - blockLength < at)
                for (auto* sat : { &stereo, &single })
                    sat->setVolume (volume);

        if (start < 1000) // mono: only the left channel moves its ramp
        {
            stereo.renderBlock (left.data() + start, n, 0);
            single.renderBlock (expectedLeft.data() + start, n, 0);
            continue;
        }

        stereo.renderStereo (left.data() + start, right.data() + start, n);
        single.renderBlock (expectedLeft.data() + start, n, 0);
        single.renderBlock (expectedRight.data() + start, n, 1);
    }

    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (left[i], expectedLeft[i]) << "left " << i;
        ASSERT_EQ (right[i], expectedRight[i]) << "right " << i;
    }
}

// The vector clip stage (groups of samples side by side, whatever the vector width chosen at load)
// against the per-sample render over a sweep of the floats of 0 ... 1 (every 127th, both signs, at
// full mix, so they reach the first pass unchanged).
TEST_F (Saturator, ClipBlockRenderEqualsTheDividingRenderAcrossTheFloats)
{
    prepare (44100.0, R_515::clipCascade);
    sat.setVolume (1.0f);

    std::vector<double> settle ((size_t) 44100, 0.0);
    sat.renderBlock (settle.data(), (int) settle.size(), 0); // the mix ramp reaches 1

    constexpr std::uint32_t oneBits = 0x3f800000u, stride = 127;
    std::vector<double> block;
    block.reserve (oneBits / stride + 2);

    for (std::uint32_t bits = 0; bits <= oneBits; bits += stride)
    {
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        block.push_back ((bits / stride) % 2 == 0 ? (double) value : -(double) value);
    }

    block.push_back (1.0);
    auto expected = block;
    sat.renderBlock (block.data(), (int) block.size(), 0);

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ (block[i], R_515::clipMix (expected[i], 1.0f)) << "input " << expected[i];
}
