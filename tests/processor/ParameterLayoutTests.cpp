/*
 * Checks that the parameters the plug-in shows hosts match ParameterTable, a frozen host list read
 * from test data, and fixed texts and values. Each ParameterLayout test builds a fresh
 * PluginProcessor over a redirected documents folder and reads parameters back through the
 * processor's value tree. The tests cover host order, ranges and skews, defaults snapped to the
 * range grid, value text in both directions, units as labels, programs, and the table's family
 * check run on small constexpr tables. ParameterText is also called directly under a decimal-comma
 * locale.
 */
#include "ProcessorTestSupport.h"
#include "processor/ParameterLayoutBuilder.h"

#include "processor/ParameterTable.h"

#include <cmath>

using namespace skyloop::test;

namespace
{
using ParameterTable::Kind;

class ParameterLayout : public testing::Test
{
protected:
    // Looks a parameter up by identifier in the processor's value tree; a failed lookup is
    // reported with the identifier in the message.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor->apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Declared before processor, so the redirect is in place while the processor is constructed
    // and is torn down only after the processor is destroyed, since members are destroyed in
    // reverse order.
    ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
};
} // namespace

// Row i of the table must be host parameter i, and the processor's parameterIds list must hold the
// same order; any reordering would move automation and saved state onto other parameters.
TEST_F (ParameterLayout, EveryRowOfTheTableInHostOrder)
{
    const auto& parameters = processor->getParameters();

    ASSERT_EQ (parameters.size(), ParameterTable::numParameters);
    ASSERT_EQ (processor->parameterIds.size(), ParameterTable::numParameters);

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& row = ParameterTable::rows[i];
        SCOPED_TRACE (juce::String (i) + " " + row.id);

        // A failed ASSERT here returns from the whole test, not only from this row.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (processor->parameterIds[i], row.id);
        EXPECT_EQ (p->getName (1024), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getLabel(), row.text.unit);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());

        // Each table kind must come out as its matching JUCE parameter class.
        switch (row.kind)
        {
            case Kind::floating: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr); break;
            case Kind::toggle: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
            case Kind::choice: EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr); break;
        }

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, row.range.start);
        EXPECT_EQ (range.end, row.range.end);
        EXPECT_EQ (range.interval, row.range.interval);
        EXPECT_EQ (range.skew, row.range.skew);
        EXPECT_EQ (range.symmetricSkew, row.range.symmetricSkew);
        // getDefaultValue is on the 0 to 1 scale, so the row's plain default is normalised before
        // the comparison.
        EXPECT_EQ (p->getDefaultValue(), p->convertTo0to1 (row.defaultValue));
        EXPECT_EQ (p->getCurrentValueAsText(), p->getText (p->getDefaultValue(), 1024)); // a fresh Default preset holds the defaults
    }
}

