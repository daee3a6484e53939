/*
 * Drives a hosted plug-in through a cycle of block sizes on the calling thread. setBlockSizes
 * fixes the cycle and its maximum, prepare must run before any processing and reads the latency,
 * and process pushes a whole buffer through, padding with silence to flush the latency. The cycle
 * position is shared: prepare restarts it, while successive process calls carry it on.
 */
#include "OfflineRenderer.h"

#include "PluginLoader.h"

void OfflineRenderer::setBlockSizes (std::vector<int> sizes)
{
    jassert (! sizes.empty());
    blockSizes = std::move (sizes);
    // The largest size is what the plug-in is prepared for, so every cycled block fits the buffer
    // process allocates.
    maxBlockSize = *std::max_element (blockSizes.begin(), blockSizes.end());
    nextBlockSize = 0;
}

int OfflineRenderer::getNumChannels() const
{
    // One buffer carries input and output in place, so it needs the larger of the two channel
    // counts.
    return juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
}

bool OfflineRenderer::prepare (double sampleRate, juce::AudioProcessor::ProcessingPrecision precision)
{
    if (precision == juce::AudioProcessor::doublePrecision && ! plugin.supportsDoublePrecisionProcessing())
        return false;

    plugin.releaseResources();
    plugin.setProcessingPrecision (precision);
    plugin.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    plugin.prepareToPlay (sampleRate, maxBlockSize);
    nextBlockSize = 0;

    if (precision == juce::AudioProcessor::doublePrecision)
    {
        juce::AudioBuffer<double> silence (getNumChannels(), blockSizes.front());
        silence.clear();
        processBlock (silence);
    }
    else
    {
        juce::AudioBuffer<float> silence (getNumChannels(), blockSizes.front());
        silence.clear();
        processBlock (silence);
    }

    // The silent block used the first size; resetting makes the next process call start the cycle
    // from its beginning.
    nextBlockSize = 0;
    PluginLoader::pumpMessages (20);
    latencySamples = plugin.getLatencySamples();
    return true;
}

void OfflineRenderer::release()
{
    plugin.releaseResources();
}

template <typename Sample>
void OfflineRenderer::processBlock (juce::AudioBuffer<Sample>& block)
{
    midi.clear();
    plugin.processBlock (block, midi);
}

template <typename Sample>
juce::AudioBuffer<Sample> OfflineRenderer::process (const juce::AudioBuffer<Sample>& input, bool compensateLatency)
{
    const auto numChannels = getNumChannels();
    const auto numInputs = plugin.getTotalNumInputChannels();
    const auto numOutputs = plugin.getTotalNumOutputChannels();
    const auto skip = compensateLatency ? latencySamples : 0;
    // Example: 1000 input samples, latency 64 and sizes {512} give blocks of 512, 512 and 40; the
    // last 64 samples read past the input and stay silent.
    const auto total = input.getNumSamples() + skip;

    juce::AudioBuffer<Sample> output (numOutputs, input.getNumSamples());
    output.clear();
    juce::AudioBuffer<Sample> block (numChannels, maxBlockSize);

    for (auto position = 0; position < total;)
    {
        const auto blockSize = juce::jmin (blockSizes[nextBlockSize], total - position);
        nextBlockSize = (nextBlockSize + 1) % blockSizes.size();
        block.setSize (numChannels, blockSize, false, false, true);
        block.clear();

        for (auto ch = 0; ch < numInputs && input.getNumChannels() > 0; ++ch)
        {
            // A mono input is copied to every plug-in input; samples past the input's end stay
            // cleared.
            const auto source = juce::jmin (ch, input.getNumChannels() - 1);
            const auto available = juce::jlimit (0, blockSize, input.getNumSamples() - position);

            if (available > 0)
                block.copyFrom (ch, 0, input, source, position, available);
        }

        processBlock (block);

        // Output sample (position + i) lines up with input sample (position + i - skip).
        for (auto i = 0; i < blockSize; ++i)
        {
            const auto target = position + i - skip;

            if (target < 0 || target >= output.getNumSamples())
                continue;

            for (auto ch = 0; ch < numOutputs; ++ch)
                output.setSample (ch, target, block.getSample (ch, i));
        }

        position += blockSize;
    }

    return output;
}

// The templates are defined in this file, so only float and double exist for other files.
template void OfflineRenderer::processBlock (juce::AudioBuffer<float>&);
template void OfflineRenderer::processBlock (juce::AudioBuffer<double>&);
template juce::AudioBuffer<float> OfflineRenderer::process (const juce::AudioBuffer<float>&, bool);
template juce::AudioBuffer<double> OfflineRenderer::process (const juce::AudioBuffer<double>&, bool);
