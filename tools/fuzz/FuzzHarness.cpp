#include "FuzzHarness.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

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

[[noreturn]] void fail (const char* what)
{
    std::cerr << "fuzz property violated: " << what << std::endl;
    std::abort();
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

void FuzzHarness::checkProcessorAfterInput (juce::AudioProcessor& processor)
{
    // Whatever was accepted is stored; storing and restoring it again changes nothing more.
    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    processor.getStateInformation (second);

    // Sizes first: JUCE's MemoryBlock comparison hands memcmp null pointers when both are empty.
    if (first.getSize() != second.getSize()
        || (first.getSize() > 0 && std::memcmp (first.getData(), second.getData(), first.getSize()) != 0))
        fail ("a restored state does not save back unchanged");

    juce::AudioBuffer<float> buffer (2, blockSize);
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

void FuzzHarness::writeSeed (const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || ! folder.createDirectory())
        return;

    const auto& state = getDefaultState();
    folder.getChildFile (fileName).replaceWithData (state.getData(), state.getSize());
}