// The file has a header line, so data row i is lines[i + 1]. Column 1 is the identifier, 2 the
// quoted name, 3 the kind word, 4 to 7 the range, 8 the symmetric-skew flag as "1", and 10 the
// normalised default. Columns 0 and 9 are not read.
TEST_F (ParameterLayout, TheTableMatchesTheFrozenHostParameterList)
{
    // The list hosts saw from an earlier build (tests/data/compat): identifiers, names, kinds and
    // ranges as written there, the default on the normalised scale hosts store. Rows added since
    // come after the frozen ones.
    juce::StringArray lines;
    // SKYLOOP_TEST_DATA_DIR is the test data root set by the build; blank lines are dropped so a
    // trailing newline does not count as a row.
    juce::File (SKYLOOP_TEST_DATA_DIR).getChildFile ("compat/host-parameters.tsv").readLines (lines);
    lines.removeEmptyStrings();
    // At least the header and one row, and never more rows than the table holds, so each frozen
    // row has a table row to match.
    ASSERT_GT (lines.size(), 1);
    ASSERT_LE (lines.size(), ParameterTable::numParameters + 1);

    // Indexed by (int) row.kind, so this order has to follow the Kind enumerators: floating,
    // toggle, choice.
    const char* kinds[] { "float", "toggle", "choice" };

    for (int i = 0; i < lines.size() - 1; ++i)
    {
        const auto& row = ParameterTable::rows[i];
        const auto fields = juce::StringArray::fromTokens (lines[i + 1], "\t", "");
        SCOPED_TRACE (lines[i + 1]);
        ASSERT_GE (fields.size(), 11);

        EXPECT_EQ (fields[1], row.id);
        EXPECT_EQ (fields[2], "\"" + juce::String (row.name) + "\"");
        EXPECT_EQ (fields[3], kinds[(int) row.kind]);
        // Each field is parsed as a double and rounded to float, then compared exactly with the
        // row's float.
        EXPECT_EQ ((float) fields[4].getDoubleValue(), row.range.start);
        EXPECT_EQ ((float) fields[5].getDoubleValue(), row.range.end);
        EXPECT_EQ ((float) fields[6].getDoubleValue(), row.range.interval);
        EXPECT_EQ ((float) fields[7].getDoubleValue(), row.range.skew);
        EXPECT_EQ (fields[8] == "1", row.range.symmetricSkew);
        // The range is rebuilt from the row so the expected default can be worked out apart from
        // the processor. For Link Min, a default of 0 snaps to 0.1, the bottom of the range, which
        // normalises to 0.
        const juce::NormalisableRange<float> range (row.range.start, row.range.end, row.range.interval, row.range.skew, row.range.symmetricSkew);
        EXPECT_EQ ((float) fields[10].getDoubleValue(), range.convertTo0to1 (range.snapToLegalValue (row.defaultValue)));
    }
}

// A table default off its range's grid must be snapped the same way by the normalised default, the
// default text, the tree's value and the engines.
TEST_F (ParameterLayout, DefaultsOffTheGridAreSnappedWhereverTheRangeIsInvolved)
{
    // Link Min and Link Max are handed 0, below their range.
    for (const auto& id : { Globals::pLinkMinSldr, Globals::pLinkMaxSldr })
    {
        SCOPED_TRACE (id);
        auto& p = parameter (id);
        EXPECT_EQ (p.getDefaultValue(), 0.0f);
        EXPECT_EQ (p.getText (p.getDefaultValue(), 0), "0.1");
        EXPECT_FLOAT_EQ (plainValue (*processor, id), 0.1f);
    }

    // The band 2 Q defaults land on the grid as 0.39 and 1.24.
    EXPECT_EQ (parameter (Globals::pMinQArray[1]).getText (parameter (Globals::pMinQArray[1]).getDefaultValue(), 0), "0.39");
    EXPECT_EQ (parameter (Globals::pMaxQArray[1]).getText (parameter (Globals::pMaxQArray[1]).getDefaultValue(), 0), "1.24");

    // The engines receive the tree's (snapped) values at the first forwarding.
    processor->prepareToPlay (44100.0, 512);
    // The engine holds 0.1, the snapped value, not the 0 written in the table.
    EXPECT_FLOAT_EQ (processor->mainProcessor.linkMin.get(), 0.1f);
    EXPECT_FLOAT_EQ (processor->responseProcessor.maxQ[1].get(), 1.24f);
}

namespace
{
// One normalised position on a parameter, the plain value it must map to, and the text shown for
// it.
struct NormalisedCase
{
    juce::String id;
    float normalised;
    float plain;
    juce::String text;
};
} // namespace

