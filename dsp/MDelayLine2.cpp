#include "dsp/MDelayLine2.h"

#include <algorithm>

namespace
{
/** Copies n samples into the ring from position write on, wrapping at capacity; returns the position
    after the last. */
int copyIntoRing (const double* from, int n, double* ring, int capacity, int write) noexcept
{
    for (int done = 0; done < n;)
    {
        const auto run = juce::jmin (n - done, capacity - write);
        std::copy (from + done, from + done + run, ring + write);
        done += run;
        write = write + run == capacity ? 0 : write + run;
    }

    return write;
}

/** Copies n samples out of the ring from position read on, wrapping at capacity. */
void copyOutOfRing (const double* ring, int capacity, int read, double* to, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const auto run = juce::jmin (n - done, capacity - read);
        std::copy (ring + read, ring + read + run, to + done);
        done += run;
        read = read + run == capacity ? 0 : read + run;
    }
}
} // namespace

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
            write = copyIntoRing (piece, length, line, capacity, write);

            // length + d <= capacity, so one wrap at most.
            auto read = write - length - d;
            if (read < 0)
                read += capacity;

            copyOutOfRing (line, capacity, read, piece, length);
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

        // process reads nothing older than d samples behind the block it writes, so only a block's
        // last d samples need to land where process would write them; the rest moves the write
        // position only. This is a copy a block nobody hears no longer pays for.
        const auto kept = juce::jmin (numSamples, static_cast<int> (delaySamples[(size_t) channel]));
        const auto skipped = numSamples - kept;
        const auto start = static_cast<int> ((static_cast<juce::int64> (writePosition[(size_t) channel]) + skipped) % capacity);
        const auto write = copyIntoRing (samples + skipped, kept, delayBuffer.getWritePointer (channel), capacity, start);
        writePosition[(size_t) channel] = write;
        readPosition[(size_t) channel] = write;
    }
}
