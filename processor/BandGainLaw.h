#pragma once

#include <juce_core/juce_core.h>

/** The law of the EQ band gain faders: -14 ... +14 dB in 0.1 dB steps, skewed symmetrically about
    0 dB (skew 0.5), so the travel near 0 dB is finer than near the ends (half-way up reads +3.5 dB).

    The band gain parameters are built from it, and the artwork generator places the faders' dB marks
    with it, so a fader standing on a mark reads the mark's value. JUCE core only: the generator
    includes this header without the plug-in's code. */
namespace BandGainLaw
{
constexpr float minDb = -14.0f;
constexpr float maxDb = 14.0f;
constexpr float stepDb = 0.1f;
constexpr float skew = 0.5f;
constexpr bool symmetricSkew = true;

/** The marks beside the faders, top to bottom. */
constexpr float markDb[] = { 14.0f, 7.0f, 0.0f, -7.0f, -14.0f };

inline juce::NormalisableRange<float> range()
{
    return { minDb, maxDb, stepDb, skew, symmetricSkew };
}

/** The value a band-gain parameter holds once Flip Eq has mirrored its value gainDb: the parameter's
    own conversions (snapped to the step both ways) taken as the mirroring and the parameter take
    them, so the engine can play the mirrored gain, bit for bit, before the parameter holds it. */
inline float mirroredDb (float gainDb) noexcept
{
    const auto r = range();
    const auto toProportion = [&r] (float db) { return r.convertTo0to1 (r.snapToLegalValue (db)); };
    const auto toDb = [&r] (float proportion) { return r.snapToLegalValue (r.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, proportion))); };

    // The mirroring sets the proportion of the negated value; the parameter stores that as dB and
    // reports the dB of its own proportion.
    return toDb (toProportion (toDb (toProportion (-gainDb))));
}

/** Where a gain stands on the fader's travel: 0 at the bottom, 1 at the top. */
inline float proportionOf (float gainDb)
{
    return range().convertTo0to1 (gainDb);
}
} // namespace BandGainLaw
