/*
 * Tests the MSIIR band filter and its coefficient helpers. A design sets frequency, q and gain for
 * both sections, and prepare or updateCoefficients then computes target coefficients normalised by
 * a0. process glides the working coefficients towards those targets through MSmoother before
 * filtering each channel with its own section. The checks cover the design formulas, clamping, the
 * glide rate, silent sets, state snapping and the two-channel pass.
 */
#include <gtest/gtest.h>

#include "dsp/MSIIR.h"

#include <complex>
#include <vector>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

/** |H| of a normalised biquad [b0, b1, b2, a1, a2] at f Hz. */
double magnitude (const smacore::Coefficients& c, double f, double fs)
{
    // z1 is e^(-jw) for w = 2 pi f / fs, and the denominator's leading 1 is the a0 that
    // normalisation removed. At f = fs / 4, z1 = -j and z2 = -1.
    const auto z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const auto z2 = z1 * z1;
    return std::abs ((c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2));
}

// Designs on a new filter and returns a copy of section 0's target coefficients as a vector, so
// two designs can be compared with EXPECT_EQ.
std::vector<double> designed (double fs, float f, float q, float g, int type = MSIIR::peak)
{
    MSIIR filter (static_cast<MSIIR::FilterType> (type), 0);
    filter.frequency[0] = filter.frequency[1] = f;
    filter.q[0] = filter.q[1] = q;
    filter.gain[0] = filter.gain[1] = g;
    filter.prepare ({ fs, 512, 2 });
    const auto& c = filter.filters[0].coefficients;
    return { c[0], c[1], c[2], c[3], c[4] };
}

struct Band : ::testing::Test
{
    MSIIR filter { MSIIR::peak, 3 };

    // Both entries of each parameter are set before prepare recomputes the targets, so the two
    // sections get the same design.
    void design (double fs, float f, float q, float g)
    {
        filter.frequency[0] = filter.frequency[1] = f;
        filter.q[0] = filter.q[1] = q;
        filter.gain[0] = filter.gain[1] = g;
        filter.prepare ({ fs, 512, 2 });
    }

    /** Lets the working coefficients reach their targets. */
    void settle()
    {
        // Twenty blocks of 4096 samples make 81920 glide steps. That is enough for the working
        // coefficients to come within the smoother's snap distance and take their targets exactly.
        juce::AudioBuffer<double> silence (2, 4096);
        for (int i = 0; i < 20; ++i)
        {
            silence.clear();
            // clear() sets JUCE's cleared flag on the buffer, and getWritePointer resets it, so
            // process is handed a buffer that no longer reports itself as cleared.
            silence.getWritePointer (0);
            filter.process (silence);
        }
    }
};
} // namespace

// With gain G = 2 the design uses A = sqrt(G) = sqrt(2). The centre magnitude is then A * A = G
// rather than A.
TEST_F (Band, PeakDesignIsTheCookbookPeakWithSquareRootGain)
{
    const double fs = 48000.0;
    design (fs, 1000.0f, 0.7f, 2.0f);
    const auto w = 2.0 * pi * 1000.0 / fs;
    const auto A = std::sqrt (2.0);
    // q is stored as float, so the expected alpha uses (double) 0.7f rather than 0.7.
    const auto alpha = std::sin (w) / (2.0 * (double) 0.7f);
    const auto a0 = 1.0 + alpha / A;
    const auto& c = filter.filters[0].coefficients;

    EXPECT_EQ (c.size(), 5);
    EXPECT_DOUBLE_EQ (c[0], (1.0 + alpha * A) / a0);
    EXPECT_DOUBLE_EQ (c[1], -2.0 * std::cos (w) / a0);
    EXPECT_DOUBLE_EQ (c[2], (1.0 - alpha * A) / a0);
    EXPECT_DOUBLE_EQ (c[3], -2.0 * std::cos (w) / a0);
    EXPECT_DOUBLE_EQ (c[4], (1.0 - alpha / A) / a0);

    // Linear amplitude gain G at the centre, unity far away.
    EXPECT_NEAR (magnitude (c, 1000.0, fs), 2.0, 1e-9);
    EXPECT_NEAR (magnitude (c, 1.0, fs), 1.0, 1e-4);
}

