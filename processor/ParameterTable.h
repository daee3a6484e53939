#pragma once

#include <cstddef>

/** The plug-in's host parameters, one row each in the order hosts see them. A row reads as a
    sentence: identifier, display name, range, default, how the value reads as text, and the family
    and index (band k, drive k) that the engine routes it by. Everything that lists, counts or routes
    the parameters is derived from here: the parameter layout, the identifier constants, the engine's
    routing, the band and drive counts, the guide's reference and the validator's expectations.

    Plain constexpr data with no JUCE types, so the validator, which loads the plug-in as a host does
    and does not link it, includes it as it is. Identifiers, order, ranges and defaults are what
    hosts have stored projects and automation by: a change to an existing row breaks users' work.

    Adding a parameter: a row at the end of the table (hosts number the parameters in this order: a
    row inserted before others moves theirs), a new family with an enumerator in Family, then the
    code that gives it meaning (the engine's switch in SubProcessor::applyParameter, which the
    compiler holds to every family: a missing case fails the build), then the frozen host lists
    (CONTRIBUTING.md, "Adding a parameter to the frozen lists").
*/
namespace ParameterTable
{
enum class Kind
{
    floating,
    toggle,
    choice
};

/** How a value reads as text for the host. */
enum class Text
{
    none,    ///< always empty
    onOff,   ///< "ON" / "OFF"
    general, ///< up to six significant digits
    fixed,   ///< exactly `decimals` decimals
    choice   ///< the choice's name
};

/** What a parameter sets in the engine; per-band and per-drive families have one row per band or drive. */
enum class Family
{
    infoDump,
    bypass,
    polarity,
    flipEq,
    bandGain,
    scale,
    mainOut,
    drive,
    minQ,
    maxQ,
    voicing,
    voicingSat,
    eqSat,
    linkMin,
    linkMax,
    linkGain,
    driveSat,
    driveActive,
    linkEq,
    bandActive,
    eqMulti,
    driveMulti,
    matrix,
    matrixSolo,
    inGain,
    outGain
};

/** A parameter's normalisable range: start ... end in steps of `interval`, skewed by `skew` (1 is
    linear), the skew mirrored about the middle when `symmetricSkew`. */
struct Range
{
    float start, end, interval;
    float skew = 1.0f;
    bool symmetricSkew = false;
};

/** How the host shows a value: its text, and beside it the unit ("dB", "%"; "" for none), which is
    never part of that text. */
struct TextFormat
{
    Text style;
    int decimals = 0; ///< for Text::fixed
    const char* unit = "";
};

struct Row
{
    const char* id;
    const char* name; ///< as the host shows it (Trim OUT's trailing blank included)
    Kind kind;
    Range range;        ///< a choice runs 0 ... count - 1 in steps of 1
    float defaultValue; ///< in the parameter's own unit (on/off as 1/0, a choice's index); what the engines start with
    TextFormat text;
    Family family;
    int index; ///< the band or drive, counted from 0; 0 for single parameters
};

//==============================================================================
// Choice names, in index order.
inline constexpr const char* scaleNames[] { "ISO", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb",
                                            "B", "C", "C#/Db", "D", "D#/Eb", "MIX", "MASTER" };
inline constexpr const char* matrixNames[] { "Stereo", "L", "R", "Mid", "Side" };

inline constexpr int numScales = (int) (sizeof (scaleNames) / sizeof (scaleNames[0]));
inline constexpr int numMatrixModes = (int) (sizeof (matrixNames) / sizeof (matrixNames[0]));

//==============================================================================
/** The law of the EQ band gain faders: -14 ... +14 dB in 0.1 dB steps, skewed symmetrically about
    0 dB (skew 0.5), so the travel near 0 dB is finer than near the ends (half-way up reads +3.5 dB).
    Written here only: the band gain rows, the engine's Flip Eq mirroring, the artwork's fader marks
    and the guide all read it (processor/BandGainLaw.h gives it as a JUCE range). */
inline constexpr Range bandGainLaw { -14.0f, 14.0f, 0.1f, 0.5f, true };

// The ranges several rows share.
inline constexpr Range percent { 0.0f, 100.0f, 0.1f };
inline constexpr Range plusMinus50Percent { -50.0f, 50.0f, 0.1f };
inline constexpr Range trimDb { -12.0f, 12.0f, 0.01f };
inline constexpr Range qRange { 0.1f, 2.0f, 0.01f };
inline constexpr Range linkQRange { 0.1f, 2.0f, 0.0001f };
inline constexpr Range twoSteps { 0.0f, 1.0f, 1.0f };

// Text formats.
inline constexpr TextFormat onOff { Text::onOff };
inline constexpr TextFormat asChoice { Text::choice };

constexpr TextFormat general (const char* unit = "")
{
    return { Text::general, 0, unit };
}

constexpr TextFormat fixed (int decimals, const char* unit = "")
{
    return { Text::fixed, decimals, unit };
}

// Switch states, as the defaults of toggles.
inline constexpr float on = 1.0f;
inline constexpr float off = 0.0f;

//==============================================================================
namespace detail
{
// Row shapes of the table below: a switch, a slider, a band gain, a Q and a choice.
constexpr Row toggle (const char* id, const char* name, float defaultValue, Family family, int index = 0)
{
    return { id, name, Kind::toggle, twoSteps, defaultValue, onOff, family, index };
}

constexpr Row slider (const char* id, const char* name, Range range, float defaultValue, TextFormat text, Family family, int index = 0)
{
    return { id, name, Kind::floating, range, defaultValue, text, family, index };
}

constexpr Row bandGain (const char* id, const char* name, int band)
{
    return slider (id, name, bandGainLaw, 0.0f, fixed (1, "dB"), Family::bandGain, band);
}

constexpr Row q (const char* id, const char* name, float defaultValue, Family family, int band)
{
    return slider (id, name, qRange, defaultValue, general(), family, band);
}

constexpr Row choice (const char* id, const char* name, int count, Family family)
{
    return { id, name, Kind::choice, Range { 0.0f, (float) (count - 1), 1.0f }, 0.0f, asChoice, family, 0 };
}
} // namespace detail

using detail::bandGain;
using detail::choice;
using detail::q;
using detail::slider;
using detail::toggle;

// clang-format off
inline constexpr Row rows[] {
    toggle ("kx_t226_infodump_btn", "InfoDump", off, Family::infoDump),
    toggle ("kx_t226_bypass_btn", "Bypass", off, Family::bypass),
    toggle ("kx_t226_pol_btn", "Polarity Flip", off, Family::polarity),
    toggle ("kx_t226_flipeq_btn", "Flip Eq", off, Family::flipEq),

    bandGain ("kx_t226_eqgain31_sldr", "EQ 1", 0),
    bandGain ("kx_t226_eqgain63_sldr", "EQ 2", 1),
    bandGain ("kx_t226_eqgain125_sldr", "EQ 3", 2),
    bandGain ("kx_t226_eqgain250_sldr", "EQ 4", 3),
    bandGain ("kx_t226_eqgain500_sldr", "EQ 5", 4),
    bandGain ("kx_t226_eqgain1k_sldr", "EQ 6", 5),
    bandGain ("kx_t226_eqgain2k_sldr", "EQ 7", 6),
    bandGain ("kx_t226_eqgain4k_sldr", "EQ 8", 7),
    bandGain ("kx_t226_eqgain8k_sldr", "EQ 9", 8),
    bandGain ("kx_t226_eqgain16k_sldr", "EQ 10", 9),

    choice ("kx_t226_scale_box", "Scale", numScales, Family::scale),
    slider ("kx_t226_mainout_sldr", "MainOut", Range { -24.0f, 14.0f, 0.01f, 1.53f }, 0.0f, fixed (2, "dB"), Family::mainOut),
    slider ("kx_t226_drive_sldr", "Drive", Range { 0.0f, 100.0f, 1.0f, 0.5f }, 0.0f, general ("%"), Family::drive),

    // The engines start from these unrounded Q values; hosts show them on the 0.01 grid.
    q ("kx_t226_minq0_sldr", "Q1 Min", 0.24f, Family::minQ, 0),
    q ("kx_t226_minq1_sldr", "Q2 Min", 0.388f, Family::minQ, 1),
    q ("kx_t226_minq2_sldr", "Q3 Min", 0.24f, Family::minQ, 2),
    q ("kx_t226_minq3_sldr", "Q4 Min", 0.388f, Family::minQ, 3),
    q ("kx_t226_minq4_sldr", "Q5 Min", 0.24f, Family::minQ, 4),
    q ("kx_t226_minq5_sldr", "Q6 Min", 0.21f, Family::minQ, 5),
    q ("kx_t226_minq6_sldr", "Q7 Min", 0.19f, Family::minQ, 6),
    q ("kx_t226_minq7_sldr", "Q8 Min", 0.19f, Family::minQ, 7),
    q ("kx_t226_minq8_sldr", "Q9 Min", 0.19f, Family::minQ, 8),
    q ("kx_t226_minq9_sldr", "Q10 Min", 0.19f, Family::minQ, 9),

    q ("kx_t226_maxq0_sldr", "Q1 Max", 0.71f, Family::maxQ, 0),
    q ("kx_t226_maxq1_sldr", "Q2 Max", 1.2373f, Family::maxQ, 1),
    q ("kx_t226_maxq2_sldr", "Q3 Max", 0.71f, Family::maxQ, 2),
    q ("kx_t226_maxq3_sldr", "Q4 Max", 1.2373f, Family::maxQ, 3),
    q ("kx_t226_maxq4_sldr", "Q5 Max", 0.71f, Family::maxQ, 4),
    q ("kx_t226_maxq5_sldr", "Q6 Max", 0.71f, Family::maxQ, 5),
    q ("kx_t226_maxq6_sldr", "Q7 Max", 0.57f, Family::maxQ, 6),
    q ("kx_t226_maxq7_sldr", "Q8 Max", 0.52f, Family::maxQ, 7),
    q ("kx_t226_maxq8_sldr", "Q9 Max", 0.27f, Family::maxQ, 8),
    q ("kx_t226_maxq9_sldr", "Q10 Max", 0.21f, Family::maxQ, 9),

    slider ("kx_t226_voi_sldr", "Voicing", Range { -6.0f, 6.0f, 0.1f }, 0.0f, fixed (1, "dB"), Family::voicing),
    slider ("kx_t226_voisat_sldr", "Voicing Sat", percent, 0.0f, fixed (1, "%"), Family::voicingSat),
    slider ("kx_t226_eqsat_sldr", "Eq Sat", percent, 0.0f, fixed (1, "%"), Family::eqSat),
    // The link range starts below its range: hosts read the range's start.
    slider ("kx_t226_linkmin_sldr", "Link Min", linkQRange, 0.0f, general(), Family::linkMin),
    slider ("kx_t226_linkmax_sldr", "Link Max", linkQRange, 0.0f, general(), Family::linkMax),
    slider ("kx_t226_linkgain_sldr", "Link Gain", Range { -14.0f, 14.0f, 0.1f }, 0.0f, fixed (1, "dB"), Family::linkGain),

    slider ("kx_t226_sat1_sldr", "Drive 1", percent, 0.0f, fixed (1, "%"), Family::driveSat, 0),
    slider ("kx_t226_sat2_sldr", "Drive 2", percent, 0.0f, fixed (1, "%"), Family::driveSat, 1),
    slider ("kx_t226_sat3_sldr", "Drive 3", percent, 0.0f, fixed (1, "%"), Family::driveSat, 2),
    slider ("kx_t226_sat4_sldr", "Drive 4", percent, 0.0f, fixed (1, "%"), Family::driveSat, 3),
    slider ("kx_t226_sat5_sldr", "Drive 5", percent, 0.0f, fixed (1, "%"), Family::driveSat, 4),
    slider ("kx_t226_sat6_sldr", "Drive 6", percent, 0.0f, fixed (1, "%"), Family::driveSat, 5),

    toggle ("kx_t226_drvsat0actv_btn", "Drive 1 Actv", on, Family::driveActive, 0),
    toggle ("kx_t226_drvsat1actv_btn", "Drive 2 Actv", on, Family::driveActive, 1),
    toggle ("kx_t226_drvsat2actv_btn", "Drive 3 Actv", on, Family::driveActive, 2),
    toggle ("kx_t226_drvsat3actv_btn", "Drive 4 Actv", on, Family::driveActive, 3),
    toggle ("kx_t226_drvsat4actv_btn", "Drive 5 Actv", on, Family::driveActive, 4),
    toggle ("kx_t226_drvsat5actv_btn", "Drive 6 Actv", on, Family::driveActive, 5),

    // The link switches are two-step sliders for hosts ("0" / "1"), not toggles.
    slider ("kx_t226_linkeq0_btn", "LinkEQ1", twoSteps, off, general(), Family::linkEq, 0),
    slider ("kx_t226_linkeq1_btn", "LinkEQ2", twoSteps, off, general(), Family::linkEq, 1),
    slider ("kx_t226_linkeq2_btn", "LinkEQ3", twoSteps, off, general(), Family::linkEq, 2),
    slider ("kx_t226_linkeq3_btn", "LinkEQ4", twoSteps, off, general(), Family::linkEq, 3),
    slider ("kx_t226_linkeq4_btn", "LinkEQ5", twoSteps, off, general(), Family::linkEq, 4),
    slider ("kx_t226_linkeq5_btn", "LinkEQ6", twoSteps, off, general(), Family::linkEq, 5),
    slider ("kx_t226_linkeq6_btn", "LinkEQ7", twoSteps, off, general(), Family::linkEq, 6),
    slider ("kx_t226_linkeq7_btn", "LinkEQ8", twoSteps, off, general(), Family::linkEq, 7),
    slider ("kx_t226_linkeq8_btn", "LinkEQ9", twoSteps, off, general(), Family::linkEq, 8),
    slider ("kx_t226_linkeq9_btn", "LinkEQ10", twoSteps, off, general(), Family::linkEq, 9),

    toggle ("kx_t226_eq0actv_btn", "EQ1 Actv", on, Family::bandActive, 0),
    toggle ("kx_t226_eq1actv_btn", "EQ2 Actv", on, Family::bandActive, 1),
    toggle ("kx_t226_eq2actv_btn", "EQ3 Actv", on, Family::bandActive, 2),
    toggle ("kx_t226_eq3actv_btn", "EQ4 Actv", on, Family::bandActive, 3),
    toggle ("kx_t226_eq4actv_btn", "EQ5 Actv", on, Family::bandActive, 4),
    toggle ("kx_t226_eq5actv_btn", "EQ6 Actv", on, Family::bandActive, 5),
    toggle ("kx_t226_eq6actv_btn", "EQ7 Actv", on, Family::bandActive, 6),
    toggle ("kx_t226_eq7actv_btn", "EQ8 Actv", on, Family::bandActive, 7),
    toggle ("kx_t226_eq8actv_btn", "EQ9 Actv", on, Family::bandActive, 8),
    toggle ("kx_t226_eq9actv_btn", "EQ10 Actv", on, Family::bandActive, 9),

    slider ("kx_t226_eqmul_sldr", "Eq Multi", plusMinus50Percent, 0.0f, fixed (1, "%"), Family::eqMulti),
    slider ("kx_t226_drivemulti_sldr", "Drive Multi", plusMinus50Percent, 0.0f, fixed (1, "%"), Family::driveMulti),
    choice ("kx_t226_msdi_box", "Matrix", numMatrixModes, Family::matrix),
    toggle ("kx_t226_msdisolo_btn", "Matrix Solo", off, Family::matrixSolo),
    slider ("kx_t226_ingain_sldr", "Trim IN", trimDb, 0.0f, fixed (2, "dB"), Family::inGain),
    slider ("kx_t226_outgain_sldr", "Trim OUT ", trimDb, 0.0f, fixed (2, "dB"), Family::outGain),
};
// clang-format on

//==============================================================================
// Counts and look-ups, all evaluated by the compiler.

inline constexpr int numParameters = (int) (sizeof (rows) / sizeof (rows[0]));

/** How many rows the family has. */
constexpr int familySize (Family family)
{
    int count = 0;

    for (const auto& row : rows)
        count += row.family == family ? 1 : 0;

    return count;
}

/** The host-order position of the family's row with the index; -1 when there is none. */
constexpr int positionOf (Family family, int index = 0)
{
    for (int i = 0; i < numParameters; ++i)
        if (rows[i].family == family && rows[i].index == index)
            return i;

    return -1;
}

/** The family's rows carry the indices 0 ... size - 1, each once. */
constexpr bool isIndexedFromZero (Family family)
{
    for (int index = 0; index < familySize (family); ++index)
        if (positionOf (family, index) < 0)
            return false;

    return true;
}

/** The identifier of the family's row with the index, found by the compiler (a missing row fails
    to compile). */
template <Family family, int index = 0>
constexpr const char* idOf()
{
    constexpr auto position = positionOf (family, index);
    static_assert (position >= 0, "no parameter of this family has this index");
    return rows[position].id;
}

inline constexpr int numBands = familySize (Family::bandGain);
inline constexpr int numDrives = familySize (Family::driveSat);

// Every per-band family has one row per band, every per-drive family one per drive, and every
// single parameter exactly one row.
static_assert (familySize (Family::minQ) == numBands && familySize (Family::maxQ) == numBands
               && familySize (Family::linkEq) == numBands && familySize (Family::bandActive) == numBands);
static_assert (familySize (Family::driveActive) == numDrives);
static_assert (isIndexedFromZero (Family::bandGain) && isIndexedFromZero (Family::minQ) && isIndexedFromZero (Family::maxQ)
               && isIndexedFromZero (Family::linkEq) && isIndexedFromZero (Family::bandActive)
               && isIndexedFromZero (Family::driveSat) && isIndexedFromZero (Family::driveActive));
static_assert (familySize (Family::scale) == 1 && familySize (Family::matrix) == 1 && familySize (Family::bypass) == 1);

/** The families with a row per band, and those with a row per drive engine; every other family is a
    single parameter, which the engine and the named identifiers take as the family's one row. */
inline constexpr Family perBandFamilies[] { Family::bandGain, Family::minQ, Family::maxQ, Family::linkEq, Family::bandActive };
inline constexpr Family perDriveFamilies[] { Family::driveSat, Family::driveActive };

template <std::size_t count>
constexpr bool isOneOf (Family family, const Family (&families)[count])
{
    for (const auto f : families)
        if (f == family)
            return true;

    return false;
}

/** Each family of the table holds as many rows as it should, indexed from 0: a row per band (as many
    as Band Gain has) or per drive engine (as many as Drive Sat has) for the families listed so, and
    one row for every other. */
template <std::size_t count>
constexpr bool everyFamilyHasItsRows (const Row (&table)[count])
{
    const auto sizeOf = [&table] (Family family) {
        int size = 0;

        for (const auto& row : table)
            size += row.family == family ? 1 : 0;

        return size;
    };

    const auto hasIndex = [&table] (Family family, int index) {
        for (const auto& row : table)
            if (row.family == family && row.index == index)
                return true;

        return false;
    };

    for (const auto& row : table)
    {
        const auto expected = isOneOf (row.family, perBandFamilies)    ? sizeOf (Family::bandGain)
                              : isOneOf (row.family, perDriveFamilies) ? sizeOf (Family::driveSat)
                                                                       : 1;

        if (sizeOf (row.family) != expected)
            return false;

        for (int index = 0; index < expected; ++index)
            if (! hasIndex (row.family, index))
                return false;
    }

    return true;
}

// A second row of a single parameter would reach the engine as the first one's setting, and a new
// family with a row per band must be held to the band count: both fail to compile.
static_assert (everyFamilyHasItsRows (rows), "a row per band or drive engine for each per-band or per-drive family, one row for any other");
} // namespace ParameterTable
