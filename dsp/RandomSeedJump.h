#pragma once

#include <juce_core/juce_core.h>

/** Skips a fixed number of juce::Random draws at once: juce::Random's step (seed * 0x5deece66d + 11,
    modulo 2^48) taken numDraws times is one multiplier and one increment. Arithmetic modulo 2^64 keeps
    every residue modulo 2^48, so one mask at the end gives what a mask after every step gives.
    Plain arithmetic: any thread, never allocates. */
struct RandomSeedJump
{
    juce::uint64 multiplier, increment;

    /** The jump over numDraws draws (nextInt calls), worked out by the compiler where it can. */
    static constexpr RandomSeedJump over (int numDraws) noexcept
    {
        RandomSeedJump jump { 1, 0 };

        for (int i = 0; i < numDraws; ++i)
            jump = { jump.multiplier * 0x5deece66dULL, jump.increment * 0x5deece66dULL + 11 };

        return jump;
    }

    /** The seed juce::Random holds after the draws from seed. */
    constexpr juce::int64 from (juce::int64 seed) const noexcept
    {
        return (juce::int64) ((multiplier * (juce::uint64) seed + increment) & 0xffffffffffffULL);
    }
};
