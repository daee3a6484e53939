/*
 * Puts a signal through a 2x up- and down-sampling stage in place so it takes on that stage's
 * phase. hold copies blocks into a ring and counts them. The next process first calls catchUp,
 * which replays the held samples through the filters in scratch-sized chunks, and then filters its
 * own block. Before prepare, hold and process do nothing.
 */
#include "dsp/DryPathAligner.h"

void DryPathAligner::prepare (int numChannels, int maximumBlockSize)
{
    // The same stage as the chain's oversampler: one 2x half-band polyphase IIR stage at maximum
    // quality, without integer-latency compensation.
    filters = std::make_unique<HalfBandOversampler> ((size_t) juce::jmax (1, numChannels));
    filters->initProcessing ((size_t) juce::jmax (1, maximumBlockSize));
    // Clamped to at least one, so the ring and scratch are never empty and the chunk loops always
    // advance.
    preparedChannels = juce::jmax (1, numChannels);
    preparedBlockSize = juce::jmax (1, maximumBlockSize);
    history.setSize (preparedChannels, historyLength);
    scratch.setSize (preparedChannels, preparedBlockSize);
    reset();
}

void DryPathAligner::reset() noexcept
{
    if (filters != nullptr)
        filters->reset();

    history.clear();
    historyWrite = 0;
    heldSamples = 0;
}

void DryPathAligner::hold (const juce::AudioBuffer<double>& buffer) noexcept
{
    if (filters == nullptr)
        return;

    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    const auto numSamples = buffer.getNumSamples();

    // Only the last historyLength samples of a longer block can matter.
    const auto skipped = juce::jmax (0, numSamples - historyLength);
    // A 3000-sample block with historyWrite at 100 skips 952 samples and moves the write position
    // to 1052. The last 2048 samples then wrap round to end there, as if every sample had been
    // written.
    historyWrite = (historyWrite + skipped) % historyLength;

    for (int done = skipped; done < numSamples;)
    {
        // Each run stops at the ring's end so copyFrom never writes past it; the next run starts
        // at 0.
        const auto length = juce::jmin (numSamples - done, historyLength - historyWrite);

        for (int channel = 0; channel < numChannels; ++channel)
            history.copyFrom (channel, historyWrite, buffer, channel, done, length);

        historyWrite = (historyWrite + length) % historyLength;
        done += length;
    }

    // Counts skipped samples too, so catchUp can tell a hold longer than the ring from one the
    // ring covers exactly.
    heldSamples += numSamples;
}

void DryPathAligner::catchUp() noexcept
{
    // Past the ring's length the filters' own state is too old to continue from: they start from
    // rest on the oldest sample the ring holds.
    if (heldSamples > historyLength)
    {
        filters->reset();
        heldSamples = historyLength;
    }

    // The oldest held sample lies heldSamples behind the write position: with the write position
    // at 100 and 300 samples held, reading starts at 1848.
    auto read = (historyWrite - (int) heldSamples + historyLength) % historyLength;

    while (heldSamples > 0)
    {
        // Each chunk is limited by the scratch size, the distance to the ring's end and what is
        // still held.
        const auto length = (int) juce::jmin ((juce::int64) juce::jmin (preparedBlockSize, historyLength - read), heldSamples);

        for (int channel = 0; channel < preparedChannels; ++channel)
            scratch.copyFrom (channel, 0, history, channel, read, length);

        juce::dsp::AudioBlock<double> block (scratch.getArrayOfWritePointers(), (size_t) preparedChannels, (size_t) length);
        // What the filters write into scratch is never used; running them only brings their state
        // up to date.
        filters->processSamplesUp (block);
        filters->processSamplesDown (block);

        read = (read + length) % historyLength;
        heldSamples -= length;
    }
}

void DryPathAligner::process (juce::AudioBuffer<double>& buffer) noexcept
{
    if (filters == nullptr || buffer.getNumSamples() == 0)
        return;

    jassert (buffer.getNumChannels() <= preparedChannels && buffer.getNumSamples() <= preparedBlockSize);

    // Catching up first lets the new block continue from the held input as if the filters had run
    // all along.
    if (heldSamples > 0)
        catchUp();

    juce::dsp::AudioBlock<double> block (buffer.getArrayOfWritePointers(),
                                         (size_t) juce::jmin (buffer.getNumChannels(), preparedChannels),
                                         (size_t) juce::jmin (buffer.getNumSamples(), preparedBlockSize));
    filters->processSamplesUp (block);
    filters->processSamplesDown (block);
}
