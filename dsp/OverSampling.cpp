/*
 * Oversamples by zero-stuffing the input into an internal high-rate buffer through one FIR and
 * decimating it back through another. prepare must run first. processSamplesUp fills the buffer
 * and returns a view of it, which the caller can process in place before processSamplesDown reads
 * it back.
 */
#include "dsp/OverSampling.h"

OverSampling::~OverSampling() = default;

void OverSampling::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto highRate = spec.sampleRate * factor;
    const auto cutoff = cutoffRatio * spec.sampleRate;
    // Both filters run at the high rate, with a cutoff taken from the base rate: 0.43 × 48000
    // gives 20640 Hz.
    upFilter.initialize (highRate, cutoff, numTaps, spec.numChannels, (double) factor);
    downFilter.initialize (highRate, cutoff, numTaps, spec.numChannels);
    buffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize * factor);
    reset();
}

void OverSampling::reset() noexcept
{
    upFilter.reset();
    downFilter.reset();
    buffer.clear();
}

juce::dsp::AudioBlock<double> OverSampling::processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept
{
    const auto numChannels = juce::jmin ((int) input.getNumChannels(), buffer.getNumChannels());
    // Longer input is truncated: a 512-sample maximum block gives a 1024-sample buffer, so at most
    // 512 input samples are taken.
    const auto numSamples = juce::jmin ((int) input.getNumSamples(), buffer.getNumSamples() / factor);

    // An empty block has no channel pointers to read.
    for (int c = 0; c < (numSamples > 0 ? numChannels : 0); ++c)
    {
        const auto* in = input.getChannelPointer ((size_t) c);
        auto* out = buffer.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            // Each input sample is followed by factor - 1 zeros, all fed through the filter so its
            // history advances on every high-rate sample.
            out[factor * i] = upFilter.processSample (in[i], c);

            for (int z = 1; z < factor; ++z)
                out[factor * i + z] = upFilter.processSample (0.0, c);
        }
    }

    return juce::dsp::AudioBlock<double> (buffer).getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) (numSamples * factor));
}

void OverSampling::processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept
{
    const auto numChannels = juce::jmin ((int) output.getNumChannels(), buffer.getNumChannels());
    const auto numSamples = juce::jmin ((int) output.getNumSamples(), buffer.getNumSamples() / factor);

    for (int c = 0; c < (numSamples > 0 ? numChannels : 0); ++c)
    {
        const auto* in = buffer.getReadPointer (c);
        auto* out = output.getChannelPointer ((size_t) c);

        for (int i = 0; i < numSamples; ++i)
        {
            out[i] = downFilter.processSample (in[factor * i], c);

            // Discarded samples still pass through the filter so its history stays continuous.
            for (int z = 1; z < factor; ++z)
                downFilter.processSample (in[factor * i + z], c);
        }
    }
}

double OverSampling::getLatencyInSamples() const noexcept
{
    // Dividing by factor expresses the high-rate filters' latency in base-rate samples.
    return (upFilter.getLatency() + downFilter.getLatency()) / static_cast<double> (factor);
}
