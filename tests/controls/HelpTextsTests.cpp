/*
 * Checks the help-text tables that a LabelDisplay fills when it is constructed. The tables are the
 * tooltip list indexed by the display's tooltip enum, the count-bearing texts built with
 * withCount, and the band help table addressed through HelpTexts::bandHelpSlot. The tests build a
 * TestProcessor and a LabelDisplay only to trigger that filling. They then read either the
 * display's tooltipTexts or the table behind the static LabelDisplay::storage(). nonAsciiIn pins
 * down exactly which non-ASCII characters each text may hold, so any stray typographic character
 * fails a test.
 */
#include "ControlTestSupport.h"

#include "controls/CountedText.h"
#include "controls/HelpTexts.h"
#include "controls/LabelDisplay.h"

#include <iterator>
#include <set>

using namespace skyloop::test;

namespace
{
constexpr juce::juce_wchar enDash = 0x2013;
constexpr juce::juce_wchar emDash = 0x2014;

// Collects every character above 127 in order, duplicates included, so comparing with an expected
// array checks both which characters appear and how often; an all-ASCII text yields an empty
// array.
juce::Array<juce::juce_wchar> nonAsciiIn (const juce::String& text)
{
    juce::Array<juce::juce_wchar> found;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p > 127)
            found.add (*p);
    return found;
}
} // namespace

TEST (HelpTexts, ATooltipPerControlWithTheBlankFirst)
{
    TestProcessor processor;
    // No background image is needed, since only the texts built at construction are read.
    const LabelDisplay display (processor, LabelDisplay::HelpStripMode, juce::Image());
    const auto& texts = display.tooltipTexts;

    ASSERT_EQ (texts.size(), HelpTexts::numTooltips);
    // The list runs from index 0 through QMaxButtonTooltip, so QMaxButtonTooltip must be the last
    // enumerator and the count must equal HelpTexts::numTooltips.
    ASSERT_EQ (texts.size(), LabelDisplay::QMaxButtonTooltip + 1);
    // Index 0 holds a single space, not an empty string.
    EXPECT_EQ (texts[0], " ");
    EXPECT_EQ (texts[(int) LabelDisplay::MatrixMidTooltip],
               "Process mid component while outputing the stereo signal. Press S to solo it");
    EXPECT_EQ (texts[(int) LabelDisplay::ScaleKeyTooltip],
               "Musical: Choose from the chromatic scale. Perfect for music-focused EQ where harmonic relationships matter");
    EXPECT_EQ (texts[(int) LabelDisplay::DensityTooltip], "Density: Odd & even harmonics for added thickness and cohesion");
    EXPECT_EQ (texts[(int) LabelDisplay::QMaxButtonTooltip], "Qmax sets the narrowest the band can be at high gain");

    const char* driveNames[] = { "Foundation", "Weight", "Body", "Edge", "Presence", "Air" };
    // Adding a drive engine to ParameterTable without adding a name here stops compilation instead
    // of reading past the array.
    static_assert (std::size (driveNames) == ParameterTable::numDrives, "a name per drive engine");
    for (int i = 0; i < ParameterTable::numDrives; ++i)
    {
        SCOPED_TRACE (i + 1);
        // For i = 0 this builds "Drive 1", a space, the en dash, a space and then "Foundation".
        const auto expected = "Drive " + juce::String (i + 1) + " " + juce::String::charToString (enDash) + " " + driveNames[i];
        EXPECT_EQ (texts[(int) LabelDisplay::Drive1Tooltip + i], expected);
    }

    for (int i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Only the drive tooltips, from Drive1Tooltip up to but not including EqMultiTooltip, may
        // hold a non-ASCII character, and then exactly one en dash; every other tooltip must be
        // pure ASCII.
        const auto expectedNonAscii = (i >= LabelDisplay::Drive1Tooltip && i < LabelDisplay::EqMultiTooltip) ? juce::Array<juce::juce_wchar> { enDash } : juce::Array<juce::juce_wchar>();
        EXPECT_EQ (nonAsciiIn (texts[i]), expectedNonAscii);
    }
}

