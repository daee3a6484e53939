/*
 * Tests how a saved state records its version and is brought forward. They check reading the
 * version from the state's EXTRA entry, running a build's upgrade steps in order on older states,
 * and choosing which version a save records. Through the processor, they check that a newer state
 * keeps what this build does not know, and that every kind of save names a version. The helpers
 * build a bare state with an optional version entry, and a shared two-step upgrade for a 1.2.0
 * build whose steps mark the tree. That lets each case see which steps ran and in what order.
 */
#include "ProcessorTestSupport.h"

#include "processor/ExtraSettings.h"
#include "processor/StateBlob.h"
#include "processor/StateUpgrade.h"

#include <functional>

using namespace skyloop::test;
using Version = StateUpgrade::Version;

namespace
{
// A void version leaves the entry out entirely, which is distinct from storing 0, "0" or other
// text; the tests treat these as separate cases.
juce::ValueTree stateWithVersion (const juce::var& version)
{
    juce::ValueTree state (Globals::PluginNameInPresetFile);

    if (! version.isVoid())
        ExtraSettings::append (state, version, Globals::pVersion, Globals::pEXTRATree, nullptr);

    return state;
}

/** Each step leaves its version's mark in the state's "steps" property, so the order is seen. */
void markStep (juce::ValueTree& state, const char* mark)
{
    // Appends to whatever is already there: a missing property reads as void, whose text is empty,
    // so the steps "a" then "b" leave "ab".
    state.setProperty ("steps", state.getProperty ("steps").toString() + mark, nullptr);
}

/** A later build: 1.2.0, with a step to 1.1.0 and one to 1.2.0. */
const StateUpgrade& laterBuild()
{
    // Static, so it is built once and shared by every test. Steps are listed by ascending target
    // version; a state at 1.1.0 or above skips the 1.1.0 step.
    static const StateUpgrade upgrade ({ 1, 2, 0 }, { { { 1, 1, 0 }, [] (juce::ValueTree& s) { markStep (s, "a"); } },
                                                      { { 1, 2, 0 }, [] (juce::ValueTree& s) { markStep (s, "b"); } } });
    return upgrade;
}
} // namespace

TEST (StateVersion, ReadsWhatTheWritersStoreAndTheFirstVersionForAnythingElse)
{
    const struct
    {
        juce::var stored;
        Version expected;
    } cases[] = {
        { juce::var(), StateUpgrade::firstVersion() }, // written without an editor
        { 0, StateUpgrade::firstVersion() },           // the browser's mark before a load
        { "0", StateUpgrade::firstVersion() },         // the same after a trip through a blob
        { "1.0.3", { 1, 0, 3 } },                      // what an editor writes
        { " 1.0.3 ", { 1, 0, 3 } },
        { "1.0.2", StateUpgrade::firstVersion() }, // below the first: nothing older exists
        { "1.1", { 1, 1, 0 } },
        { "2.10.0", { 2, 10, 0 } },                         // compared as numbers
        { "Invalid Tree!!", StateUpgrade::firstVersion() }, // foreign text
        { "1.0.3.4", StateUpgrade::firstVersion() },
        { "1..3", StateUpgrade::firstVersion() },
        { "-1.0.0", StateUpgrade::firstVersion() },
        { "9999999999.0.0", StateUpgrade::firstVersion() }, // more digits than a version has
        { std::nan (""), StateUpgrade::firstVersion() },
    };

    // SCOPED_TRACE labels any failure with the stored value, since several cases expect the same
    // result.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        // A two-part text such as "1.1" is read with a zero patch. Anything unreadable, or below
        // the first version, reads as the first version.
        EXPECT_EQ (StateUpgrade::versionOf (stateWithVersion (c.stored)), c.expected);
    }

    // Components compare as numbers, one at a time: the minor parts decide here, 9 < 10, though
    // text order would put "1.9.9" after "1.10.0".
    EXPECT_TRUE ((Version { 1, 9, 9 } < Version { 1, 10, 0 }));
    EXPECT_TRUE ((Version { 1, 0, 3 } < Version { 2, 0, 0 }));
    EXPECT_FALSE ((Version { 1, 0, 3 } < Version { 1, 0, 3 }));
    EXPECT_EQ ((Version { 2, 10, 0 }).toString(), "2.10.0");
}

