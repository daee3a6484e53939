#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** A gain stage that ramps linearly from the gain reached at the end of the previous block to its
    target across one block: sample i of N gets current + i * (target - current) / N.

    A new MasterGain is silent (gain 0) until its first target arrives. The target may be written from
    any thread; process runs on the processing thread. */
class MasterGain
{
public:
    MasterGain() = default;

    /** Linear gain to reach; any thread. */
    void setTarget (double linearGain) noexcept { target.store (linearGain); }

    /** Nothing to clear: the stage keeps no memory of the signal, and its ramp position is the glide
        of the target, which a reset leaves where it is (like the saturators' mix ramps). Present so that
        every block of the chain has the same lifecycle. */
    void reset() noexcept {}

    /** Applies the ramp to every channel in place; afterwards current is the ramp's end value. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    std::atomic<double> target { 0.0 };
    double current = 0.0;
};