// Band gain has a symmetric skew around 0: half the way from the centre to the top (0.75) gives a
// quarter of the top, 3.5 of 14. Drive puts 25 at the middle. For MainOut, a bottom 24 dB below 0,
// a span of 38 dB and a skew of 1.53 place 0 dB at (24/38)^1.53 ≈ 0.495.
TEST_F (ParameterLayout, SkewedRangesPlaceValuesWhereTheTableSays)
{
    const NormalisedCase cases[] {
        { Globals::pEqGainArray[0], 0.5f, 0.0f, "0.0" },
        { Globals::pEqGainArray[0], 0.75f, 3.5f, "3.5" },
        { Globals::pEqGainArray[0], 0.25f, -3.5f, "-3.5" },
        { Globals::pEqGainArray[0], 1.0f, 14.0f, "14.0" },
        { Globals::pDriveSldr, 0.5f, 25.0f, "25" },
        { Globals::pMainOutSldr, std::pow (24.0f / 38.0f, 1.53f), 0.0f, "0.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " at " + juce::String (c.normalised));
        auto& p = parameter (c.id);
        EXPECT_NEAR (p.convertFrom0to1 (c.normalised), c.plain, 1e-4f);
        // A maximum length of 0 is passed, and the text must still come out whole.
        EXPECT_EQ (p.getText (c.normalised, 0), c.text);
    }

    EXPECT_NEAR (parameter (Globals::pMainOutSldr).convertTo0to1 (0.0f), 0.495f, 5e-4f);
}

namespace
{
// Text typed into a parameter and the plain value it must set.
struct TextCase
{
    juce::String id;
    juce::String typed;
    float expectedPlain;
};
} // namespace

// getValueForText reads the leading number and then clamps and snaps it. "-30" clamps to -12,
// "3.456" snaps to 3.46, "33.4 %" to 33, and "xyz" reads as 0, which snaps up to Link Min's 0.1.
// On a toggle, 0.5 rounds to on. Choice names match only in their exact case, so "Mid" gives 3
// while "mid" falls back to 0. Non-finite input, including "1e999", which overflows, gives the
// parameter's snapped default.
TEST_F (ParameterLayout, TypedTextIsReadAsItsLeadingNumber)
{
    const TextCase cases[] {
        { Globals::pBypassBtn, "1", 1.0f },
        { Globals::pBypassBtn, "ON", 0.0f }, // text is read as a number
        { Globals::pBypassBtn, "0.5", 1.0f },
        { Globals::pInGainSldr, "-30", -12.0f },
        { Globals::pInGainSldr, "3.456", 3.46f },
        { Globals::pInGainSldr, "  2.5 dB", 2.5f },
        { Globals::pLinkMinSldr, "xyz", 0.1f },
        { Globals::pLinkMinSldr, "0.1234", 0.1234f },
        { Globals::pDriveSldr, "33.4 %", 33.0f },
        { Globals::pEqGainArray[3], "-7", -7.0f },
        { Globals::pMatrixMSDIBox, "Mid", 3.0f },
        { Globals::pMatrixMSDIBox, "mid", 0.0f },
        { Globals::pMatrixMSDIBox, "xyz", 0.0f },
        { Globals::pScaleBox, "MASTER", 14.0f },
        // Non-finite numbers become the parameter's default.
        { Globals::pInGainSldr, "nan", 0.0f },
        { Globals::pInGainSldr, "inf", 0.0f },
        { Globals::pInGainSldr, "-inf", 0.0f },
        { Globals::pInGainSldr, "1e999", 0.0f },
        { Globals::pMinQArray[1], "NaN", 0.39f },
        { Globals::pEqActvBtnArray[0], "nan", 1.0f },
        { Globals::pBypassBtn, "inf", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " <- \"" + c.typed + "\"");
        auto& p = parameter (c.id);
        const auto normalised = p.getValueForText (c.typed);
        // Whatever is typed, the normalised result handed to the host must be finite.
        EXPECT_TRUE (std::isfinite (normalised));
        EXPECT_NEAR (p.convertFrom0to1 (normalised), c.expectedPlain, 1e-5f);
    }
}

TEST_F (ParameterLayout, ValueTextsOfEveryStyle)
{
    // Converts a plain value to its normalised form first, because getText takes a normalised
    // value.
    auto textAt = [this] (const juce::String& id, float plain) {
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (plain), 2); // the host's length limit is ignored
    };

    // Several text styles are shown here: ON/OFF for switches, choice names, "1"/"0" for the link
    // buttons, and numbers with fixed or general precision. The general style drops trailing
    // zeros, so 2 on Q Max shows as "2".
    EXPECT_EQ (textAt (Globals::pBypassBtn, 1.0f), "ON");
    EXPECT_EQ (textAt (Globals::pBypassBtn, 0.0f), "OFF");
    // Every switch shows its state: a host lists the value text beside the name.
    EXPECT_EQ (textAt (Globals::pDriveSatActvBtnArray[2], 1.0f), "ON");
    EXPECT_EQ (textAt (Globals::pMatrixMSDISoloBtn, 0.0f), "OFF");
    EXPECT_EQ (textAt (Globals::pInfoDump, 0.0f), "OFF");
    EXPECT_EQ (textAt (Globals::pScaleBox, 14.0f), "MASTER");
    EXPECT_EQ (textAt (Globals::pMatrixMSDIBox, 4.0f), "Side");
    EXPECT_EQ (textAt (Globals::pLinkEqBtnArray[4], 1.0f), "1");
    EXPECT_EQ (textAt (Globals::pLinkEqBtnArray[4], 0.0f), "0");
    EXPECT_EQ (textAt (Globals::pLinkMinSldr, 0.1234f), "0.1234");
    // Link Min and Max step by 0.0001 up to 2: the general style needs five significant digits.
    EXPECT_EQ (textAt (Globals::pLinkMinSldr, 1.2345f), "1.2345");
    EXPECT_EQ (textAt (Globals::pLinkMaxSldr, 1.9999f), "1.9999");
    EXPECT_EQ (textAt (Globals::pMainOutSldr, -23.5f), "-23.50");
    EXPECT_EQ (textAt (Globals::pVoiSldr, -6.0f), "-6.0");
    EXPECT_EQ (textAt (Globals::pEqMultiSldr, 12.3f), "12.3");
    EXPECT_EQ (textAt (Globals::pVoiSatSldr, 100.0f), "100.0");
    EXPECT_EQ (textAt (Globals::pDriveSldr, 100.0f), "100");
    EXPECT_EQ (textAt (Globals::pMaxQArray[9], 2.0f), "2");

    // These conversion functions are static and take plain values. An index past either end of the
    // scale list gives "Unknown", and 3.9 still gives a choice name.
    EXPECT_EQ (ParameterLayoutBuilder::scaleBoxToString (15.0f, 0), "Unknown");
    EXPECT_EQ (ParameterLayoutBuilder::scaleBoxToString (-1.0f, 0), "Unknown");
    EXPECT_EQ (ParameterLayoutBuilder::scaleBoxToString (3.9f, 0), "F#/Gb");
    // Side is choice 4, so 5 is past the end; NaN must not map to any choice either.
    EXPECT_EQ (ParameterLayoutBuilder::matrixBoxToString (5.0f, 0), "Unknown");
    EXPECT_EQ (ParameterLayoutBuilder::matrixBoxToString (std::nanf (""), 0), "Unknown");
}

