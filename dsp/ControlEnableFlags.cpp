/*
 * Maps each switchable control to the parameter that names it and to the parameter sent again when
 * its switch changes, and turns parameter identifiers into switches. The rows are computed by a
 * constexpr function in the order of ControlEnableFlags::Control, and a static_assert checks at
 * compile time that each row names a table parameter. find, flagFor and reapplyingParameter all
 * read these same rows.
 */
#include "dsp/ControlEnableFlags.h"

namespace
{
using Family = ParameterTable::Family;

struct ControlRow
{
    Family family; ///< the parameter that names the control
    int index;
    Family reapplying; ///< the parameter sent again when the control's switch changes
};

/** The control table, row = ControlEnableFlags::Control; one row per drive engine from drive1. */
constexpr ControlRow controlRow (int control) noexcept
{
    using C = ControlEnableFlags;

    // Engine rows come first, so drive1 + 2 gives driveSat index 2, which Drive re-applies.
    if (control >= C::drive1 && control < C::drive1 + Globals::numDrives)
        return { Family::driveSat, control - C::drive1, Family::drive };

    switch ((C::Control) control)
    {
        case C::drive: return { Family::drive, 0, Family::drive };
        case C::drive1: break; // the engines' rows are above
        case C::eqMulti: return { Family::eqMulti, 0, Family::eqMulti };
        case C::driveMulti: return { Family::driveMulti, 0, Family::driveMulti };
        case C::voicing: return { Family::voicing, 0, Family::voicing };
        case C::eqSat: return { Family::eqSat, 0, Family::eqSat };
        case C::voicingSat: return { Family::voicingSat, 0, Family::voicingSat };
        case C::mainOut: return { Family::mainOut, 0, Family::mainOut };
        case C::numControls: break;
    }

    // Only values outside 0 ... numControls - 1 reach this row.
    return { Family::drive, -1, Family::drive }; // names no parameter
}

constexpr bool everyControlNamesAParameter() noexcept
{
    for (int control = 0; control < ControlEnableFlags::numControls; ++control)
        if (ParameterTable::positionOf (controlRow (control).family, controlRow (control).index) < 0
            || ParameterTable::positionOf (controlRow (control).reapplying) < 0)
            return false;

    return true;
}

// Because of this check, idOf never indexes with a negative position for any row.
static_assert (everyControlNamesAParameter(), "every switchable control is a parameter of the table");

/** The shared identifier string (the engines recognise it by its storage). */
const juce::String& idOf (Family family, int index) noexcept
{
    return Globals::hostParameterIds[(size_t) ParameterTable::positionOf (family, index)];
}
} // namespace

// Every switch starts at 1, so each control acts normally until the editor clears it.
ControlEnableFlags::ControlEnableFlags() noexcept
{
    for (auto& flag : controls)
        flag.store (1);
    for (auto& flag : minQ)
        flag.store (1);
    for (auto& flag : bandGain)
        flag.store (1);
}

int ControlEnableFlags::find (const juce::String& id)
{
    for (int control = 0; control < numControls; ++control)
        if (id.equalsIgnoreCase (idOf (controlRow (control).family, controlRow (control).index)))
            return control;

    return -1;
}

std::atomic<int>* ControlEnableFlags::flagFor (const juce::String& id)
{
    if (const auto control = find (id); control >= 0)
        return &controls[(size_t) control];

    // The first match wins: controls first, then band Q, then band gain.
    for (int band = 0; band < Globals::numBands; ++band)
        if (id.equalsIgnoreCase (idOf (Family::minQ, band)))
            return &minQ[(size_t) band];

    for (int band = 0; band < Globals::numBands; ++band)
        if (id.equalsIgnoreCase (idOf (Family::bandGain, band)))
            return &bandGain[(size_t) band];

    return nullptr;
}

const juce::String& ControlEnableFlags::reapplyingParameter (int control)
{
    jassert (juce::isPositiveAndBelow (control, (int) numControls));
    // In release builds jlimit clamps a bad control to row 0 or to the last row.
    return idOf (controlRow (juce::jlimit (0, (int) numControls - 1, control)).reapplying, 0);
}
