#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace skyloop::bench
{
/** White noise of the given peak amplitude in every channel, channel after channel from one generator
    (a fixed seed gives the same signal in every run). */
inline void fillNoise (juce::AudioBuffer<double>& buffer, juce::Random& random, double amplitude)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (2.0 * random.nextDouble() - 1.0));
}

/** Reports milliseconds of CPU per second of audio as the counter "ms_cpu_per_s". */
inline void reportCost (benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["ms_cpu_per_s"] = benchmark::Counter (audioSecondsPerIteration / 1000.0,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}
} // namespace skyloop::bench
