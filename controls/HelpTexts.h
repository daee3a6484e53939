#pragma once

#include "processor/ParameterTable.h"

#include <array>

/** The help strip's texts, UTF-8: the 43 tooltips (index = LabelDisplay::TooltipEnum) and the 240
    band help texts with their slots in the band help table.

    Band help slot = (X × 15 + F) × 5 + M, with X the band (0 = lowest) for a cut and band + the band
    count for a boost, F the scale group (0 "ISO", 1 the twelve key scales, 13 "MIX", 14 "MASTER") and M the matrix
    (0 "Stereo", "L" and "R"; 3 "Mid"; 4 "Side").
*/
namespace HelpTexts
{
inline constexpr int numTooltips = 43;
inline constexpr int numScaleGroups = 15;
inline constexpr int numMatrixGroups = 5;
inline constexpr int numBandHelpSlots = 2 * ParameterTable::numBands * numScaleGroups * numMatrixGroups;
static_assert (numScaleGroups == ParameterTable::numScales, "a scale group per scale choice");
static_assert (numMatrixGroups == ParameterTable::numMatrixModes, "a matrix group per matrix choice");
inline constexpr int numBandHelpEntries = 240;

struct BandHelpEntry
{
    int slot;
    const char* text;
};

extern const std::array<const char*, numTooltips> tooltipTexts;
extern const std::array<BandHelpEntry, numBandHelpEntries> bandHelpEntries;
} // namespace HelpTexts