TEST (HelpTexts, TextsThatNameACountFollowTheTable)
{
    TestProcessor processor;
    const LabelDisplay display (processor, LabelDisplay::HelpStripMode, juce::Image());

    // "#" stands for the count: with today's six engines and ten bands each reads as it always has.
    const struct
    {
        LabelDisplay::TooltipEnum tooltip;
        int count;
        const char* text;
    } cases[] {
        { LabelDisplay::DriveMultiTooltip, ParameterTable::numDrives, "Scales intensity of all # DRIVE sliders to explore more or less saturation" },
        { LabelDisplay::DriveTooltip, ParameterTable::numDrives, "Controls the overall amount of DRIVE applied from the #-slider curve with 0% being bypassed" },
        { LabelDisplay::DrivePageTooltip, ParameterTable::numDrives, "# saturation engines processed before the Voice Bias" },
        { LabelDisplay::FlipEqTooltip, ParameterTable::numBands, "Flips the # bands over the 0 dB axis as a creative and corrective tool" },
        { LabelDisplay::EqPageTooltip, ParameterTable::numBands, "Displays the #-band frequency sliders" },
        { LabelDisplay::GraphSlidersTooltip, ParameterTable::numBands, "Uncluttered view, showing precise slider positions across all # bands" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Replacing every "#" with the current count keeps the expectations tied to
        // ParameterTable; with numDrives = 6 the first case reads "all 6 DRIVE sliders".
        EXPECT_EQ (display.tooltipTexts[(int) c.tooltip], juce::String (c.text).replace ("#", juce::String (c.count)));
    }
}

TEST (HelpTexts, ACountedTextCarriesEveryDigitOfItsCount)
{
    const struct
    {
        int count;
        const char* expected;
    } cases[] { { 0, "[0]" }, { 7, "[7]" }, { 10, "[10]" }, { 2147483647, "[2147483647]" } };

    // The cases cover zero, one digit, the first two-digit count and the largest int, so a
    // composition that dropped or cut off digits would fail.
    for (const auto& c : cases)
        EXPECT_STREQ (withCount ("[", c.count, "]").text, c.expected);

    // Composed by the compiler, the form the help texts use.
    constexpr auto composed = withCount ("all ", 6, " sliders");
    EXPECT_STREQ (composed.text, "all 6 sliders");
}

TEST (HelpTexts, BandTableFillsEachBandsSlotsOfFourScaleGroupsAndThreeMatrices)
{
    TestProcessor processor;
    const LabelDisplay display (processor, LabelDisplay::ReadoutMode, juce::Image()); // fills the table
    const auto& table = LabelDisplay::storage().texts;

    std::set<std::string> distinct;
    int filled = 0;
    int emDashes = 0;

    for (int slot = 0; slot < HelpTexts::numBandHelpSlots; ++slot)
    {
        // Slot s has matrix group s % numMatrixGroups and scale group (s / numMatrixGroups) %
        // numScaleGroups; the band and the cut or boost half lie above these and are not decoded
        // here.
        const auto scaleGroup = (slot / HelpTexts::numMatrixGroups) % HelpTexts::numScaleGroups;
        const auto matrix = slot % HelpTexts::numMatrixGroups;
        // Only scale groups 0, 1, 13 and 14 crossed with matrix groups 0, 3 and 4 carry text, and
        // every other slot must stay null; the ASSERT ends the test at the first mismatch.
        const auto expected = (scaleGroup == 0 || scaleGroup == 1 || scaleGroup == 13 || scaleGroup == 14)
                              && (matrix == 0 || matrix == 3 || matrix == 4);
        SCOPED_TRACE (slot);
        ASSERT_EQ (table[(size_t) slot] != nullptr, expected);

        if (table[(size_t) slot] == nullptr)
            continue;

        ++filled;
        // The set keeps one copy of equal strings, so a text stored in two slots counts once.
        distinct.insert (table[(size_t) slot]);

        const auto text = juce::String::fromUTF8 (table[(size_t) slot]);
        EXPECT_FALSE (text.isEmpty());
        for (const auto c : nonAsciiIn (text))
        {
            EXPECT_EQ (c, emDash);
            ++emDashes;
        }
    }

    // A cut and a boost text for each band under four scale groups and three matrix groups, one text
    // shared by two of them.
    EXPECT_EQ (filled, 2 * ParameterTable::numBands * 4 * 3);
    // Exactly one duplicate among the filled slots, which is band 7's cut text, shown below as
    // shared by the iso and key groups.
    EXPECT_EQ ((int) distinct.size(), filled - 1);
    // Exactly two em dashes across the whole table, and no other non-ASCII character.
    EXPECT_EQ (emDashes, 2);

    using namespace HelpTexts;
    EXPECT_STREQ (table[(size_t) bandHelpSlot (7, Gain::cut, ScaleGroup::iso, MatrixGroup::stereo)], "Smooths bright edges.");
    EXPECT_STREQ (table[(size_t) bandHelpSlot (7, Gain::cut, ScaleGroup::key, MatrixGroup::stereo)], "Smooths bright edges.");
}

TEST (HelpTexts, FillingTheTableAgainChangesNothing)
{
    TestProcessor processor;
    const LabelDisplay first (processor, LabelDisplay::ReadoutMode, juce::Image());
    // Copies the table of pointers, so the comparison below checks that each slot still points at
    // the same text, not merely equal text.
    const auto before = LabelDisplay::storage().texts;
    // A second display, in the other mode, fills the same table again; every slot must come out
    // identical.
    const LabelDisplay second (processor, LabelDisplay::HelpStripMode, juce::Image());
    EXPECT_EQ (LabelDisplay::storage().texts, before);
}
