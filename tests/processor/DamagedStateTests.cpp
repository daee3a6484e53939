#include "ProcessorTestSupport.h"
#include "CaseName.h"

#include "presets/PresetManager.h"
#include "processor/StateBlob.h"

// Damaged states found by fuzzing, kept in tests/data/fuzz: each one is either refused whole (the
// state stays exactly as it was) or applied whole, and a restore never throws, stalls or asks for
// gigabytes.
using namespace skyloop::test;

namespace
{
juce::File fixture (const juce::String& target, const juce::String& name)
{
    return juce::File (SKYLOOP_TEST_DATA_DIR).getChildFile ("fuzz").getChildFile (target).getChildFile (name);
}

/** A valid state with random settings and an EXTRA entry of its own, the one every damaged state
    is restored over. */
juce::MemoryBlock settingsBefore()
{
    return contentOf (fixture ("state", "state-early-close-tag-half-applied.before.bin"));
}

void restore (PluginProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

class DamagedStates : public TestWithDocumentsFolder<const char*>
{
};
} // namespace

TEST_P (DamagedStates, AreRefusedWhole)
{
    const auto damaged = contentOf (fixture ("state", GetParam()));
    ASSERT_GT (damaged.getSize(), 0u);

    PluginProcessor processor;
    restore (processor, settingsBefore());
    const auto before = stateOf (processor);
    ASSERT_EQ (processor.getEXTRAState ("proptest_marker", Globals::pEXTRATree).toString(), "1");
    ASSERT_FLOAT_EQ (plainValue (processor, Globals::pDriveSldr), 5.0f);

    restore (processor, damaged);

    EXPECT_EQ (stateOf (processor), before);
    EXPECT_FLOAT_EQ (plainValue (processor, Globals::pDriveSldr), 5.0f);
}

INSTANTIATE_TEST_SUITE_P (
    FoundByFuzzing, DamagedStates,
    testing::Values (
        // Typed attributes: JUCE's value tree decodes "base64:" attributes into memory blocks of the
        // size they claim (negative: std::bad_alloc; huge: gigabytes and a save of hundreds of MB).
        "state-minimal-base64-negative-size.bin",
        "state-libfuzzer-base64-negative-size-crash.bin",
        "state-hand-base64-root-negative-size-crash.bin",
        "state-hand-base64-2GiB-oom.bin",
        "state-libfuzzer-base64-510MB-timeout.bin",
        "state-minimal-base64-200MB.bin",
        "state-minimal-base64-150KB-unrestorable-save.bin",
        "state-base64-id-hides-the-parameter.bin", // "base64:id" beside "id": the parameter is not set
        // Half-applied: the parser ends an element at any close tag and ignores what follows the root.
        "state-early-close-tag-half-applied.bin",
        "state-truncated-in-root-tag-applied-as-empty.bin",
        "state-content-after-root-ignored.bin",
        // Accepted, then lost: their own save is more than the reader takes.
        "state-cjk-preset-name-saves-beyond-the-limit.bin",
        "state-128k-distinct-tags-slow-and-unrestorable-save.bin",
        // Names XML does not allow (JUCE asserts on them).
        "state-invalid-xml-names-raise-juce-assertions.bin",
        "state-text-nodes.bin"),
    [] (const testing::TestParamInfo<const char*>& param) {
        return juce::String (param.param).upToFirstOccurrenceOf (".", false, false).removeCharacters ("-").toStdString();
    });

TEST (DamagedPresets, MinimalTypedAttributeIsRefusedAsPresetAndAsDefaultPreset)
{
    ScopedDocumentsFolder documents;
    const auto damaged = fixture ("preset", "preset-minimal-base64-negative-size.T226Preset");

    {
        PluginProcessor processor;
        setPlainValue (processor, Globals::pDriveSldr, 17.0f);
        const auto before = stateOf (processor);

        juce::MemoryBlock content;
        ASSERT_TRUE (PresetManager::readPresetFile (damaged, content));
        restore (processor, content);
        EXPECT_EQ (stateOf (processor), before);
    }

    // As the Default preset it is loaded into every new instance, which comes up at its defaults.
    ASSERT_TRUE (damaged.copyFileTo (documents.presets().getChildFile ("Default" + Globals::PresetExtention)));
    PluginProcessor processor;
    const auto state = stateOf (processor);
    const auto xml = StateBlob::read (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), Globals::numParameters + 1); // no entry of a Default preset, the version of the save
    EXPECT_EQ (plainValue (processor, Globals::pDriveSldr), 0.0f);
}

TEST (DamagedStates, MissingParameterTakesItsDefaultOverOtherSettings)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;
    restore (processor, settingsBefore());
    setPlainValue (processor, Globals::pDriveSldr, 5.0f);

    const auto lacking = contentOf (fixture ("state", "state-missing-param-takes-default.bin"));
    restore (processor, lacking);

    // Drive is not in the state: its default, not what the state before said.
    EXPECT_EQ (plainValue (processor, Globals::pDriveSldr), 0.0f);
    EXPECT_EQ (processor.mainProcessor.drive.get(), 0.0f);

    // Every parameter the state names holds the state's value; every other one, Drive and any
    // parameter newer than the state, its default.
    const auto xml = StateBlob::read (lacking.getData(), (int) lacking.getSize());
    ASSERT_NE (xml, nullptr);

    for (const auto& id : processor.parameterIds)
    {
        SCOPED_TRACE (id);
        const auto* child = xml->getChildByAttribute ("id", id);
        auto& parameter = *processor.apvts.getParameter (id);
        const auto expected = child != nullptr ? parameter.getNormalisableRange().snapToLegalValue ((float) child->getDoubleAttribute ("value"))
                                               : parameter.convertFrom0to1 (parameter.getDefaultValue());
        EXPECT_FLOAT_EQ (plainValue (processor, id), expected);
    }

    // Over a processor where the parameter already holds its default, it saves the same.
    PluginProcessor atDefaults;
    restore (atDefaults, lacking);
    EXPECT_EQ (stateOf (atDefaults), stateOf (processor));
}

