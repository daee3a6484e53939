#pragma once

#include <atomic>
#include <cstdint>

/** One EQ band's gain as the engine plays it while Flip Eq runs ahead of the band-gain parameter.

    A flip from the host must be heard in the block it arrives in, but the band-gain parameters
    are mirrored later, on the message thread. Until then the engine plays the parameter's value
    mirrored as the parameter will be (BandGainLaw::mirroredDb), so the sound does not depend on
    when the message thread gets round to it: an export at any speed equals playback.

    The parameter's value and whether it still owes a mirroring live in one atomic word, so a
    mirroring written by the message thread (new value, nothing owed) is never seen half done.
    Every operation is lock-free and allocation-free; any thread. */
class FlippableBandGain
{
public:
    /** A new value of the parameter (host, panel, restore); a mirroring still owed stays owed. */
    void store (float gainDb) noexcept;

    /** Flip Eq changed: one more mirroring is owed (two cancel out). */
    void flip() noexcept;

    /** The parameter has been mirrored and now holds gainDb: the mirroring owed is paid. */
    void storeMirrored (float gainDb) noexcept;

    /** Nothing is owed any more: a whole state that brings its own gains replaces the flip. */
    void forgetFlip() noexcept;

    /** The gain the band plays (dB): the parameter's value, mirrored while a mirroring is owed. */
    float get() const noexcept;

    /** The parameter's own value (dB), as last stored. */
    float parameterValue() const noexcept;

    bool isMirroringOwed() const noexcept;

private:
    static constexpr std::uint64_t owedBit = std::uint64_t { 1 } << 32;
    static std::uint64_t bitsOf (float gainDb) noexcept;
    static float valueOf (std::uint64_t word) noexcept;

    std::atomic<std::uint64_t> word { 0 };
};
