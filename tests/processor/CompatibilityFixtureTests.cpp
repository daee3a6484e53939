#include "ProcessorTestSupport.h"

#include "presets/PresetManager.h"
#include "processor/ExtraSettings.h"
#include "processor/StateBlob.h"

#include <cstdio>
#include <cstring>

// States, presets and the host parameter list as an earlier build saved them (tests/data/compat).
// A host project or a user's preset made by that build must restore to the same settings, and
// save again to the same bytes, whatever the code that builds the parameters looks like today.
// Parameters added since (appended to the table) are not in them: they restore at their defaults,
// and a save is the earlier bytes with their entries added, nothing else changed.

using namespace skyloop::test;

namespace
{
juce::File compatFolder()
{
    return juce::File (SKYLOOP_TEST_DATA_DIR).getChildFile ("compat");
}

juce::String number (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

const char* kindOf (const juce::AudioProcessorParameter& p)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr)
        return "toggle";

    if (dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr)
        return "choice";

    return "float";
}

/** What a host sees of every parameter, one tab-separated line each in host order: identifier, name,
    kind, range (start, end, step, skew, symmetric), default (plain, normalised, text), step count
    and the texts at the ends and the middle. */
juce::StringArray hostParameterLines (PluginProcessor& processor)
{
    juce::StringArray lines;
    lines.add ("index\tid\tname\tkind\tstart\tend\tinterval\tskew\tsymmetric\tdefault\tnormalisedDefault\tdefaultText\tsteps\ttext0\ttextHalf\ttext1");

    for (auto* parameter : processor.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto& range = p.getNormalisableRange();
        const auto normalisedDefault = p.getDefaultValue();
        juce::StringArray fields { juce::String (p.getParameterIndex()),
                                   p.getParameterID(),
                                   "\"" + p.getName (1024) + "\"",
                                   kindOf (p),
                                   number (range.start),
                                   number (range.end),
                                   number (range.interval),
                                   number (range.skew),
                                   range.symmetricSkew ? "1" : "0",
                                   number (p.convertFrom0to1 (normalisedDefault)),
                                   number (normalisedDefault),
                                   "\"" + p.getText (normalisedDefault, 1024) + "\"",
                                   juce::String (p.getNumSteps()),
                                   "\"" + p.getText (0.0f, 1024) + "\"",
                                   "\"" + p.getText (0.5f, 1024) + "\"",
                                   "\"" + p.getText (1.0f, 1024) + "\"" };
        lines.add (fields.joinIntoString ("\t"));
    }

    return lines;
}

/** The bytes of a state or preset without the entries of the parameters named, its length field
    kept right: what a build that did not have those parameters saves. */
juce::MemoryBlock withoutParameters (const juce::MemoryBlock& saved, const juce::StringArray& ids)
{
    std::string bytes (static_cast<const char*> (saved.getData()), saved.getSize());
    size_t removed = 0;

    for (const auto& id : ids)
    {
        const auto start = bytes.find ("<PARAM id=\"" + id.toStdString() + "\"");
        const auto end = start == std::string::npos ? std::string::npos : bytes.find ("/>", start);

        if (end != std::string::npos)
        {
            bytes.erase (start, end + 2 - start);
            removed += end + 2 - start;
        }
    }

    juce::MemoryBlock result (bytes.data(), bytes.size());

    if (removed > 0 && result.getSize() > 8)
    {
        auto* lengthField = juce::addBytesToPointer (result.getData(), 4);
        const auto length = juce::ByteOrder::littleEndianInt (lengthField) - (juce::uint32) removed;
        const auto stored = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (lengthField, &stored, sizeof (stored));
    }

    return result;
}

/** The identifiers of today's parameters that a stored state or preset does not name. */
juce::StringArray parametersNotIn (PluginProcessor& processor, const juce::XmlElement& stored)
{
    juce::StringArray ids;

    for (auto* parameter : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
        bool named = false;

        for (auto* child : stored.getChildWithTagNameIterator ("PARAM"))
            named = named || child->getStringAttribute ("id") == id;

        if (! named)
            ids.add (id);
    }

    return ids;
}

