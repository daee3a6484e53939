#pragma once

#include <gtest/gtest.h>

// The tests look into the engines, which the processor's header only names.
#include "dsp/IRProcessor.h"
#include "dsp/SubProcessor.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "ScopedDocumentsFolder.h"

#include <cstdlib>
#include <memory>

namespace skyloop::test
{
/** A play head that reports a fixed transport state, or no position at all. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    explicit FakePlayHead (bool isPlaying) : playing (isPlaying) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }

    bool playing;
    bool hasPosition = true;
};

/** A processor whose Main engine draws its band jitter from a fixed seed and reads a clock the test
    advances, so two processors fed alike produce identical output. */
struct DeterministicProcessor
{
    explicit DeterministicProcessor (juce::int64 seed = 226)
    {
        for (auto* engine : { &processor->mainProcessor, &processor->responseProcessor })
        {
            engine->random.setSeed (seed);
            engine->millisecondCounter = [this] { return clockMs; };
        }
    }

    void prepare (double rate, int blockSize)
    {
        processor->prepareToPlay (rate, blockSize);
        sampleRate = rate;
    }

    /** Runs one block through the double entry and advances the clock by its duration. */
    void process (juce::AudioBuffer<double>& block)
    {
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        advance (block.getNumSamples());
    }

    void process (juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        advance (block.getNumSamples());
    }

    void advance (int numSamples)
    {
        elapsedSamples += numSamples;
        clockMs = (juce::uint32) (1000 + (elapsedSamples * 1000) / (juce::int64) sampleRate);
    }

    void setValue (const juce::String& id, float plainValue)
    {
        auto* parameter = processor->apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    PluginProcessor* operator->() const noexcept { return processor.get(); }
    PluginProcessor& operator*() const noexcept { return *processor; }

    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    juce::uint32 clockMs = 1000;
    juce::int64 elapsedSamples = 0;
    double sampleRate = 44100.0;
};

/** Sets a parameter to a plain (unnormalised) value as the host would. */
inline void setPlainValue (PluginProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainValue (PluginProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

inline juce::MemoryBlock stateOf (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** A file's bytes; none when it cannot be read. */
inline juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
} // namespace skyloop::test
