/*
 * Checks the filter behind the decimation and a full 2x round trip: the decimator's 80 taps must
 * mirror each other and sum to one, while a continuous 1 kHz sine sent up and back down must keep
 * its RMS and show no image in the oversampled signal. Measurement starts after 20 blocks, once
 * the filters' delay has filled.
 */
#include <gtest/gtest.h>

#include "dsp/OverSampling.h"

#include <cmath>

TEST (Decimator, BlackmanSincWithUnityDcGain)
{
    Decimator<double> filter;
    filter.initialize (96000.0, 0.43 * 48000.0, 80, 1);
    const auto& taps = filter.getTaps();
    ASSERT_EQ (taps.size(), 80u);

    auto sum = 0.0;
    for (size_t n = 0; n < taps.size(); ++n)
    {
        sum += taps[n];
        EXPECT_NEAR (taps[n], taps[taps.size() - 1 - n], 1e-15); // linear phase
    }
    EXPECT_NEAR (sum, 1.0, 1e-12);
    EXPECT_EQ (filter.getLatency(), 39);
}

TEST (OverSampling, PassesLowTonesAndRemovesImages)
{
    OverSampling oversampler;
    oversampler.prepare ({ 48000.0, 256, 2 });

    juce::AudioBuffer<double> block (2, 256);
    double sumIn = 0.0, sumOut = 0.0, sumImage = 0.0;

    for (int b = 0; b < 40; ++b)
    {
        // Indexing by b * 256 + i keeps the sine's phase continuous from block to block.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                block.setSample (c, i, std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (b * 256 + i) / 48000.0));

        juce::dsp::AudioBlock<double> audio (block);
        auto up = oversampler.processSamplesUp (audio);
        EXPECT_EQ (up.getNumSamples(), 512u);

        if (b >= 20)
        {
            // The image of 1 kHz at 95 kHz is gone from the oversampled signal: its odd and even
            // samples agree with a smooth 1 kHz wave.
            for (size_t i = 1; i + 1 < up.getNumSamples(); i += 2)
                sumImage += std::pow (up.getSample (0, (int) i) - 0.5 * (up.getSample (0, (int) i - 1) + up.getSample (0, (int) i + 1)), 2.0);
        }

        oversampler.processSamplesDown (audio);

        if (b >= 20)
            for (int i = 0; i < 256; ++i)
                sumOut += block.getSample (1, i) * block.getSample (1, i), sumIn += 0.5;
    }

    EXPECT_NEAR (std::sqrt (sumOut / sumIn), 1.0, 0.01);
    // Each of the 20 measured blocks contributes 255 odd samples, i = 1, 3, …, 509.
    EXPECT_LT (sumImage / (20.0 * 255.0), 1e-4);
    EXPECT_NEAR (oversampler.getLatencyInSamples(), 39.0, 1e-12);
}
