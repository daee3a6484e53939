#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Runs a buffer through a hosted plug-in block by block, as a host's offline bounce does.

    prepare() sets the precision, prepares the plug-in and runs one silent block, after which the
    latency is known (JUCE's LV2 host reads the plug-in's latency port only inside a process call,
    and VST3 latency changes arrive through the message loop). process() then feeds the input
    followed by enough silence to flush the latency, and can drop the first latency samples so the
    result lines up with the input. Message thread only.
*/
class OfflineRenderer
{
public:
    explicit OfflineRenderer (juce::AudioPluginInstance& pluginToUse) : plugin (pluginToUse) {}

    /** Block sizes used in turn (cycled); the largest is the prepared maximum. */
    void setBlockSizes (std::vector<int> sizes);

    /** False when the plug-in cannot process in the requested precision. */
    bool prepare (double sampleRate, juce::AudioProcessor::ProcessingPrecision precision);
    void release();

    int getLatencySamples() const noexcept { return latencySamples; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }

    /** Input channels past the input's own are copies of its last channel. */
    template <typename Sample>
    juce::AudioBuffer<Sample> process (const juce::AudioBuffer<Sample>& input, bool compensateLatency);

    /** One block straight into the plug-in (the buffer holds every channel the plug-in uses). */
    template <typename Sample>
    void processBlock (juce::AudioBuffer<Sample>& block);

    int getNumChannels() const;

private:
    juce::AudioPluginInstance& plugin;
    std::vector<int> blockSizes { 512 };
    int maxBlockSize = 512;
    int latencySamples = 0;
    size_t nextBlockSize = 0;
    juce::MidiBuffer midi;
};
