#include "ControlTestSupport.h"

#include "controls/HelpTexts.h"
#include "controls/LabelDisplay.h"

#include <set>

using namespace skyloop::test;

namespace
{
constexpr juce::juce_wchar enDash = 0x2013;
constexpr juce::juce_wchar emDash = 0x2014;

juce::Array<juce::juce_wchar> nonAsciiIn (const juce::String& text)
{
    juce::Array<juce::juce_wchar> found;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p > 127)
            found.add (*p);
    return found;
}
} // namespace

TEST (HelpTexts, FortyThreeTooltipsWithTheBlankFirst)
{
    TestProcessor processor;
    const LabelDisplay display (processor, LabelDisplay::HelpStripMode, juce::Image());
    const auto& texts = display.tooltipTexts;

    ASSERT_EQ (texts.size(), 43);
    EXPECT_EQ (texts[0], " ");
    EXPECT_EQ (texts[(int) LabelDisplay::MatrixMidTooltip],
               "Process mid component while outputing the stereo signal. Press S to solo it");
    EXPECT_EQ (texts[(int) LabelDisplay::ScaleKeyTooltip],
               "Musical: Choose from the chromatic scale. Perfect for music-focused EQ where harmonic relationships matter");
    EXPECT_EQ (texts[(int) LabelDisplay::DensityTooltip], "Density: Odd & even harmonics for added thickness and cohesion");
    EXPECT_EQ (texts[(int) LabelDisplay::QMaxButtonTooltip], "Qmax sets the narrowest the band can be at high gain");

    const char* driveNames[] = { "Foundation", "Weight", "Body", "Edge", "Presence", "Air" };
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (i + 1);
        const auto expected = "Drive " + juce::String (i + 1) + " " + juce::String::charToString (enDash) + " " + driveNames[i];
        EXPECT_EQ (texts[(int) LabelDisplay::Drive1Tooltip + i], expected);
    }

    for (int i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto expectedNonAscii = (i >= 1 && i <= 6) ? juce::Array<juce::juce_wchar> { enDash } : juce::Array<juce::juce_wchar>();
        EXPECT_EQ (nonAsciiIn (texts[i]), expectedNonAscii);
    }
}

TEST (HelpTexts, BandTableFillsTwoHundredFortySlotsOfFourScaleGroupsAndThreeMatrices)
{
    TestProcessor processor;
    const LabelDisplay display (processor, LabelDisplay::ReadoutMode, juce::Image()); // fills the table
    const auto& table = LabelDisplay::storage().texts;

    std::set<std::string> distinct;
    int filled = 0;
    int emDashes = 0;

    for (int slot = 0; slot < HelpTexts::numBandHelpSlots; ++slot)
    {
        const auto half = slot / 75;
        const auto scaleGroup = (slot / 5) % 15;
        const auto matrix = slot % 5;
        const auto expected = (scaleGroup == 0 || scaleGroup == 1 || scaleGroup == 13 || scaleGroup == 14)
                              && (matrix == 0 || matrix == 3 || matrix == 4) && half < 20;
        SCOPED_TRACE (slot);
        ASSERT_EQ (table[(size_t) slot] != nullptr, expected);

        if (table[(size_t) slot] == nullptr)
            continue;

        ++filled;
        distinct.insert (table[(size_t) slot]);

        const auto text = juce::String::fromUTF8 (table[(size_t) slot]);
        EXPECT_FALSE (text.isEmpty());
        for (const auto c : nonAsciiIn (text))
        {
            EXPECT_EQ (c, emDash);
            ++emDashes;
        }
    }

    EXPECT_EQ (filled, 240);
    EXPECT_EQ (distinct.size(), 239u);
    EXPECT_EQ (emDashes, 2);
    EXPECT_STREQ (table[525], "Smooths bright edges.");
    EXPECT_STREQ (table[530], "Smooths bright edges.");
}

TEST (HelpTexts, FillingTheTableAgainChangesNothing)
{
    TestProcessor processor;
    const LabelDisplay first (processor, LabelDisplay::ReadoutMode, juce::Image());
    const auto before = LabelDisplay::storage().texts;
    const LabelDisplay second (processor, LabelDisplay::HelpStripMode, juce::Image());
    EXPECT_EQ (LabelDisplay::storage().texts, before);
}