TEST (StateVersion, ThisBuildIsTheFirstVersionAndTheAboutBoxShowsIt)
{
    // The shipping build has no steps beyond its first version, and its version text must match
    // the product version shown to users.
    EXPECT_EQ (StateUpgrade::thisBuild().current(), StateUpgrade::firstVersion());
    EXPECT_EQ (StateUpgrade::thisBuild().current().toString(), Globals::ProductVersion);
}

TEST (StateUpgradeSteps, AnOlderStateRunsEveryLaterStepInOrderThenNamesThisVersion)
{
    const struct
    {
        juce::var stored;
        const char* expectedSteps;
        StateUpgrade::Origin expectedOrigin;
        juce::String expectedVersion;
    } cases[] = {
        { juce::var(), "ab", StateUpgrade::Origin::older, "1.2.0" },
        { "1.0.3", "ab", StateUpgrade::Origin::older, "1.2.0" },
        { "1.1.0", "b", StateUpgrade::Origin::older, "1.2.0" },
        { "1.1.5", "b", StateUpgrade::Origin::older, "1.2.0" },
        { "1.2.0", "", StateUpgrade::Origin::thisVersion, "1.2.0" },
        { "1.3.0", "", StateUpgrade::Origin::newer, "1.3.0" },
        { "2.0", "", StateUpgrade::Origin::newer, "2.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        auto state = stateWithVersion (c.stored);
        // A deep copy is taken before the upgrade, so that states which are not older can be shown
        // to come through unchanged.
        const auto untouched = state.createCopy();

        // Example: "1.1.5" is at or above the 1.1.0 step, so only "b" runs; the origin is older,
        // and the recorded version becomes "1.2.0".
        EXPECT_EQ (laterBuild().upgrade (state), c.expectedOrigin);
        EXPECT_EQ (state.getProperty ("steps").toString(), c.expectedSteps);
        // A newer version is kept as written: "2.0" stays "2.0", not "2.0.0".
        EXPECT_EQ (ExtraSettings::read (state, Globals::pVersion).toString(), c.expectedVersion);

        if (c.expectedOrigin != StateUpgrade::Origin::older)
        {
            EXPECT_TRUE (state.isEquivalentTo (untouched)) << "only an older state is changed";
        }
    }
}

TEST (StateUpgradeSteps, AnEditorNeverLowersTheVersionAStateRecords)
{
    const struct
    {
        juce::var stored;
        juce::String recorded;
    } cases[] = {
        { ExtraSettings::missingEntryText, "1.2.0" },
        { 0, "1.2.0" },
        { "1.0.3", "1.2.0" },
        { "1.2.0", "1.2.0" },
        { "1.3.0", "1.3.0" },
        { "junk", "1.2.0" },
    };

    // The build's own 1.2.0 wins unless the stored text reads as a later version. Missing-entry
    // text, 0 and junk all read as the first version, so they record 1.2.0.
    for (const auto& c : cases)
        EXPECT_EQ (laterBuild().versionToRecord (c.stored), c.recorded) << c.stored.toString();
}

namespace
{
// If the text does not parse, the blob stays empty.
juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    if (auto xml = juce::parseXML (xmlText))
        StateBlob::write (*xml, blob);
    return blob;
}

juce::String textOf (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}
} // namespace

