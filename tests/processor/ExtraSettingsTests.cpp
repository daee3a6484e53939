/*
 * Checks that EXTRA entries are read and written alike in a state's two forms, a value tree and
 * the XML element it is built from. Each fixture in entryCases is parsed into both forms by
 * BothForms. Both forms are then read or written through the matching ExtraSettings overloads and
 * compared with the fixture's expected read and its count of matching children. Further tests
 * cover an empty tag, detecting any entry, non-finite numbers stored as text, and how
 * storedStateMinusOne, helpSwitchOn and meterModeOn decode every form a stored value can take.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "processor/ExtraSettings.h"

#include <cmath>
#include <limits>

namespace
{
// The fixtures spell this key out literally, and cases such as KeyUpperCase expect it to match
// that text in any letters.
const juce::String key = Globals::pTooltipBtn;

/** A state holding some children, in the two forms an EXTRA entry lives in: the state tree and the
    XML of a preset file. */
struct BothForms
{
    // Wrapping the children in one root element lets the tree be built from the parsed XML. Both
    // forms then hold the same children in the same order, which the write test relies on when it
    // walks them index by index.
    explicit BothForms (const juce::String& children)
        : xml (juce::parseXML ("<T226>" + children + "</T226>")),
          tree (juce::ValueTree::fromXml (*xml))
    {
    }

    // Declared before tree so it is initialised first, since tree's initialiser dereferences it.
    std::unique_ptr<juce::XmlElement> xml;
    juce::ValueTree tree;
};

struct EntryCase
{
    const char* name;
    const char* children;
    const char* readValue; // nullptr: missing
    // The write test expects each of these overwritten, or one entry appended when the count is
    // zero.
    int entries;           // children that are the entry
};

// readValue is the value of the first match. Duplicate reads "1" from the first of its two
// entries, not "2", and NoValue reads an empty string.
const EntryCase entryCases[] {
    { "IdFirst", R"(<EXTRA id="kx_t226_tooltip_btn" value="2"/>)", "2", 1 },
    { "IdLast", R"(<EXTRA value="2" id="kx_t226_tooltip_btn"/>)", "2", 1 },
    { "TypeTitleCase", R"(<Extra id="kx_t226_tooltip_btn" value="2"/>)", "2", 1 },
    { "TypeLowerCase", R"(<extra value="2" id="kx_t226_tooltip_btn"/>)", "2", 1 },
    { "KeyUpperCase", R"(<EXTRA id="KX_T226_TOOLTIP_BTN" value="2"/>)", "2", 1 },
    { "Missing", R"(<PARAM id="kx_t226_drive_sldr" value="3"/><EXTRA id="kx_t226_width" value="931"/>)", nullptr, 0 },
    // The key as the value of the first attribute, which is not the "id".
    { "KeyInAnotherAttribute", R"(<EXTRA value="kx_t226_tooltip_btn" id="kx_t226_width"/>)", nullptr, 0 },
    { "KeyOnAnotherType", R"(<PARAM id="kx_t226_tooltip_btn" value="2"/>)", nullptr, 0 },
    { "Duplicate", R"(<EXTRA id="kx_t226_tooltip_btn" value="1"/><EXTRA value="2" id="kx_t226_tooltip_btn"/>)", "1", 2 },
    { "NotANumber", R"(<EXTRA id="kx_t226_tooltip_btn" value="Warm"/>)", "Warm", 1 },
    { "NoValue", R"(<EXTRA id="kx_t226_tooltip_btn"/>)", "", 1 },
};

class ExtraEntry : public testing::TestWithParam<EntryCase>
{
protected:
    // A missing entry reads as missingEntryText, which keeps it apart from NoValue's empty read.
    static juce::String expectedRead()
    {
        const auto* value = GetParam().readValue;
        return value != nullptr ? juce::String (value) : ExtraSettings::missingEntryText;
    }
};
} // namespace

