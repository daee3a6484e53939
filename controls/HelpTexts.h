#pragma once

#include "processor/ParameterTable.h"

#include <array>

/** The help strip's texts, UTF-8: the tooltips (index = LabelDisplay::TooltipEnum) and the band help
    texts, each keyed by its band, cut or boost, scale group and matrix group.

    The band help table has a slot for every band, cut or boost, Scale choice and Matrix choice:
    slot = (X × numScaleGroups + F) × numMatrixGroups + M, with X the band (0 = lowest) for a cut and
    band + the band count for a boost, F the scale group's column and M the matrix group's. Only the
    columns the groups name carry texts: the twelve key scales share one column, "L" and "R" read the
    "Stereo" texts.
*/
namespace HelpTexts
{
/** The blank, one per drive engine, and one for each of the 36 controls and views that exist once. */
inline constexpr int numTooltips = 1 + ParameterTable::numDrives + 36;

/** Columns of the band help table per Scale and per Matrix choice. */
inline constexpr int numScaleGroups = 15;
inline constexpr int numMatrixGroups = 5;
static_assert (numScaleGroups == ParameterTable::numScales, "a scale column per scale choice");
static_assert (numMatrixGroups == ParameterTable::numMatrixModes, "a matrix column per matrix choice");
inline constexpr int numBandHelpSlots = 2 * ParameterTable::numBands * numScaleGroups * numMatrixGroups;

enum class Gain
{
    cut,
    boost ///< 0 dB included
};

/** The groups the Scale choices fall in: ISO, MIX and MASTER each stand alone, the twelve key scales
    share one group. The values are the groups' columns. */
enum class ScaleGroup : int
{
    iso = 0,
    key = 1,
    mix = 13,
    master = 14
};

/** The groups the Matrix choices fall in: "Stereo", "L" and "R" share one. The values are the
    groups' columns. */
enum class MatrixGroup : int
{
    stereo = 0,
    mid = 3,
    side = 4
};

inline constexpr int numTextScaleGroups = 4;
inline constexpr int numTextMatrixGroups = 3;

/** Every band has a text for each cut or boost, scale group and matrix group. */
inline constexpr int numBandHelpEntries = 2 * ParameterTable::numBands * numTextScaleGroups * numTextMatrixGroups;

/** The slot of the band's text in the band help table. */
constexpr int bandHelpSlot (int band, Gain gain, ScaleGroup scale, MatrixGroup matrix) noexcept
{
    const auto x = gain == Gain::boost ? band + ParameterTable::numBands : band;
    return (x * numScaleGroups + (int) scale) * numMatrixGroups + (int) matrix;
}

struct BandHelpEntry
{
    int band; ///< 0 = lowest
    Gain gain;
    ScaleGroup scale;
    MatrixGroup matrix;
    const char* text;

    constexpr int slot() const noexcept { return bandHelpSlot (band, gain, scale, matrix); }
};

extern const std::array<const char*, numTooltips> tooltipTexts;
extern const std::array<BandHelpEntry, numBandHelpEntries> bandHelpEntries;
} // namespace HelpTexts
