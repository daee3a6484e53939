#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

/** The EQ band gain faders' law (ParameterTable::bandGainLaw, where the band gain rows take it from)
    as the readers outside the parameter layout need it: a JUCE range, the dB ends, the marks beside
    the faders, where a gain stands on the travel and what Flip Eq makes of a gain. The artwork
    generator places the faders' dB marks with it, so a fader standing on a mark reads the mark's
    value, and the guide plots it. JUCE core and the table only: the generator includes this header
    without the plug-in's code. */
namespace BandGainLaw
{
constexpr float minDb = ParameterTable::bandGainLaw.start;
constexpr float maxDb = ParameterTable::bandGainLaw.end;
constexpr float stepDb = ParameterTable::bandGainLaw.interval;

/** The marks beside the faders, top to bottom: the ends, half-way to them, and 0 dB. */
constexpr float markDb[] = { maxDb, maxDb / 2, 0.0f, minDb / 2, minDb };

inline juce::NormalisableRange<float> range()
{
    const auto& law = ParameterTable::bandGainLaw;
    return { law.start, law.end, law.interval, law.skew, law.symmetricSkew };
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
