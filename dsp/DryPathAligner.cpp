#include "dsp/DryPathAligner.h"

void DryPathAligner::prepare (int numChannels, int maximumBlockSize)
{
    // The same stage as the chain's oversampler: one 2x half-band polyphase IIR stage at maximum
    // quality, without integer-latency compensation.
    filters = std::make_unique<HalfBandOversampler> ((size_t) juce::jmax (1, numChannels));
    filters->initProcessing ((size_t) juce::jmax (1, maximumBlockSize));
    preparedChannels = juce::jmax (1, numChannels);
    preparedBlockSize = juce::jmax (1, maximumBlockSize);
    reset();
}

void DryPathAligner::reset() noexcept
{
    if (filters != nullptr)
        filters->reset();
}

void DryPathAligner::process (juce::AudioBuffer<double>& buffer) noexcept
{
    if (filters == nullptr || buffer.getNumSamples() == 0)
        return;

    jassert (buffer.getNumChannels() <= preparedChannels && buffer.getNumSamples() <= preparedBlockSize);

    juce::dsp::AudioBlock<double> block (buffer.getArrayOfWritePointers(),
                                         (size_t) juce::jmin (buffer.getNumChannels(), preparedChannels),
                                         (size_t) juce::jmin (buffer.getNumSamples(), preparedBlockSize));
    filters->processSamplesUp (block);
    filters->processSamplesDown (block);
}
