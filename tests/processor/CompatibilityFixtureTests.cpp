#include "ProcessorTestSupport.h"

#include "presets/PresetManager.h"
#include "processor/ExtraSettings.h"
#include "processor/StateBlob.h"

#include <cstdio>

// States, presets and the host parameter list as an earlier build saved them (tests/data/compat).
// A host project or a user's preset made by that build must restore to the same settings, and
// save again to the same bytes, whatever the code that builds the parameters looks like today.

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
};

juce::File fixtureFile (const FixtureCase& c)
{
    return compatFolder().getChildFile (juce::String::fromUTF8 (c.file));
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

// Writes the fixtures from the build at hand. Run once, by hand, only when a build whose stored form
// is the promise is current:
//   SkyloopTests --gtest_also_run_disabled_tests --gtest_filter='CompatibilityFixtureWriter.*'
TEST (CompatibilityFixtureWriter, DISABLED_WriteFixtures)
{
    ScopedDocumentsFolder documents;

    for (const auto& c : fixtureCases)
    {
        auto processor = std::make_unique<PluginProcessor>();
        c.prepare (*processor);
        const auto file = fixtureFile (c);
        file.getParentDirectory().createDirectory();
        const auto data = saveAs (*processor, c, documents.get());
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize())) << file.getFullPathName();
    }

    // The Default preset as a first instance creates it.
    {
        auto processor = std::make_unique<PluginProcessor>();
        const auto created = processor->presetManager.getDefaultPresetFile();
        ASSERT_TRUE (created.existsAsFile());
        ASSERT_TRUE (created.copyFileTo (compatFolder().getChildFile ("presets/Default.T226Preset")));
    }

    auto processor = std::make_unique<PluginProcessor>();
    ASSERT_TRUE (compatFolder().getChildFile ("host-parameters.tsv").replaceWithText (hostParameterLines (*processor).joinIntoString ("\n") + "\n"));
}

TEST_P (CompatibilityFixture, RestoresEveryParameterAndEntryAndSavesTheSameBytes)
{
    const auto& c = GetParam();
    const auto stored = contentOf (fixtureFile (c));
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

    EXPECT_EQ (parameters, processor->getParameters().size());
    EXPECT_GT (entries, 0);

    const auto saved = saveAs (*processor, c, documents.get());
    EXPECT_TRUE (saved == stored) << "a restored " << c.file << " saves other bytes";
}

INSTANTIATE_TEST_SUITE_P (EarlierBuild, CompatibilityFixture, testing::ValuesIn (fixtureCases),
                          [] (const testing::TestParamInfo<FixtureCase>& param) { return "Case" + std::to_string (param.index); });

TEST (CompatibilityFixtureDefaults, AFirstInstanceCreatesTheSameDefaultPreset)
{
    ScopedDocumentsFolder documents;
    auto processor = std::make_unique<PluginProcessor>();
    EXPECT_TRUE (contentOf (processor->presetManager.getDefaultPresetFile()) == contentOf (compatFolder().getChildFile ("presets/Default.T226Preset")));
}

TEST (CompatibilityFixtureDefaults, HostsSeeTheSameParameterList)
{
    ScopedDocumentsFolder documents;
    auto processor = std::make_unique<PluginProcessor>();
    juce::StringArray frozen;
    compatFolder().getChildFile ("host-parameters.tsv").readLines (frozen);
    frozen.removeEmptyStrings();

    const auto now = hostParameterLines (*processor);
    ASSERT_EQ (now.size(), frozen.size());

    for (int i = 0; i < now.size(); ++i)
        EXPECT_EQ (now[i], frozen[i]);
}
