/*
 * Runs a default engine through 200 blocks of a quiet 750 Hz sine at 48 kHz and prints its latency
 * and the last block's RMS gain; it asserts nothing.
 */
#include <gtest/gtest.h>

#include "EngineTestHelpers.h"

TEST (SubProcessorSmoke, DefaultGain)
{
    enginetest::Engine e;
    std::printf ("latency %d\n", e->latencySamples.load());
    const double rate = 48000.0;
    juce::AudioBuffer<double> block (2, 512);
    juce::int64 pos = 0;
    for (int b = 0; b < 200; ++b)
    {
        enginetest::fillSine (block, 750.0, rate, 0.001, pos);
        pos += 512;
        e->process (block);
    }
    std::printf ("rms %.9f ratio %.9f\n", enginetest::rms (block, 0), enginetest::rms (block, 0) / (0.001 / std::sqrt (2.0)));
}
