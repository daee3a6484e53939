#include "FuzzHarness.h"

#include "processor/PluginProcessor.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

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

void checkRoundTripAndAudio (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    // Whatever was accepted is stored; storing and restoring it again changes nothing more.
    juce::MemoryBlock again;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    processor.getStateInformation (again);

    if (! sameBytes (state, again))
        fail ("a restored state does not save back unchanged");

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

struct Process
{
    Process()
    {
        // Nothing the processor writes may land in a real user's folders.
        const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("skyloop-fuzz-data");
        data.createDirectory();
        setenv ("SKYLOOP_DOCUMENTS_DIR", data.getFullPathName().toRawUTF8(), 1);

        processor.reset (dynamic_cast<PluginProcessor*> (createPluginFilter()));

        if (processor == nullptr)
            fail ("the plug-in's processor is not a PluginProcessor");

        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        processor->getStateInformation (defaultState);
        checkRoundTripAndAudio (*processor, defaultState);

        counter = std::make_unique<StateChangeCounter> (*processor);
        checkCounterSeesChanges();
    }

    ~Process()
    {
        counter.reset();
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
        processor->setStateInformation (defaultState.getData(), (int) defaultState.getSize());

        if (counter->changes == 0)
            fail ("a restored state is not counted");

        juce::MemoryBlock state;
        processor->getStateInformation (state);

        if (! sameBytes (state, defaultState))
            fail ("the default state does not restore after another one");

        counter->changes = 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<PluginProcessor> processor;
    juce::MemoryBlock defaultState;
    std::unique_ptr<StateChangeCounter> counter;

    /** Whether the processor's state is known to be the default one (true after the start-up check). */
    bool stateIsDefault = true;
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

const juce::MemoryBlock& FuzzHarness::getDefaultState()
{
    return getProcess().defaultState;
}

void FuzzHarness::startFromDefaultState (juce::AudioProcessor& processor)
{
    auto& process = getProcess();

    if (! process.stateIsDefault)
    {
        const auto& defaults = process.defaultState;
        processor.setStateInformation (defaults.getData(), (int) defaults.getSize());
        process.stateIsDefault = true;
    }

    process.counter->changes = 0;
}

void FuzzHarness::checkProcessorAfterInput (juce::AudioProcessor& processor)
{
    auto& process = getProcess();

    // Nothing reached the state (the input was refused whole): it is still the default one.
    if (process.counter->changes == 0)
        return;

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    process.stateIsDefault = sameBytes (state, process.defaultState);

    if (! process.stateIsDefault)
        checkRoundTripAndAudio (processor, state);
}

void FuzzHarness::writeSeed (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || ! folder.createDirectory())
        return;

    const auto& state = getDefaultState();
    folder.getChildFile (fileName).replaceWithData (state.getData(), state.getSize());
}