TEST_P (ExtraEntry, ReadsTheFirstMatchInBothForms)
{
    const BothForms state (GetParam().children);

    EXPECT_EQ (ExtraSettings::read (state.tree, key).toString(), expectedRead());
    EXPECT_EQ (ExtraSettings::read (*state.xml, key).toString(), expectedRead());
}

TEST_P (ExtraEntry, WritesEveryMatchOrAppendsOneIdFirst)
{
    BothForms state (GetParam().children);
    const auto childrenBefore = state.tree.getNumChildren();
    const auto entries = GetParam().entries;

    // The tree overload takes the type and an undo manager (none here). The XML overload gets the
    // key alone, so the checks below hold only if its default type yields EXTRA entries.
    ExtraSettings::write (state.tree, 7, key, Globals::pEXTRATree, nullptr);
    ExtraSettings::write (*state.xml, 7, key);

    // Missing has two children and no entry, so three are expected afterwards. Duplicate has two
    // entries, so it stays at two, both holding 7.
    const auto expectedChildren = childrenBefore + (entries == 0 ? 1 : 0);
    ASSERT_EQ (state.tree.getNumChildren(), expectedChildren);
    ASSERT_EQ (state.xml->getNumChildElements(), expectedChildren);

    int treeEntries = 0, xmlEntries = 0;

    for (int i = 0; i < expectedChildren; ++i)
    {
        const auto child = state.tree.getChild (i);
        const auto* element = state.xml->getChildElement (i);
        SCOPED_TRACE (element->toString());

        if (ExtraSettings::isEntry (child, key, Globals::pEXTRATree))
        {
            ++treeEntries;
            EXPECT_EQ (child.getProperty ("value").toString(), "7");
        }

        if (ExtraSettings::isEntry (*element, key, Globals::pEXTRATree))
        {
            ++xmlEntries;
            EXPECT_EQ (element->getStringAttribute ("value"), "7");
        }
    }

    // When nothing matched, the appended child is the single entry.
    EXPECT_EQ (treeEntries, juce::jmax (1, entries));
    EXPECT_EQ (xmlEntries, juce::jmax (1, entries));

    // An appended entry lists id before value, in the tree's property order and the element's
    // attribute order alike.
    if (entries == 0)
    {
        const auto appended = state.tree.getChild (expectedChildren - 1);
        EXPECT_EQ (appended.getType().toString(), "EXTRA");
        EXPECT_EQ (appended.getPropertyName (0).toString(), "id");
        EXPECT_EQ (appended.getPropertyName (1).toString(), "value");

        const auto* element = state.xml->getChildElement (expectedChildren - 1);
        EXPECT_EQ (element->getTagName(), "EXTRA");
        EXPECT_EQ (element->getAttributeName (0), "id");
        EXPECT_EQ (element->getAttributeName (1), "value");
    }

    // What is not the entry keeps its value.
    if (juce::String (GetParam().name) == "KeyInAnotherAttribute")
    {
        // This child carries the key text in its value attribute but names width as its id, so it
        // is left as it was and a new entry is appended.
        EXPECT_EQ (state.tree.getChild (0).getProperty ("value").toString(), key);
        EXPECT_EQ (state.xml->getChildElement (0)->getStringAttribute ("value"), key);
    }
}

INSTANTIATE_TEST_SUITE_P (Fixtures, ExtraEntry, testing::ValuesIn (entryCases),
                          skyloop::test::CaseName());

