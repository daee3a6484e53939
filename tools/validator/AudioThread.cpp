/*
 * Runs the plug-in on a worker thread that start launches and stop joins. Each round fills a block
 * with seeded noise, processes it and counts the blocks and the non-finite ones in atomics that
 * the message thread reads. runWhileAutomating adds a second thread that writes random parameter
 * values while the message loop is pumped, so audio, automation and messages hit the plug-in at
 * once.
 */
#include "AudioThread.h"

#include "PluginLoader.h"

AudioThread::AudioThread (juce::AudioPluginInstance& pluginToUse, int blockSizeToUse)
    : plugin (pluginToUse), blockSize (blockSizeToUse)
{
}

AudioThread::~AudioThread()
{
    // Joining here keeps the worker from using the plug-in or this object after destruction.
    stop();
}

void AudioThread::start()
{
    jassert (! thread.joinable());
    keepRunning = true;
    // keepRunning is set before the thread exists, so the loop's first check already sees true.
    thread = std::thread ([this] { run(); });
}

void AudioThread::stop()
{
    keepRunning = false;

    // The joinable check lets stop run twice, or before start, without harm.
    if (thread.joinable())
        thread.join();
}

int AudioThread::runWhileAutomating (const juce::Array<juce::AudioProcessorParameter*>& parameters, int seed, int minimumBlocks)
{
    std::atomic<bool> automating { true };
    std::atomic<int> changes { 0 };
    start();

    std::thread automation ([&] {
        juce::Random random (seed);

        while (automating)
        {
            for (auto* parameter : parameters)
                parameter->setValue (random.nextFloat());

            changes += parameters.size();
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    // At most 100 waits of 20 ms (about 2 s), ending early once minimumBlocks blocks are counted.
    for (auto waited = 0; waited < 2000 && getNumBlocks() < minimumBlocks; waited += 20)
        PluginLoader::pumpMessages (20);

    automating = false;
    // The count is read only after the join, so it includes the writer's last round.
    automation.join();
    stop();
    return changes.load();
}

void AudioThread::run()
{
    // The buffer is as wide as the larger side, but only output channels are checked below.
    const auto numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (2261);

    while (keepRunning)
    {
        for (auto ch = 0; ch < numChannels; ++ch)
            for (auto i = 0; i < blockSize; ++i)
                block.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

        // Cleared each round, as the plug-in may leave events in it.
        midi.clear();
        plugin.processBlock (block, midi);

        auto finite = true;

        for (auto ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
            for (auto i = 0; i < blockSize; ++i)
                finite = finite && std::isfinite (block.getSample (ch, i));

        if (! finite)
            ++numNonFiniteBlocks;

        ++numBlocks;

        // Roughly real time, so the other threads get their share of the plug-in.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}