// Text must use a decimal point, and reading text must accept one. If neither the German nor the
// French locale is installed, the checks run in the current locale.
TEST (ParameterText, FormatsInTheCLocaleWhateverTheProcessLocale)
{
    // A host may switch the C library to a locale with a decimal comma.
    const auto* previous = std::setlocale (LC_NUMERIC, nullptr);
    // setlocale may overwrite the string it returns on its next call, so the name is copied before
    // the locale is switched; a null result falls back to "C".
    const std::string saved = previous != nullptr ? previous : "C";

    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale (LC_NUMERIC, "fr_FR.UTF-8");

    EXPECT_EQ (ParameterText::fixed (-1.25f, 2, " dB"), "-1.25 dB");
    EXPECT_EQ (ParameterText::general (0.1234f, 0), "0.1234");
    // A tiny negative value that rounds to zero must not show a minus sign.
    EXPECT_EQ (ParameterText::fixed (-0.0001f, 1), "0.0");
    EXPECT_FLOAT_EQ (ParameterText::readNumber ("2.5"), 2.5f);

    // Only EXPECT checks come before this line, so the locale is always restored.
    std::setlocale (LC_NUMERIC, saved.c_str());
}

// The host's bypass must be the Bypass parameter in the tree, so that host bypass and the
// plug-in's own switch are the same thing.
TEST_F (ParameterLayout, BypassParameterIsTheHostsBypass)
{
    EXPECT_EQ (processor->getBypassParameter(), processor->apvts.getParameter (Globals::pBypassBtn));
    EXPECT_EQ (processor->getName(), "T226 Skyloop");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor->isUsingDoublePrecision());
}

namespace
{
// A parameter identifier and the unit its label must hold; an empty string means no unit.
struct UnitCase
{
    juce::String id;
    juce::String unit;
};
} // namespace

