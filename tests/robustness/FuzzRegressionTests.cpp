#include "processor/ProcessorTestSupport.h"

#include "presets/PresetManager.h"

#include <cmath>

// Every input kept in tests/data/fuzz/state (any bytes a host may hand back as a stored state) and
// tests/data/fuzz/preset (any file in the presets folder) is replayed here with the checks the fuzz
// targets make: no crash, a state that restores to itself, finite parameters and finite audio.
namespace
{
juce::Array<juce::File> fixtures (const juce::String& target)
{
    const auto folder = juce::File (SKYLOOP_TEST_DATA_DIR).getChildFile ("fuzz").getChildFile (target);
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.sort();
    return files;
}

void expectSaneAfterRestore (PluginProcessor& processor)
{
    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    processor.getStateInformation (second);
    const auto same = first.getSize() == second.getSize()
                      && (first.getSize() == 0 || std::memcmp (first.getData(), second.getData(), first.getSize()) == 0);

    if (! same)
    {
        // Name the entries that changed, so a failure says what did not survive the round trip.
        const auto entries = [] (const juce::MemoryBlock& state) {
            juce::StringArray lines;

            if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
                for (auto* child : xml->getChildIterator())
                    lines.add (child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));

            return lines;
        };

        const auto before = entries (first), after = entries (second);
        juce::StringArray changed;

        for (const auto& entry : before)
            if (! after.contains (entry))
                changed.add ("saved " + entry);

        for (const auto& entry : after)
            if (! before.contains (entry))
                changed.add ("saved again " + entry);

        changed.add (juce::String (before.size()) + " and " + juce::String (after.size()) + " entries");
        ADD_FAILURE() << "a restored state does not save back unchanged: " << changed.joinIntoString (" ");
    }

    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (64);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i + (float) ch));

    processor.processBlock (buffer, midi);

    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "sample " << i;
}

/** Restores every input kept for one fuzz target into a fresh processor (read gives the state to
    restore, false for none) and checks it as the target does. */
void replayKeptInputs (const juce::String& target, bool (*read) (const juce::File&, juce::MemoryBlock&))
{
    skyloop::test::ScopedDocumentsFolder documents;
    const auto files = fixtures (target);
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        PluginProcessor processor;
        processor.prepareToPlay (48000.0, 256);
        juce::MemoryBlock state;

        if (read (file, state))
            processor.setStateInformation (state.getData(), (int) state.getSize());

        expectSaneAfterRestore (processor);
    }
}
} // namespace

TEST (FuzzRegression, KeptStateInputs)
{
    replayKeptInputs ("state", [] (const juce::File& file, juce::MemoryBlock& state) {
        EXPECT_TRUE (file.loadFileAsData (state));
        return true;
    });
}

TEST (FuzzRegression, KeptPresetInputs)
{
    // A preset file the reader refuses leaves the processor at its defaults, which must be sane too.
    replayKeptInputs ("preset", [] (const juce::File& file, juce::MemoryBlock& state) { return PresetManager::readPresetFile (file, state); });
}
