#include "FuzzHarness.h"

#include "FuzzStateReading.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unordered_set>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr size_t numStartingStates = 3;

[[noreturn]] void fail (const char* what)
{
    std::cerr << "fuzz property violated: " << what << std::endl;
    std::abort();
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Sizes first: JUCE's MemoryBlock comparison hands memcmp null pointers when both are empty.
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

void checkAudio (juce::AudioProcessor& processor)
{
    static juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i + (float) ch));

    processor.processBlock (buffer, midi);

    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = 0; i < blockSize; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                fail ("non-finite audio after a restored state");
}

/** Counts everything that can change what getStateInformation writes: the processor writes its
    parameter tree, so any change in that tree (a whole new tree included) and any parameter change
    the parameters announce (the tree takes parameter values only from those announcements). While
    the count stays zero, the state is the one it was when the count was cleared. */
struct StateChangeCounter final : private juce::ValueTree::Listener,
                                  private juce::AudioProcessorParameter::Listener
{
    explicit StateChangeCounter (PluginProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        // On the tree object itself: a listener on a copy would lose the tree when a restore
        // replaces it.
        processor.apvts.state.addListener (this);

        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~StateChangeCounter() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);

        processor.apvts.state.removeListener (this);
    }

    int changes = 0;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++changes; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++changes; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { ++changes; }
    void valueTreeRedirected (juce::ValueTree&) override { ++changes; }
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}

    PluginProcessor& processor;
};