TEST (StateUpgradeThroughTheProcessor, AStateOfANewerVersionAppliesWhatItKnowsAndKeepsTheRest)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;

    const auto text = juce::String (R"(<?xml version="1.0" encoding="UTF-8"?> <T226>)"
                                    R"(<PARAM id="kx_t226_drive_sldr" value="250"/>)"
                                    R"(<PARAM id="kx_t226_mainout_sldr" value="-6"/>)"
                                    R"(<PARAM id="kx_t226_future_sldr" value="3"/>)"
                                    R"(<EXTRA id="kx_t226_version" value="9.1.0"/>)"
                                    R"(<EXTRA id="kx_t226_future_entry" value="kept"/>)"
                                    R"(</T226>)");
    const auto blob = blobOf (text);
    // The state claims 9.1.0 and carries a parameter and an entry this build does not know.
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Known parameters are applied as from any state: checked and clamped into their ranges.
    auto* drive = processor.apvts.getParameter (Globals::pDriveSldr);
    // The stored 250 is expected to land on the end of the drive range, so out-of-range values are
    // clamped rather than rejected.
    EXPECT_FLOAT_EQ (drive->convertFrom0to1 (drive->getValue()), drive->getNormalisableRange().end);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (Globals::pMainOutSldr)->load(), -6.0f);

    // What this version does not know, and the newer version, travel on in every save.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto savedText = textOf (saved);
    // The unknown parameter and entry must appear unchanged in the next save.
    EXPECT_TRUE (savedText.contains (R"(<PARAM id="kx_t226_future_sldr" value="3"/>)")) << savedText;
    EXPECT_TRUE (savedText.contains (R"(<EXTRA id="kx_t226_future_entry" value="kept"/>)")) << savedText;
    // The newer version is not lowered to this build's version.
    EXPECT_EQ (processor.getEXTRAState (Globals::pVersion, Globals::pEXTRATree).toString(), "9.1.0");
}

TEST (StateUpgradeThroughTheProcessor, EverySaveNamesItsVersionWithNoEditorEverOpened)
{
    // A host that never opens the editor saved states without the entry, which read as the first
    // version: a later version would run its first upgrade step on them again.
    ScopedDocumentsFolder documents;
    const auto thisVersion = StateUpgrade::thisBuild().current().toString();

    // Returns "(unreadable)" when the blob cannot be read, so that failure shows apart from a
    // missing or wrong version.
    const auto versionIn = [] (const juce::MemoryBlock& blob) -> juce::String {
        auto xml = StateBlob::read (blob.getData(), (int) blob.getSize());
        return xml == nullptr ? "(unreadable)" : ExtraSettings::read (*xml, Globals::pVersion).toString();
    };

    // A null version builds a state with no version entry at all, as an editor-less host would
    // have saved.
    const auto restored = [] (PluginProcessor& p, const char* version) {
        const auto blob = blobOf (juce::String (R"(<?xml version="1.0" encoding="UTF-8"?> <T226>)")
                                  + (version == nullptr ? juce::String() : R"(<EXTRA id="kx_t226_version" value=")" + juce::String (version) + R"("/>)")
                                  + "</T226>");
        // Restoring must succeed, or the save that follows would show the new instance's state
        // instead.
        EXPECT_TRUE (p.restoreState (blob.getData(), (int) blob.getSize()));
    };

    const struct
    {
        const char* door;
        std::function<juce::MemoryBlock (PluginProcessor&)> save;
        juce::String expected;
    } cases[] = {
        { "host save of a new instance", [] (PluginProcessor& p) { return stateOf (p); }, thisVersion },
        { "preset file", [&documents] (PluginProcessor& p) {
              const auto file = documents.presets().getChildFile ("Saved.T226Preset");
              EXPECT_TRUE (PresetManager::writeStateAsPreset (p, file, "Saved", true));
              return contentOf (file); },
          thisVersion },
        { "Default preset of a first instance", [] (PluginProcessor& p) { return contentOf (p.presetManager.getDefaultPresetFile()); }, thisVersion },
        { "after a state without the entry", [&] (PluginProcessor& p) { restored (p, nullptr); return stateOf (p); }, thisVersion },
        { "after a state the browser marked 0", [&] (PluginProcessor& p) { restored (p, "0"); return stateOf (p); }, thisVersion },
        { "after a newer version's state", [&] (PluginProcessor& p) { restored (p, "9.1.0"); return stateOf (p); }, "9.1.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.door);
        // The presets folder is cleared before each case, so the preset file and the Default
        // preset are looked up in an empty folder.
        documents.presets().deleteRecursively();
        // A fresh processor per case, built after the clear, so each case starts as a first
        // instance that no earlier case has touched.
        PluginProcessor processor;
        EXPECT_EQ (versionIn (c.save (processor)), c.expected);
    }
}
