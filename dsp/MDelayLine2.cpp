#include "dsp/MDelayLine2.h"

#include <algorithm>

void MDelayLine2::prepare (const juce::dsp::ProcessSpec& spec)
{
    capacity = juce::jmax (1, static_cast<int> (spec.sampleRate));
    const auto numChannels = static_cast<int> (spec.numChannels);

    if (delayBuffer.getNumChannels() != numChannels || delayBuffer.getNumSamples() != capacity)
        delayBuffer.setSize (numChannels, capacity);

    sampleRate = spec.sampleRate;

    // A delay set before a smaller capacity must still index inside the buffer.
    for (auto& d : delaySamples)
        d = juce::jlimit (0.0, static_cast<double> (capacity - 1), d);

    reset();
}

void MDelayLine2::reset() noexcept
{
    delayBuffer.clear();
    writePosition.fill (0);
    readPosition.fill (0);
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

        // The block goes into the ring and comes back out d samples later, as plain copies. A piece
        // never overwrites a sample it still has to read: at most capacity - d samples at a time.
        const auto pieceLength = juce::jmax (1, capacity - d);

        for (int start = 0; start < numSamples; start += pieceLength)
        {
            const auto length = juce::jmin (pieceLength, numSamples - start);
            auto* piece = samples + start;

            for (int done = 0; done < length;)
            {
                const auto run = juce::jmin (length - done, capacity - write);
                std::copy (piece + done, piece + done + run, line + write);
                done += run;
                write = write + run == capacity ? 0 : write + run;
            }

            // length + d <= capacity, so one wrap at most.
            auto read = write - length - d;
            if (read < 0)
                read += capacity;

            for (int done = 0; done < length;)
            {
                const auto run = juce::jmin (length - done, capacity - read);
                std::copy (line + read, line + read + run, piece + done);
                done += run;
                read = read + run == capacity ? 0 : read + run;
            }
        }

        writePosition[(size_t) channel] = write;
        readPosition[(size_t) channel] = write;
    }
}

void MDelayLine2::push (const juce::AudioBuffer<double>& buffer) noexcept
{
    const auto numChannels = juce::jmin (2, buffer.getNumChannels(), delayBuffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        auto* line = delayBuffer.getWritePointer (channel);
        auto write = writePosition[(size_t) channel];

        // The samples land where process writes them, in the same order (a block longer than the line
        // leaves only its last capacity samples, as there).
        for (int done = 0; done < numSamples;)
        {
            const auto run = juce::jmin (numSamples - done, capacity - write);
            std::copy (samples + done, samples + done + run, line + write);
            done += run;
            write = write + run == capacity ? 0 : write + run;
        }

        writePosition[(size_t) channel] = write;
        readPosition[(size_t) channel] = write;
    }
}
