#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

/** Feeds seeded noise through a prepared plug-in on a thread of its own, block after block, as a
    host's audio thread does, until stopped. Counts the blocks and the blocks with a non-finite
    output sample. The plug-in must stay prepared (float precision) while the thread runs. */
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& pluginToUse, int blockSizeToUse);
    ~AudioThread();

    void start();
    void stop();

    /** Starts the audio, sets every one of the parameters to seeded random values from one more
        thread (a round about every 0.3 ms) and pumps the message loop on this one until
        minimumBlocks blocks have run or 2 s have passed, then stops both threads. Returns how
        many values were set. */
    int runWhileAutomating (const juce::Array<juce::AudioProcessorParameter*>& parameters, int seed, int minimumBlocks);

    int getNumBlocks() const noexcept { return numBlocks.load(); }
    int getNumNonFiniteBlocks() const noexcept { return numNonFiniteBlocks.load(); }

private:
    void run();

    juce::AudioPluginInstance& plugin;
    const int blockSize;
    std::atomic<bool> keepRunning { false };
    std::atomic<int> numBlocks { 0 }, numNonFiniteBlocks { 0 };
    std::thread thread;
};