TEST (DamagedStates, AnEntryWithoutAValueTakesTheDefaultAndSavesTheSameEverywhere)
{
    // The entry names Drive but gives no value (a fuzz find): as if the state lacked Drive.
    ScopedDocumentsFolder documents;
    auto xml = StateBlob::read (contentOf (fixture ("state", "state-missing-param-takes-default.bin")).getData(),
                                (int) contentOf (fixture ("state", "state-missing-param-takes-default.bin")).getSize());
    ASSERT_NE (xml, nullptr);
    xml->createNewChildElement ("PARAM")->setAttribute ("id", Globals::pDriveSldr);
    juce::MemoryBlock valueless;
    juce::AudioProcessor::copyXmlToBinary (*xml, valueless);

    PluginProcessor set, atDefaults;
    restore (set, settingsBefore());
    setPlainValue (set, Globals::pDriveSldr, 5.0f);
    restore (set, valueless);
    restore (atDefaults, valueless);

    EXPECT_EQ (plainValue (set, Globals::pDriveSldr), 0.0f);
    EXPECT_EQ (stateOf (atDefaults), stateOf (set));
}

//==============================================================================
namespace
{
/** The state with one more EXTRA entry of its own, padded so that the state's text has exactly
    textBytes bytes. */
juce::MemoryBlock paddedState (const juce::MemoryBlock& state, int textBytes)
{
    auto xml = StateBlob::read (state.getData(), (int) state.getSize());
    auto* padding = xml->createNewChildElement (Globals::pEXTRATree);
    padding->setAttribute ("id", "padding");
    padding->setAttribute ("value", juce::String());

    juce::MemoryBlock blob;
    StateBlob::write (*xml, blob);
    const auto missing = textBytes - ((int) blob.getSize() - 9);
    padding->setAttribute ("value", juce::String::repeatedString ("x", juce::jmax (0, missing)));
    StateBlob::write (*xml, blob);
    return blob;
}

/** Everything the plug-in writes into its state by itself, each at its longest: every EXTRA entry,
    the longest preset name in characters that take the longest references, every parameter at a
    value with many digits. */
void writeEverythingAtItsLongest (PluginProcessor& processor)
{
    for (const auto& entry : StateBlob::pluginEntries())
        processor.setEXTRAState (-1.2345678901234567e-300, entry.key, Globals::pEXTRATree);

    const juce::juce_wchar longestReference[] { 0x10fffd, 0 }; // "&#1114109;"
    processor.setEXTRAState (juce::String::repeatedString (juce::String (longestReference), StateBlob::maxPresetNameCharacters),
                             Globals::pPresetName, Globals::pEXTRATree);

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.123456789f);
}
} // namespace

TEST (StateSize, TheLargestAcceptedStateKeepsSavingIntoBlobsThatRestore)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;
    setPlainValue (processor, Globals::pDriveSldr, 17.0f);
    const auto base = stateOf (processor);

    const auto accepted = [&] (int textBytes) {
        restore (processor, base);
        const auto padded = paddedState (base, textBytes);
        EXPECT_EQ ((int) padded.getSize() - 9, textBytes);
        restore (processor, padded);
        return processor.getEXTRAState ("padding", Globals::pEXTRATree).toString() != "Invalid Tree!!";
    };

    // A state as large as the reader takes would outgrow it with the plug-in's own entries.
    auto low = 8000, high = StateBlob::maxTextBytes;
    ASSERT_TRUE (accepted (low));
    ASSERT_FALSE (accepted (high));

    while (high - low > 1)
    {
        const auto middle = (low + high) / 2;
        (accepted (middle) ? low : high) = middle;
    }

    SCOPED_TRACE (low);
    ASSERT_TRUE (accepted (low));
    writeEverythingAtItsLongest (processor);
    const auto saved = stateOf (processor);
    EXPECT_LE ((int) saved.getSize() - 9, StateBlob::maxTextBytes);

    PluginProcessor reopened;
    restore (reopened, saved);
    EXPECT_EQ (stateOf (reopened), saved);
}

TEST (StateSize, PresetNamesLongerThanTheLimitAreStoredEmpty)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;

    for (const auto length : { StateBlob::maxPresetNameCharacters, StateBlob::maxPresetNameCharacters + 1 })
    {
        SCOPED_TRACE (length);
        const auto name = juce::String::repeatedString ("a/", length / 2) + juce::String::repeatedString ("b", length % 2);
        processor.setEXTRAState (name, Globals::pPresetName, Globals::pEXTRATree);
        EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(),
                   length <= StateBlob::maxPresetNameCharacters ? name : juce::String());
    }
}