TEST_F (Band, FrequencyLimits)
{
    // Below 2 Hz the design uses 2 Hz; at and above 0.476 fs (and for NaN) it uses 0.476 fs.
    auto expectNear = [] (const std::vector<double>& a, const std::vector<double>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR (a[i], b[i], 1e-7) << i;
    };

    // 0.476 * 44100 = 20991.6 Hz is the upper limit. At 88200 Hz the limit is 41983.2 Hz, so 30000
    // Hz is used as given, and b1 differs from the 20991.6 Hz design.
    EXPECT_EQ (designed (44100.0, 1.0f, 0.5f, 2.0f), designed (44100.0, 2.0f, 0.5f, 2.0f));
    expectNear (designed (44100.0, 30000.0f, 0.5f, 2.0f), designed (44100.0, 20991.6f, 0.5f, 2.0f));
    expectNear (designed (44100.0, std::numeric_limits<float>::quiet_NaN(), 0.5f, 2.0f),
                designed (44100.0, 20991.6f, 0.5f, 2.0f));
    EXPECT_GT (std::abs (designed (88200.0, 30000.0f, 0.5f, 2.0f)[1] - designed (88200.0, 20991.6f, 0.5f, 2.0f)[1]), 0.1);
}

TEST_F (Band, UnityGainPassesTheSignal)
{
    // At unit gain A = 1, so the target numerator equals the denominator. Starting from the
    // identity, b1/a1 and b2/a2 glide alike, so every output equals its input.
    design (44100.0, 250.0f, 0.9f, 1.0f);
    juce::AudioBuffer<double> buffer (2, 2000);
    juce::Random random (5);
    for (int i = 0; i < 2000; ++i)
        buffer.setSample (0, i, random.nextDouble() - 0.5), buffer.setSample (1, i, buffer.getSample (0, i));
    juce::AudioBuffer<double> input (buffer);

    filter.process (buffer);

    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), input.getSample (0, i), 1e-12) << i;
}

TEST_F (Band, OtherDesignTypes)
{
    const double fs = 48000.0;
    struct Case
    {
        int type;
        double f, expected;
    };
    // The shelves are checked at both ends: far on their side they reach G = 4 itself, and far on
    // the other side they are at unity. The pass filters are checked at 1 deep in their pass band
    // and at 0 deep in their stop band, and the band pass at 1 at its centre.
    const Case cases[] { { MSIIR::lowPass, 10.0, 1.0 }, { MSIIR::lowPass, 23000.0, 0.0 }, { MSIIR::highPass, 23900.0, 1.0 }, { MSIIR::highPass, 5.0, 0.0 }, { MSIIR::bandPass, 1000.0, 1.0 }, { MSIIR::lowShelf, 5.0, 4.0 }, { MSIIR::lowShelf, 20000.0, 1.0 }, { MSIIR::highShelf, 23000.0, 4.0 }, { MSIIR::highShelf, 5.0, 1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " at " << c.f);
        MSIIR typed (static_cast<MSIIR::FilterType> (c.type), 0);
        typed.frequency[0] = typed.frequency[1] = 1000.0f;
        typed.q[0] = typed.q[1] = 0.7071f;
        typed.gain[0] = typed.gain[1] = 4.0f; // shelves reach G itself
        typed.prepare ({ fs, 256, 2 });
        EXPECT_NEAR (magnitude (typed.filters[0].coefficients, c.f, fs), c.expected, 0.02);
    }

    // A type without design keeps the previous target.
    MSIIR none (static_cast<MSIIR::FilterType> (2), 0);
    none.prepare ({ fs, 256, 2 });
    // Here the previous target is the default set: three entries with b0 = 1, as a fresh
    // Coefficients holds.
    EXPECT_EQ (none.filters[0].coefficients.size(), 3);
    EXPECT_EQ (none.filters[0].coefficients[0], 1.0);
}

TEST_F (Band, NoGainGivesTheSilentSetNotNaN)
{
    // Taken literally, A = 0 makes a0 infinite and a2 = (1 - inf) * 0 NaN, which would poison the state;
    // a gain at or below zero (or not a number) designs the all-zero set, whose output is silence.
    for (auto g : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (g);
        design (48000.0, 1000.0f, 0.7f, g);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ (filter.filters[0].coefficients[p], 0.0) << p;

        // Settling moves the working coefficients from the identity onto the all-zero targets.
        // Only then must every output sample be exactly 0.
        settle();
        juce::AudioBuffer<double> buffer (2, 256);
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, std::sin (0.1 * i)), buffer.setSample (1, i, 0.5);
        filter.process (buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (c, i), 0.0) << c << " " << i;
    }
}

