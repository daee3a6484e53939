#include "dsp/MDelayLine2.h"

void MDelayLine2::prepare (const juce::dsp::ProcessSpec& spec)
{
    capacity = juce::jmax (1, static_cast<int> (spec.sampleRate));
    const auto numChannels = static_cast<int> (spec.numChannels);

    if (delayBuffer.getNumChannels() != numChannels || delayBuffer.getNumSamples() != capacity)
        delayBuffer.setSize (numChannels, capacity);

    delayBuffer.clear();
    writePosition.fill (0);
    readPosition.fill (0);
    sampleRate = spec.sampleRate;

    // A delay set before a smaller capacity must still index inside the buffer.
    for (auto& d : delaySamples)
        d = juce::jlimit (0.0, static_cast<double> (capacity - 1), d);
}

void MDelayLine2::setDelay (int delayInSamples) noexcept
{
    const auto d = delayInSamples < 0 ? 0 : juce::jmin (delayInSamples, capacity - 1);
    delaySamples.fill (static_cast<double> (d));
}

void MDelayLine2::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const auto numChannels = juce::jmin (2, buffer.getNumChannels(), delayBuffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto d = static_cast<int> (delaySamples[(size_t) channel]);
        auto* samples = buffer.getWritePointer (channel);
        auto* line = delayBuffer.getWritePointer (channel);
        auto write = writePosition[(size_t) channel];
        auto read = readPosition[(size_t) channel];

        for (int i = 0; i < numSamples; ++i)
        {
            line[write] = samples[i];
            write = (write + capacity - 1) % capacity;
            samples[i] = line[(d + read) % capacity];
            read = (read + capacity - 1) % capacity;
        }

        writePosition[(size_t) channel] = write;
        readPosition[(size_t) channel] = read;
    }
}