void setNormalised (PluginProcessor& processor, const juce::String& id, float normalised)
{
    processor.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}

/** Moves every parameter away from its default: switches flip, choices and ranges go to a spot of
    their own that depends on the parameter's place, so no two neighbours hold the same value. */
void moveEveryParameterOffItsDefault (PluginProcessor& processor)
{
    int place = 0;

    for (auto* parameter : processor.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto normalisedDefault = p.getDefaultValue();
        auto target = 0.13f + 0.011f * (float) place++;

        if (p.getNumSteps() == 2)
            target = normalisedDefault > 0.5f ? 0.0f : 1.0f;
        else if (std::abs (p.convertFrom0to1 (target) - p.convertFrom0to1 (normalisedDefault)) < 1e-6f)
            target = 1.0f - target;

        p.setValueNotifyingHost (target);
    }
}

/** A session that someone has worked in: a spread of settings and every EXTRA entry the editor writes. */
void makeBusy (PluginProcessor& processor)
{
    using namespace Globals;
    setNormalised (processor, pDriveSldr, 0.61f);
    setNormalised (processor, pEqGainArray[0], 0.8f);
    setNormalised (processor, pEqGainArray[9], 0.1f);
    setNormalised (processor, pMinQArray[3], 0.42f);
    setNormalised (processor, pMaxQArray[7], 0.9f);
    setNormalised (processor, pScaleBox, 13.0f / 14.0f);
    setNormalised (processor, pMatrixMSDIBox, 0.75f);
    setNormalised (processor, pEqActvBtnArray[4], 0.0f);
    setNormalised (processor, pDriveSatActvBtnArray[2], 0.0f);
    setNormalised (processor, pDriveSatSliderArray[5], 0.333f);
    setNormalised (processor, pLinkEqBtnArray[6], 1.0f);
    setNormalised (processor, pInGainSldr, 0.3f);
    setNormalised (processor, pOutGainSldr, 0.7f);
    setNormalised (processor, pVoiSldr, 0.66f);
    setNormalised (processor, pPhaseBtn, 1.0f);

    processor.setEXTRAState (2, pTooltipBtn, pEXTRATree);
    processor.setEXTRAState (1, pIOMeterMode, pEXTRATree);
    processor.setEXTRAState (2, pGraphTypeSldr, pEXTRATree);
    processor.setEXTRAState (1, pGraphRadioSldr, pEXTRATree);
    processor.setEXTRAState (1190, pWindowWidth, pEXTRATree);
    processor.setEXTRAState (730, pWindowHeight, pEXTRATree);
    processor.setEXTRAState ("Mixes/Bus Glue", pPresetName, pEXTRATree);
    processor.setEXTRAState (2, pRedDotState, pEXTRATree);
    processor.setEXTRAState (0.55, pMinQBackupArray[3], pEXTRATree);
    processor.setEXTRAState (1.5, pMaxQBackupArray[3], pEXTRATree);
}

enum class Stored
{
    hostState,
    presetFile
};

struct FixtureCase
{
    const char* file;
    Stored stored;
    const char* presetName; // the name a preset is saved under
    void (*prepare) (PluginProcessor&);
    // A parameter taken out of the fixture before it is used, as a build before the parameter was
    // added would have saved it: what every fixture meets once a parameter is appended to the table.
    const char* newerParameter = nullptr;
};

const FixtureCase fixtureCases[] {
    { "states/defaults.state", Stored::hostState, nullptr, [] (PluginProcessor&) {} },
    { "states/busy.state", Stored::hostState, nullptr, makeBusy },
    { "states/every-parameter-off-default.state", Stored::hostState, nullptr, moveEveryParameterOffItsDefault },
    // What the A/B compare keeps in its slots is a state like the host's, taken after a change.
    { "states/compare-slot-b.state", Stored::hostState, nullptr,
      [] (PluginProcessor& p) {
          makeBusy (p);
          setNormalised (p, Globals::pEqSatSldr, 0.25f);
          setNormalised (p, Globals::pMatrixMSDISoloBtn, 1.0f);
      } },
    { "presets/Bus Glue.T226Preset", Stored::presetFile, "Bus Glue", makeBusy },
    { "presets/Ωμέγα Пресет 日本語.T226Preset", Stored::presetFile, "Ωμέγα Пресет 日本語", moveEveryParameterOffItsDefault },
    // The last row and one in the middle, as if added after these were saved.
    { "states/every-parameter-off-default.state", Stored::hostState, nullptr, moveEveryParameterOffItsDefault,
      "kx_t226_outgain_sldr" },
    { "presets/Bus Glue.T226Preset", Stored::presetFile, "Bus Glue", makeBusy, "kx_t226_drive_sldr" },
};