std::unique_ptr<PluginProcessor> makeProcessor()
{
    std::unique_ptr<PluginProcessor> processor (dynamic_cast<PluginProcessor*> (createPluginFilter()));

    if (processor == nullptr)
        fail ("the plug-in's processor is not a PluginProcessor");

    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** The value a parameter must hold after a state whose last child naming it is child (none: null). */
float expectedValue (const juce::RangedAudioParameter& parameter, const FuzzStateReading::Child* child)
{
    const auto defaultValue = parameter.convertFrom0to1 (parameter.getDefaultValue());

    if (child == nullptr)
        return defaultValue;

    const auto value = child->attributes.find ("value");

    if (value == child->attributes.end())
        return defaultValue;

    const auto number = StateBlob::readNumber (juce::var (juce::String::fromUTF8 (value->second.data(), (int) value->second.size())));

    if (! std::isfinite (number))
        return defaultValue;

    return parameter.getNormalisableRange().snapToLegalValue ((float) number);
}

struct Process
{
    Process()
    {
        // Nothing the processor writes may land in a real user's folders.
        const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("skyloop-fuzz-data");
        data.createDirectory();
        setenv ("SKYLOOP_DOCUMENTS_DIR", data.getFullPathName().toRawUTF8(), 1);

        processor = makeProcessor();
        other = makeProcessor();
        makeStartingStates();

        counter = std::make_unique<StateChangeCounter> (*processor);
        checkCounterSeesChanges();
    }

    ~Process()
    {
        counter.reset();
    }

    /** The defaults, every parameter at a seeded random value with EXTRA entries of its own, and
        every parameter at an end of its range with other entries: each restores to itself. */
    void makeStartingStates()
    {
        startingStates[0] = stateOf (*processor);
        juce::Random random (226);
        auto& parameters = processor->getParameters();

        for (auto* parameter : parameters)
            parameter->setValueNotifyingHost (random.nextFloat());

        processor->setEXTRAState ("Folder/Fuzz Start", Globals::pPresetName, Globals::pEXTRATree);
        processor->setEXTRAState (2, Globals::pTooltipBtn, Globals::pEXTRATree);
        processor->setEXTRAState (1.25, Globals::pMinQBackupArray[3], Globals::pEXTRATree);
        startingStates[1] = stateOf (*processor);

        for (auto i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost (i % 2 == 0 ? 1.0f : 0.0f);

        processor->setEXTRAState (900, Globals::pWindowWidth, Globals::pEXTRATree);
        processor->setEXTRAState (3, Globals::pGraphTypeSldr, Globals::pEXTRATree);
        processor->setEXTRAState (2.5, Globals::pMaxQBackupArray[7], Globals::pEXTRATree);
        startingStates[2] = stateOf (*processor);

        for (const auto& state : startingStates)
        {
            restore (*other, state);

            if (! sameBytes (stateOf (*other), state))
                fail ("a starting state does not restore to itself");
        }

        restore (*processor, startingStates[0]);
        current = 0;
    }

    /** The counter must notice both a parameter change and a restore, or inputs that changed the
        state would be taken for refused ones. */
    void checkCounterSeesChanges()
    {
        auto& parameter = *processor->getParameters()[0];
        counter->changes = 0;
        parameter.setValueNotifyingHost (parameter.getValue() < 0.5f ? 1.0f : 0.0f);

        if (counter->changes == 0)
            fail ("a parameter change is not counted");

        counter->changes = 0;
        restore (*processor, startingStates[0]);

        if (counter->changes == 0)
            fail ("a restored state is not counted");

        if (! sameBytes (stateOf (*processor), startingStates[0]))
            fail ("the default state does not restore after another one");

        counter->changes = 0;
    }

    void checkAccepted (const juce::MemoryBlock& blob, size_t start)
    {
        const auto reading = FuzzStateReading::read (blob);

        if (! reading.has_value())
            fail ("an accepted state is not well-formed, or has a typed attribute");

        if (! juce::String (reading->rootName).equalsIgnoreCase (Globals::PluginNameInPresetFile))
            fail ("an accepted state has another root");

        // Every parameter holds what the text says of it, and its default where it says nothing.
        for (auto* parameter : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto id = ranged->paramID.toStdString();
            const FuzzStateReading::Child* last = nullptr;

            for (const auto& child : reading->children)
                if (auto found = child.attributes.find ("id"); found != child.attributes.end() && found->second == id)
                    last = &child;

            const auto expected = expectedValue (*ranged, last);
            const auto actual = ranged->convertFrom0to1 (ranged->getValue());
            const auto& range = ranged->getNormalisableRange();

            if (std::abs (actual - expected) > 1.0e-5f * (range.end - range.start))
            {
                std::cerr << ranged->paramID << ": " << actual << " where the text says " << expected << std::endl;
                fail ("a parameter does not hold what the accepted state says");
            }
        }

        // Every other id/value pair is kept, as the text has it.
        const auto saved = stateOf (*processor);

        if ((int) saved.getSize() - 9 > StateBlob::maxTextBytes)
            fail ("the save of an accepted state is more than the reader takes");

        const auto savedReading = FuzzStateReading::read (saved);

        if (! savedReading.has_value())
            fail ("the plug-in's own save is not well-formed");

        const auto namesItsVersion = std::any_of (savedReading->children.begin(), savedReading->children.end(), [] (const auto& child) {
            const auto id = child.attributes.find ("id");
            return id != child.attributes.end() && juce::String::fromUTF8 (id->second.data(), (int) id->second.size()).equalsIgnoreCase (Globals::pVersion);
        });

        if (! namesItsVersion)
            fail ("a save does not name the version that wrote it");

        std::unordered_set<std::string> savedEntries;

        for (const auto& child : savedReading->children)
            savedEntries.insert (FuzzStateReading::entryKey (child));

        for (const auto& child : reading->children)
        {
            const auto id = child.attributes.find ("id");

            if (id == child.attributes.end() || child.attributes.count ("value") == 0)
                continue;

            // Every save names the version that wrote it, or the newer one the state came from.
            const auto idText = juce::String::fromUTF8 (id->second.data(), (int) id->second.size());

            if (processor->apvts.getParameter (idText) != nullptr || idText.equalsIgnoreCase (Globals::pVersion))
                continue;

            if (savedEntries.count (FuzzStateReading::entryKey (child)) == 0)
                fail ("an id/value pair of an accepted state is not in its save");
        }

        // The save restores into a processor set differently, and saves back byte for byte.
        restore (*other, startingStates[(start + 1) % numStartingStates]);
        restore (*other, saved);

        if (const auto again = stateOf (*other); ! sameBytes (again, saved))
        {
            // Name the first entry that differs, so that a find says what did not survive.
            const auto first = FuzzStateReading::read (saved), second = FuzzStateReading::read (again);

            if (first.has_value() && second.has_value())
                for (size_t i = 0; i < std::max (first->children.size(), second->children.size()); ++i)
                    if (i >= first->children.size() || i >= second->children.size()
                        || FuzzStateReading::entryKey (first->children[i]) != FuzzStateReading::entryKey (second->children[i]))
                    {
                        const auto describe = [i] (const auto& entries) {
                            return i < entries->children.size() ? juce::String (FuzzStateReading::entryKey (entries->children[i]).c_str()) : juce::String ("(none)");
                        };
                        std::cerr << "entry " << i << ": saved " << describe (first) << ", saved again " << describe (second) << std::endl;
                        break;
                    }

            fail ("the save of an accepted state does not restore into a processor set differently");
        }

        checkAudio (*processor);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PluginProcessor> processor, other;
    std::array<juce::MemoryBlock, numStartingStates> startingStates;
    std::unique_ptr<StateChangeCounter> counter;

    /** The starting state the processor is known to hold (numStartingStates: none known). */
    size_t current = 0;
    size_t chosen = 0;
};

Process& getProcess()
{
    static Process process;
    return process;
}
} // namespace

juce::AudioProcessor& FuzzHarness::getProcessor()
{
    return *getProcess().processor;
}

void FuzzHarness::startFromStateChosenBy (juce::AudioProcessor& processor, const uint8_t* data, size_t size)
{
    auto& process = getProcess();

    // FNV-1a over the input: any change of it may choose another start, and a find replays.
    juce::uint32 hash = 2166136261u;

    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;

    process.chosen = hash % numStartingStates;

    if (process.current != process.chosen)
    {
        restore (processor, process.startingStates[process.chosen]);
        process.current = process.chosen;
    }

    process.counter->changes = 0;
}

void FuzzHarness::checkProcessorAfterInput (juce::AudioProcessor&, const juce::MemoryBlock& stateBlob)
{
    auto& process = getProcess();

    // Nothing reached the state (the input was refused whole): it is still the starting one.
    if (process.counter->changes == 0)
        return;

    process.current = numStartingStates;
    process.checkAccepted (stateBlob, process.chosen);
}

void FuzzHarness::writeSeeds (const juce::File& folder, const juce::String& extension)
{
    if (folder == juce::File() || ! folder.createDirectory())
        return;

    const auto& states = getProcess().startingStates;

    for (size_t i = 0; i < states.size(); ++i)
        folder.getChildFile ("start-" + juce::String (i) + extension).replaceWithData (states[i].getData(), states[i].getSize());
}