TEST_F (ParameterLayout, UnitsAreLabelsBesideATextOfTheNumberAlone)
{
    // Hosts read the unit from the label and print it beside the value text (JUCE's generic editor,
    // VST3 hosts' parameter lists): the text must not carry it as well.
    const UnitCase cases[] {
        { Globals::pEqGainArray[0], "dB" },
        { Globals::pEqGainArray[9], "dB" },
        { Globals::pMainOutSldr, "dB" },
        { Globals::pVoiSldr, "dB" },
        { Globals::pLinkGainSldr, "dB" },
        { Globals::pInGainSldr, "dB" },
        { Globals::pOutGainSldr, "dB" },
        { Globals::pDriveSldr, "%" },
        { Globals::pVoiSatSldr, "%" },
        { Globals::pEqSatSldr, "%" },
        { Globals::pEqMultiSldr, "%" },
        { Globals::pDriveMultiSldr, "%" },
        { Globals::pDriveSatSliderArray[0], "%" },
        { Globals::pMinQArray[0], "" },
        { Globals::pLinkMinSldr, "" },
        { Globals::pLinkEqBtnArray[0], "" },
        { Globals::pScaleBox, "" },
        { Globals::pBypassBtn, "" },
    };

    // The label holds exactly the unit, including none for switches, choices and Q values.
    for (const auto& c : cases)
        EXPECT_EQ (parameter (c.id).getLabel(), c.unit) << c.id;

    // No labelled parameter may end its value text with its own label, at the bottom, middle or
    // top of its range; trailing spaces are trimmed before the check.
    for (auto* p : processor->getParameters())
    {
        if (p->getLabel().isEmpty())
            continue;

        for (const auto normalised : { 0.0f, 0.5f, 1.0f })
            EXPECT_FALSE (p->getText (normalised, 1024).trimEnd().endsWith (p->getLabel())) << p->getName (64) << " at " << normalised;
    }
}

TEST_F (ParameterLayout, HostsAreOfferedNoNamelessOrIdleProgram)
{
    // Hosts list every program (VST3 "Factory Presets", LV2 manifest presets); the plug-in's presets
    // live in its own browser, so it publishes none rather than one that selects nothing.
    for (auto index = 0; index < processor->getNumPrograms(); ++index)
        EXPECT_TRUE (processor->getProgramName (index).isNotEmpty()) << "program " << index;

    // With zero programs the loop above runs no times; if the count ever grows, each program must
    // carry a name.
    EXPECT_EQ (processor->getNumPrograms(), 0);
}

// Every text read back gives the same plain value, within 1e-4 scaled by 1 + |plain|, and then
// exactly the same text.
TEST_F (ParameterLayout, EveryNumberAndChoiceTextReadsBackToItsValue)
{
    // Switches are left out on purpose: "ON" and "OFF" are not numbers and read as 0.
    for (auto* p : processor->getParameters())
    {
        // Parameters that are not ranged are skipped, along with the toggles.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr || ranged == nullptr)
            continue;

        for (const auto normalised : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            SCOPED_TRACE (ranged->getParameterID() + " at " + juce::String (normalised));
            const auto text = ranged->getText (normalised, 0);
            const auto plain = ranged->convertFrom0to1 (normalised);
            EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValueForText (text)), plain, 1e-4f * (1.0f + std::abs (plain)));
            EXPECT_EQ (ranged->getText (ranged->getValueForText (text), 0), text);
        }
    }
}