juce::File fixtureFile (const FixtureCase& c)
{
    return compatFolder().getChildFile (juce::String::fromUTF8 (c.file));
}

/** The fixture's bytes, as the case uses them. */
juce::MemoryBlock storedBytes (const FixtureCase& c)
{
    const auto stored = contentOf (fixtureFile (c));
    return c.newerParameter == nullptr ? stored : withoutParameters (stored, { c.newerParameter });
}

juce::MemoryBlock saveAs (PluginProcessor& processor, const FixtureCase& c, const juce::File& scratch)
{
    if (c.stored == Stored::hostState)
        return stateOf (processor);

    const auto file = scratch.getChildFile (fixtureFile (c).getFileName());
    EXPECT_TRUE (PresetManager::writeStateAsPreset (processor, file, juce::String::fromUTF8 (c.presetName), true));
    return contentOf (file);
}

class CompatibilityFixture : public testing::TestWithParam<FixtureCase>
{
protected:
    ScopedDocumentsFolder documents;
};
} // namespace

// Writes the fixtures that do not exist yet from the build at hand (a fixture once written is the
// promise and is never written again; a new case gets its file). Run by hand:
//   SkyloopTests --gtest_also_run_disabled_tests --gtest_filter='CompatibilityFixtureWriter.DISABLED_WriteMissingFixtures'
TEST (CompatibilityFixtureWriter, DISABLED_WriteMissingFixtures)
{
    ScopedDocumentsFolder documents;

    for (const auto& c : fixtureCases)
    {
        const auto file = fixtureFile (c);

        if (file.exists())
            continue;

        auto processor = std::make_unique<PluginProcessor>();
        c.prepare (*processor);
        file.getParentDirectory().createDirectory();
        const auto data = saveAs (*processor, c, documents.get());
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize())) << file.getFullPathName();
    }

    // The Default preset as a first instance creates it.
    if (! compatFolder().getChildFile ("presets/Default.T226Preset").exists())
    {
        auto processor = std::make_unique<PluginProcessor>();
        const auto created = processor->presetManager.getDefaultPresetFile();
        ASSERT_TRUE (created.existsAsFile());
        ASSERT_TRUE (created.copyFileTo (compatFolder().getChildFile ("presets/Default.T226Preset")));
    }

    if (! compatFolder().getChildFile ("host-parameters.tsv").exists())
    {
        auto processor = std::make_unique<PluginProcessor>();
        ASSERT_TRUE (compatFolder().getChildFile ("host-parameters.tsv").replaceWithText (hostParameterLines (*processor).joinIntoString ("\n") + "\n"));
    }
}

// Appends the parameters added since the host parameter list was frozen, once they are released;
// the frozen rows stay as they are (CONTRIBUTING.md, "Adding a parameter to the frozen lists"):
//   SkyloopTests --gtest_also_run_disabled_tests --gtest_filter='CompatibilityFixtureWriter.DISABLED_AppendNewParameters'
TEST (CompatibilityFixtureWriter, DISABLED_AppendNewParameters)
{
    ScopedDocumentsFolder documents;
    auto processor = std::make_unique<PluginProcessor>();
    const auto file = compatFolder().getChildFile ("host-parameters.tsv");
    juce::StringArray frozen;
    file.readLines (frozen);
    frozen.removeEmptyStrings();

    const auto now = hostParameterLines (*processor);
    ASSERT_LE (frozen.size(), now.size());

    for (int i = 0; i < frozen.size(); ++i)
        ASSERT_EQ (now[i], frozen[i]) << "a frozen row changed: append only when every frozen row still holds";

    juce::StringArray added;

    for (int i = frozen.size(); i < now.size(); ++i)
        added.add (now[i]);

    if (! added.isEmpty())
    {
        ASSERT_TRUE (file.appendText (added.joinIntoString ("\n") + "\n"));
    }
}