// assignImpl<6> takes b0, b1, b2, a0, a1, a2, divides the other five by a0 and drops it. With a0 =
// 2, the input {2, 4, 6, 1, 8} gives {1, 2, 3, 0.5, 4}. A zero a0 gives all zeros instead.
TEST (SMACoefficients, AssignNormalisesByA0)
{
    smacore::Coefficients c;
    EXPECT_EQ (c.size(), 3);
    EXPECT_EQ (c.getFilterOrder(), 1);
    EXPECT_EQ (c[0], 1.0);

    const double raw[] { 2.0, 4.0, 6.0, 2.0, 1.0, 8.0 };
    c.assignImpl<6> (raw);
    EXPECT_EQ (c.getFilterOrder(), 2);
    const double expected[] { 1.0, 2.0, 3.0, 0.5, 4.0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (c[i], expected[i]);

    const double zeroA0[] { 2.0, 4.0, 6.0, 0.0, 1.0, 8.0 };
    c.assignImpl<6> (zeroA0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (c[i], 0.0);
}

TEST_F (Band, GlidesInFromUnityAfterPrepare)
{
    const double fs = 44100.0;
    design (fs, 1000.0f, 1.0f, 1.9953f); // +6 dB
    const auto target = filter.filters[0].coefficients[0];

    juce::AudioBuffer<double> buffer (2, 1000);
    buffer.clear();
    buffer.setSample (0, 0, 1.0);
    filter.process (buffer);

    // The first output sample is the identity's b0 = 1 moved by one glide step.
    const auto k = (double) 0.001f;
    // The state starts at zero, so the first output for a unit impulse is b0 alone. After one
    // glide step from 1, b0 is 1 + (target - 1) * k.
    EXPECT_DOUBLE_EQ (buffer.getSample (0, 0), 1.0 + (target - 1.0) * k);

    // After 1000 samples (k = 0.001 at 44.1 kHz) 63 % of the way.
    const auto moved = (filter.filters[0].smoothers[0].current - 1.0) / (target - 1.0);
    // After n steps the glide has covered 1 - (1 - k)^n. For n = 1000 and k = 0.001 that is about
    // 1 - e^-1 = 0.632.
    EXPECT_NEAR (moved, 1.0 - std::pow (1.0 - k, 1000.0), 1e-6);
    EXPECT_NEAR (moved, 0.632, 0.001);

    settle();
    EXPECT_EQ (filter.filters[0].smoothers[0].current, target); // snapped exactly
}

TEST (Smoother, CoefficientGrowsWithTheRate)
{
    struct Case
    {
        double rate, k;
    };
    // k is 0.001f scaled by rate / 44100: 2 * 0.001 at 88200 Hz and about 0.002177 at 96000 Hz.
    const Case cases[] { { 44100.0, (double) 0.001f }, { 88200.0, 2.0 * (double) 0.001f }, { 96000.0, (double) 0.001f * 96000.0 / 44100.0 }, { 192000.0, (double) 0.001f * 192000.0 / 44100.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        MSmoother smoother;
        smoother.prepare (c.rate, { c.rate, 256, 1 });
        EXPECT_DOUBLE_EQ (smoother.k, c.k);
    }

    MSmoother smoother;
    smoother.prepare (96000.0, { 96000.0, 256, 1 });
    EXPECT_NEAR (smoother.k, 0.00218, 0.00001);
    smoother.prepare (192000.0, { 192000.0, 256, 1 });
    EXPECT_NEAR (smoother.k, 0.00435, 0.00001);

    // Snaps once within kMin.
    smoother.current = 0.0;
    // A single step would move only 5e-7 * k. The exact target comes back because the distance
    // lies within kMin.
    EXPECT_EQ (smoother.getNextValue (5.0e-7), 5.0e-7);
}

TEST_F (Band, ChannelsBeyondTheSectionsAreLeftAlone)
{
    design (48000.0, 500.0f, 1.0f, 3.0f);
    juce::AudioBuffer<double> four (4, 300);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 300; ++i)
            four.setSample (c, i, std::sin (0.1 * i + c));
    juce::AudioBuffer<double> input (four);

    // The filter has two sections, so channels 2 and 3 of a four-channel buffer must come out
    // unchanged.
    filter.process (four);
    for (int c = 2; c < 4; ++c)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (four.getSample (c, i), input.getSample (c, i));

    // One channel: section 0 only; section 1 does not even glide.
    MSIIR mono (MSIIR::peak, 0);
    mono.gain[0] = mono.gain[1] = 3.0f;
    // With a one-channel spec, only section 0 is processed. Section 1's b0 stays at the identity's
    // 1.0.
    mono.prepare ({ 48000.0, 300, 1 });
    juce::AudioBuffer<double> one (1, 300);
    one.copyFrom (0, 0, input, 0, 0, 300);
    mono.process (one);
    EXPECT_NE (mono.filters[0].smoothers[0].current, 1.0);
    EXPECT_EQ (mono.filters[1].smoothers[0].current, 1.0);
}

TEST_F (Band, DecayingTailEndsInExactZeros)
{
    design (48000.0, 100.0f, 2.0f, 4.0f);
    juce::AudioBuffer<double> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, std::sin (0.05 * i)), buffer.setSample (1, i, std::cos (0.05 * i));
    filter.process (buffer);

    // 400 silent blocks of 512 samples let the decaying tail run out. The states must then be
    // exactly zero, with no tiny residue left.
    for (int b = 0; b < 400; ++b)
    {
        buffer.clear();
        buffer.getWritePointer (0);
        filter.process (buffer);
    }

    for (const auto& section : filter.filters)
        for (int s = 0; s < section.stateSize; ++s)
            EXPECT_EQ (section.state[(size_t) s], 0.0);
}

TEST_F (Band, SettledPeakHasItsGainAtTheCentre)
{
    const double fs = 48000.0;
    design (fs, 3000.0f, 1.4f, 0.5f);
    settle();
    juce::AudioBuffer<double> buffer (2, 48000);
    for (int i = 0; i < 48000; ++i)
        buffer.setSample (0, i, std::sin (2.0 * pi * 3000.0 * i / fs)), buffer.setSample (1, i, buffer.getSample (0, i));
    filter.process (buffer);

    auto sum = 0.0;
    // Only the second half is measured, to leave out the onset. RMS times sqrt(2) is the sine's
    // amplitude, which should equal G = 0.5.
    for (int i = 24000; i < 48000; ++i)
        sum += buffer.getSample (1, i) * buffer.getSample (1, i);
    EXPECT_NEAR (std::sqrt (sum / 24000.0) * std::sqrt (2.0), 0.5, 1e-4);
}

// The two-channel pass is the fast path of the equaliser; it must reproduce the per-channel
// reference exactly (samples, glides and states), through redesigns and odd block lengths.
class BandStereoPass : public ::testing::TestWithParam<int>
{
};

TEST_P (BandStereoPass, EqualsPerChannelReference)
{
    const auto blockLength = GetParam();
    const double fs = 48000.0;
    MSIIR fast (MSIIR::peak, 2), reference (MSIIR::peak, 2);
    juce::Random random (2024);

    auto redesign = [&] (float f, float q0, float q1, float g0, float g1) {
        for (auto* filter : { &fast, &reference })
        {
            filter->frequency[0] = filter->frequency[1] = f;
            filter->q[0] = q0;
            filter->q[1] = q1;
            filter->gain[0] = g0;
            filter->gain[1] = g1;
            filter->updateCoefficients();
        }
    };

    fast.prepare ({ fs, 512, 2 });
    reference.prepare ({ fs, 512, 2 });
    redesign (125.0f, 0.3f, 0.31f, 2.5f, 2.51f);

    juce::AudioBuffer<double> a (2, blockLength), b (2, blockLength);

    // For blocks of 64 this makes 315 blocks, with a redesign on blocks 3, 10, 17 and so on.
    for (int block = 0; block < 20000 / blockLength + 3; ++block)
    {
        if (block % 7 == 3)
            redesign (125.0f * (1.0f + random.nextFloat()), 0.2f + random.nextFloat(), 0.25f + random.nextFloat(),
                      0.3f + 3.0f * random.nextFloat(), 1.0f); // section 1 at unit gain: its b and a glide alike

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                a.setSample (c, i, random.nextDouble() - 0.5);
        b.makeCopyOf (a);

        fast.process (a);

        for (int c = 0; c < 2; ++c)
        {
            auto& section = reference.filters[(size_t) c];
            // The reference filters each channel through its own section's processInternal with
            // that section's working coefficients, then snaps its state. The fast pass through
            // process must match this bit for bit.
            section.processInternal (b.getReadPointer (c), b.getWritePointer (c), blockLength, section.coefficients.data());
            section.snapStateToZero();
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "block " << block << " channel " << c << " sample " << i;
    }

    // After the last block, every smoother's working value and every section state must also match
    // exactly, not just the samples.
    for (size_t c = 0; c < 2; ++c)
    {
        for (size_t s = 0; s < fast.filters[c].smoothers.size(); ++s)
            EXPECT_EQ (fast.filters[c].smoothers[s].current, reference.filters[c].smoothers[s].current);
        EXPECT_EQ (fast.filters[c].state, reference.filters[c].state);
    }
}

// The lengths include 1, odd lengths, one past 64, and lengths larger than the prepared block size
// of 512.
INSTANTIATE_TEST_SUITE_P (BlockLengths, BandStereoPass, ::testing::Values (1, 3, 64, 65, 512, 2048));