namespace
{
using ParameterTable::Family;
using ParameterTable::Row;

// indexed gives a slider row in a family at a band or engine index; single gives a toggle row.
// Only family and index matter to the tables below.
constexpr Row indexed (Family family, int index) { return ParameterTable::slider ("x", "X", ParameterTable::qRange, 0.5f, ParameterTable::general(), family, index); }
constexpr Row single (Family family, int index = 0) { return ParameterTable::toggle ("y", "Y", ParameterTable::off, family, index); }

// One band and one drive engine, with a single parameter beside them.
constexpr Row whole[] { indexed (Family::bandGain, 0), indexed (Family::minQ, 0), indexed (Family::maxQ, 0), indexed (Family::linkEq, 0),
                        indexed (Family::bandActive, 0), indexed (Family::driveSat, 0), indexed (Family::driveActive, 0), single (Family::drive) };
// Breaks one rule: the single-parameter family drive gets a second row.
constexpr Row secondRowOfASingleParameter[] { indexed (Family::bandGain, 0), indexed (Family::minQ, 0), indexed (Family::maxQ, 0),
                                              indexed (Family::linkEq, 0), indexed (Family::bandActive, 0), indexed (Family::driveSat, 0),
                                              indexed (Family::driveActive, 0), single (Family::drive), single (Family::drive, 1) };
// Breaks one rule: drive's only row sits at index 1 instead of 0.
constexpr Row singleParameterAtIndexOne[] { indexed (Family::bandGain, 0), indexed (Family::minQ, 0), indexed (Family::maxQ, 0),
                                            indexed (Family::linkEq, 0), indexed (Family::bandActive, 0), indexed (Family::driveSat, 0),
                                            indexed (Family::driveActive, 0), single (Family::drive, 1) };
// Breaks one rule: band 2 has rows in every band family except Q Min.
constexpr Row secondBandWithoutItsQ[] { indexed (Family::bandGain, 0), indexed (Family::bandGain, 1), indexed (Family::minQ, 0),
                                        indexed (Family::maxQ, 0), indexed (Family::maxQ, 1), indexed (Family::linkEq, 0),
                                        indexed (Family::linkEq, 1), indexed (Family::bandActive, 0), indexed (Family::bandActive, 1),
                                        indexed (Family::driveSat, 0), indexed (Family::driveActive, 0), single (Family::drive) };
// Breaks one rule: Band Gain holds index 0 twice and no index 1, while the other band families
// hold 0 and 1.
constexpr Row bandCountedTwice[] { indexed (Family::bandGain, 0), indexed (Family::bandGain, 0), indexed (Family::minQ, 0),
                                   indexed (Family::minQ, 1), indexed (Family::maxQ, 0), indexed (Family::maxQ, 1),
                                   indexed (Family::linkEq, 0), indexed (Family::linkEq, 1), indexed (Family::bandActive, 0),
                                   indexed (Family::bandActive, 1), indexed (Family::driveSat, 0), indexed (Family::driveActive, 0),
                                   single (Family::drive) };
// Breaks one rule: Drive Sat has an engine at index 1, but Drive Active has no row for it.
constexpr Row engineSwitchMissing[] { indexed (Family::bandGain, 0), indexed (Family::minQ, 0), indexed (Family::maxQ, 0),
                                      indexed (Family::linkEq, 0), indexed (Family::bandActive, 0), indexed (Family::driveSat, 0),
                                      indexed (Family::driveSat, 1), indexed (Family::driveActive, 0), single (Family::drive) };
} // namespace

// The check runs on each table when cases is built, and the result is stored in holds; the loop
// then compares it with the expected result, labelled with the table's description.
TEST (ParameterTableFamilies, EachFamilyHoldsTheRowsItsKindNeeds)
{
    // The check the build applies to the table, applied to tables that break it one way each.
    const struct
    {
        // A description of the table, shown in the failure trace.
        const char* table;
        // holds is the check's result on the table, and expected is the result it must give.
        bool holds, expected;
    } cases[] {
        { "a row per band and engine, one single parameter", ParameterTable::everyFamilyHasItsRows (whole), true },
        { "a second row of a single parameter", ParameterTable::everyFamilyHasItsRows (secondRowOfASingleParameter), false },
        { "a single parameter at index 1", ParameterTable::everyFamilyHasItsRows (singleParameterAtIndexOne), false },
        { "a second band without its Q Min row", ParameterTable::everyFamilyHasItsRows (secondBandWithoutItsQ), false },
        { "band 1 twice in Band Gain, band 2 missing", ParameterTable::everyFamilyHasItsRows (bandCountedTwice), false },
        { "a second engine without its switch", ParameterTable::everyFamilyHasItsRows (engineSwitchMissing), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.table);
        EXPECT_EQ (c.holds, c.expected);
    }
}