TEST_P (CompatibilityFixture, RestoresEveryParameterAndEntryAndSavesTheSameBytes)
{
    const auto& c = GetParam();
    const auto stored = storedBytes (c);
    ASSERT_GT (stored.getSize(), 8u) << fixtureFile (c).getFullPathName();

    auto xml = StateBlob::read (stored.getData(), (int) stored.getSize());
    ASSERT_NE (xml, nullptr);

    // Another preset first, so that a setting the fixture restores cannot pass by chance.
    auto processor = std::make_unique<PluginProcessor>();
    moveEveryParameterOffItsDefault (*processor);
    processor->setStateInformation (stored.getData(), (int) stored.getSize());

    int parameters = 0, entries = 0;

    for (auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        SCOPED_TRACE (id);

        if (processor->apvts.getParameter (id) != nullptr)
        {
            ++parameters;
            EXPECT_EQ (plainValue (*processor, id), (float) child->getDoubleAttribute ("value"));
        }
        else
        {
            ++entries;
            EXPECT_EQ (processor->getEXTRAState (id, child->getTagName()).toString(), child->getStringAttribute ("value"));
        }
    }

    EXPECT_GT (parameters, 0);
    EXPECT_GT (entries, 0);

    // Parameters newer than the fixture start from their defaults, whatever they held before.
    const auto newer = parametersNotIn (*processor, *xml);
    EXPECT_EQ (parameters + newer.size(), processor->getParameters().size());

    if (c.newerParameter != nullptr)
    {
        EXPECT_TRUE (newer.contains (c.newerParameter)) << newer.joinIntoString (" ");
    }

    for (const auto& id : newer)
    {
        auto& p = *processor->apvts.getParameter (id);
        EXPECT_EQ (p.getValue(), p.getDefaultValue()) << id;
    }

    const auto saved = saveAs (*processor, c, documents.get());
    EXPECT_TRUE (withoutParameters (saved, newer) == stored) << "a restored " << c.file << " saves other bytes";
}

INSTANTIATE_TEST_SUITE_P (EarlierBuild, CompatibilityFixture, testing::ValuesIn (fixtureCases),
                          [] (const testing::TestParamInfo<FixtureCase>& param) { return "Case" + std::to_string (param.index); });

TEST (CompatibilityFixtureDefaults, AFirstInstanceCreatesTheSameDefaultPreset)
{
    ScopedDocumentsFolder documents;
    auto processor = std::make_unique<PluginProcessor>();
    const auto frozen = contentOf (compatFolder().getChildFile ("presets/Default.T226Preset"));
    const auto xml = StateBlob::read (frozen.getData(), (int) frozen.getSize());
    ASSERT_NE (xml, nullptr);

    // The parameters added since hold their defaults in it: the frozen bytes with their entries added.
    const auto created = contentOf (processor->presetManager.getDefaultPresetFile());
    EXPECT_TRUE (withoutParameters (created, parametersNotIn (*processor, *xml)) == frozen);
}

TEST (CompatibilityFixtureDefaults, HostsSeeTheSameParameterList)
{
    ScopedDocumentsFolder documents;
    auto processor = std::make_unique<PluginProcessor>();
    juce::StringArray frozen;
    compatFolder().getChildFile ("host-parameters.tsv").readLines (frozen);
    frozen.removeEmptyStrings();

    // Hosts keep projects and automation by these rows: each stays as frozen, and parameters added
    // since come after them.
    const auto now = hostParameterLines (*processor);
    ASSERT_LE (frozen.size(), now.size());

    for (int i = 0; i < frozen.size(); ++i)
        EXPECT_EQ (now[i], frozen[i]);
}
