#include "FuzzHarness.h"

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

/** Whether the processor's state is known to be the default one (true after the start-up check). */
bool stateIsDefault = false;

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

struct Process
{
    Process()
    {
        // Nothing the processor writes may land in a real user's folders.
        const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("skyloop-fuzz-data");
        data.createDirectory();
        setenv ("SKYLOOP_DOCUMENTS_DIR", data.getFullPathName().toRawUTF8(), 1);

        processor.reset (createPluginFilter());
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        processor->getStateInformation (defaultState);
        checkRoundTripAndAudio (*processor, defaultState);
        stateIsDefault = true;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::MemoryBlock defaultState;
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
    if (stateIsDefault)
        return;

    const auto& defaults = getDefaultState();
    processor.setStateInformation (defaults.getData(), (int) defaults.getSize());
    stateIsDefault = true;
}

void FuzzHarness::checkProcessorAfterInput (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    stateIsDefault = sameBytes (state, getDefaultState());

    if (! stateIsDefault)
        checkRoundTripAndAudio (processor, state);
}

void FuzzHarness::writeSeed (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || ! folder.createDirectory())
        return;

    const auto& state = getDefaultState();
    folder.getChildFile (fileName).replaceWithData (state.getData(), state.getSize());
}
