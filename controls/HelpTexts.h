#pragma once

#include <array>

/** The help strip's texts, UTF-8: the 43 tooltips (index = LabelDisplay::TooltipEnum) and the 240
    band help texts with their slots in the band help table.

    Band help slot = (X × 15 + F) × 5 + M, with X the band (0 = lowest) for a cut and band + 10 for a
    boost, F the scale group (0 "ISO", 1 the twelve key scales, 13 "MIX", 14 "MASTER") and M the matrix
    (0 "Stereo", "L" and "R"; 3 "Mid"; 4 "Side").
*/
namespace HelpTexts
{
inline constexpr int numTooltips = 43;
inline constexpr int numBandHelpSlots = 1500;
inline constexpr int numBandHelpEntries = 240;

struct BandHelpEntry
{
    int slot;
    const char* text;
};

extern const std::array<const char*, numTooltips> tooltipTexts;
extern const std::array<BandHelpEntry, numBandHelpEntries> bandHelpEntries;
} // namespace HelpTexts
