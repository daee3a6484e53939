/*
 * Keeps a band gain's float bits in the low 32 bits of one atomic word and the owed-mirroring flag
 * in bit 32, so every read sees value and flag together.
 */
#include "dsp/FlippableBandGain.h"

#include "processor/BandGainLaw.h"

#include <cstring>

std::uint64_t FlippableBandGain::bitsOf (float gainDb) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &gainDb, sizeof (bits));
    return bits;
}

float FlippableBandGain::valueOf (std::uint64_t packed) noexcept
{
    const auto bits = static_cast<std::uint32_t> (packed);
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

void FlippableBandGain::store (float gainDb) noexcept
{
    auto current = word.load();

    // Retries until no other thread changed the word in between, keeping the flag while replacing
    // the value bits.
    while (! word.compare_exchange_weak (current, (current & owedBit) | bitsOf (gainDb)))
    {
    }
}

void FlippableBandGain::flip() noexcept
{
    word.fetch_xor (owedBit);
}

void FlippableBandGain::storeMirrored (float gainDb) noexcept
{
    auto current = word.load();

    // (current ^ owedBit) & owedBit toggles the flag: an owed mirroring is cleared, and if none
    // was owed, one becomes owed.
    while (! word.compare_exchange_weak (current, ((current ^ owedBit) & owedBit) | bitsOf (gainDb)))
    {
    }
}

void FlippableBandGain::forgetFlip() noexcept
{
    word.fetch_and (~owedBit);
}

float FlippableBandGain::get() const noexcept
{
    const auto current = word.load();
    const auto value = valueOf (current);
    // Mirroring is applied only when read, so the stored bits stay the parameter's own value.
    return (current & owedBit) != 0 ? BandGainLaw::mirroredDb (value) : value;
}

float FlippableBandGain::parameterValue() const noexcept
{
    return valueOf (word.load());
}

bool FlippableBandGain::isMirroringOwed() const noexcept
{
    return (word.load() & owedBit) != 0;
}