TEST (ExtraEntries, AnEmptyTagNamesNoEntry)
{
    BothForms state (R"(<EXTRA id="kx_t226_tooltip_btn" value="2"/>)");

    // With an empty type no child matches, so reads give the missing text and writes neither
    // append nor change anything. The existing entry still reads 2.
    EXPECT_EQ (ExtraSettings::read (state.tree, key, {}).toString(), ExtraSettings::missingEntryText);
    EXPECT_EQ (ExtraSettings::read (*state.xml, key, {}).toString(), ExtraSettings::missingEntryText);

    ExtraSettings::write (state.tree, 7, key, {}, nullptr);
    ExtraSettings::write (*state.xml, 7, key, {});
    EXPECT_EQ (state.tree.getNumChildren(), 1);
    EXPECT_EQ (state.xml->getNumChildElements(), 1);
    EXPECT_EQ (ExtraSettings::read (state.tree, key).toString(), "2");
}

TEST (ExtraEntries, AStateHasEntriesWhenAnyChildIsOfTheTypeInAnyLetters)
{
    // Any child whose type is EXTRA in any letters counts, whatever its id; an empty type finds
    // none.
    EXPECT_TRUE (ExtraSettings::hasEntries (BothForms (R"(<PARAM id="a" value="1"/><extra id="b"/>)").tree));
    EXPECT_FALSE (ExtraSettings::hasEntries (BothForms (R"(<PARAM id="kx_t226_tooltip_btn" value="1"/>)").tree));
    EXPECT_FALSE (ExtraSettings::hasEntries (BothForms (R"(<EXTRA id="b"/>)").tree, {}));
}

TEST (ExtraEntries, NumbersThatAreNotFiniteAreStoredAsText)
{
    BothForms state ("");
    const auto inf = std::numeric_limits<double>::infinity();

    // Non-finite numbers come back as the strings "-inf" and "nan" rather than as numbers.
    ExtraSettings::write (state.tree, -inf, key, Globals::pEXTRATree, nullptr);
    ExtraSettings::write (*state.xml, std::nan (""), key);

    EXPECT_TRUE (ExtraSettings::read (state.tree, key).isString());
    EXPECT_EQ (ExtraSettings::read (state.tree, key).toString(), "-inf");
    EXPECT_EQ (ExtraSettings::read (*state.xml, key).toString(), "nan");
}

//==============================================================================
namespace
{
struct StoredCase
{
    const char* name;
    juce::var stored;
    int state;
    bool helpOn, meterModeOn;
};
} // namespace

TEST (ExtraStoredState, DecodesEveryFormAStoredValuePlusOneTakes)
{
    const auto inf = std::numeric_limits<double>::infinity();

    // Each row gives a stored value, the state it decodes to and both switches. "3" gives 2, and
    // "1.9" truncates to 1 and so to 0. 1e30 is limited to 999999. A state of -1 (missing,
    // valueless, zero, foreign or non-finite) leaves help on and meter mode off, while state 0
    // turns both off.
    const StoredCase cases[] {
        { "missing entry", ExtraSettings::missingEntryText, -1, true, false },
        { "entry without value", juce::var(), -1, true, false },
        { "off as int", 1, 0, false, false },
        { "on as int", 2, 1, true, true },
        { "on as double", 2.0, 1, true, true },
        { "on as text of a double", "2.0", 1, true, true },
        { "on as text of an int", "2", 1, true, true },
        { "graph type 2 as text", "3", 2, true, true },
        { "fraction truncated toward zero", "1.9", 0, false, false },
        { "stored zero", "0", -1, true, false },
        { "foreign text", "Warm", -1, true, false },
        { "not a number", "nan", -1, true, false },
        { "infinite double", inf, -1, true, false },
        { "exponent no double holds", "1e1234567", -1, true, false },
        { "huge number limited", 1.0e30, 999999, true, true },
        { "huge negative number limited", -1.0e30, -1000001, true, true },
    };

    for (const auto& c : cases)
    {
        // Names the failing row, since one test walks every case.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (ExtraSettings::storedStateMinusOne (c.stored), c.state);
        EXPECT_EQ (ExtraSettings::helpSwitchOn (c.stored), c.helpOn);
        EXPECT_EQ (ExtraSettings::meterModeOn (c.stored), c.meterModeOn);
    }
}
