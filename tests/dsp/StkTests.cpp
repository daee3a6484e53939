/*
 * Tests the sample-rate context, which tells its listed clients about rate changes, a one-pole
 * low-pass whose coefficient comes from the context's rate, and a peak band designed for zero
 * gain. Clients are attached by filling the context's list directly, and the filter reads the rate
 * each time its cutoff is set.
 */
#include <gtest/gtest.h>

#include "dsp/DSPClient.h"
#include "dsp/MSIIR.h"
#include "dsp/OnePoleLP.h"
#include "dsp/Stk.h"

#include <cmath>
#include <vector>

namespace
{
struct Listener : stk::DSPClient
{
    std::vector<std::pair<double, double>> calls;
    // Records each (new, old) pair in the order of the calls.
    void sampleRateChanged (double newRate, double oldRate) override { calls.emplace_back (newRate, oldRate); }
};
} // namespace

TEST (SampleRateContext, TellsClientsOfRealChangesOnly)
{
    stk::Stk context;
    Listener a, b;
    context.clients = { &a, &b };
    // These are the defaults before any rate is set.
    EXPECT_EQ (context.sampleRate, 44100.0);
    EXPECT_EQ (context.rateFactor, 1u);

    context.setSampleRate (48000.0);
    context.setSampleRate (48000.0); // same rate: nothing
    context.setSampleRate (0.0);     // not a rate: nothing
    context.setSampleRate (-1.0);
    context.setSampleRate (96000.0);

    // The second call reports 48000 as the old rate, so the rejected 0 and -1 never replaced the
    // stored rate.
    const std::vector<std::pair<double, double>> expected { { 48000.0, 44100.0 }, { 96000.0, 48000.0 } };
    EXPECT_EQ (a.calls, expected);
    EXPECT_EQ (b.calls, expected);
    EXPECT_EQ (context.sampleRate, 96000.0);
}

TEST (SampleRateContext, OnePoleTracksDc)
{
    stk::Stk context;
    context.setSampleRate (48000.0);
    OnePoleLP filter (context);
    EXPECT_EQ (filter.state, OnePoleLP::silentStageState);

    filter.setCutoff (25.0);
    EXPECT_DOUBLE_EQ (filter.coefficient, std::exp (-2.0 * juce::MathConstants<double>::pi * 25.0 / 48000.0));

    // At 48 kHz with factor 2 the filter is designed for 24 kHz.
    context.rateFactor = 2; // the rate the filter sees is divided by the factor
    filter.setCutoff (25.0);
    EXPECT_DOUBLE_EQ (filter.coefficient, std::exp (-2.0 * juce::MathConstants<double>::pi * 25.0 / 24000.0));

    // Starting from 0, each tick shrinks the gap to 0.5 by the coefficient, about 0.99348; after
    // 48000 ticks the gap is far below 1e-6.
    filter.state = 0.0;
    for (int i = 0; i < 48000; ++i)
        filter.tick (0.5);
    EXPECT_NEAR (filter.state, 0.5, 1e-6);
}

TEST (BandDesign, NoGainGivesSilenceInsteadOfNaN)
{
    // A peak design for a linear gain of 0 (-100 dB and below) would divide by zero; it silences instead.
    MSIIR filter (MSIIR::peak, 0);
    filter.gain[0] = filter.gain[1] = 0.0f;
    filter.prepare ({ 48000.0, 64, 2 });

    // All five coefficients must be zero, so the band outputs silence.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (filter.filters[0].coefficients[i], 0.0);

    juce::AudioBuffer<double> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, 1.0), buffer.setSample (1, i, -1.0);
    filter.process (buffer);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 64)));
}
