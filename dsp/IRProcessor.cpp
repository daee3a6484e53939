/*
 * Measures the chain behind processCallback: each prepared channel is refilled with a unit
 * impulse, the callback processes that buffer in place, and channel 0's result goes through a
 * forward FFT whose lower-half bin magnitudes are kept. prepare must size the buffers before any
 * measurement, and readMagnitudes hands out the last result and clears busy.
 */
#include "dsp/IRProcessor.h"

IRProcessor::IRProcessor() = default;

IRProcessor::~IRProcessor() = default;

void IRProcessor::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // One channel of fftSize samples, so the impulse fills exactly one FFT frame.
    impulseBuffer.setSize (1, fftSize);
    fftInput.resize ((size_t) fftSize);
    fftOutput.resize ((size_t) fftSize);
}

bool IRProcessor::isPrepared() const
{
    return spec.sampleRate > 0.0 && spec.maximumBlockSize > 0 && spec.numChannels > 0
           && impulseBuffer.getNumChannels() > 0 && impulseBuffer.getNumSamples() > 0;
}

void IRProcessor::calculateImpulseResponse()
{
    if (busy)
        return;

    juce::ScopedNoDenormals noDenormals;

    if (spec.numChannels > 0)
    {
        const auto numChannels = juce::jmin ((int) spec.numChannels, impulseBuffer.getNumChannels());

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = impulseBuffer.getWritePointer (channel); // marks the buffer as not clear
            juce::FloatVectorOperations::clear (samples, impulseBuffer.getNumSamples());

            if (impulseBuffer.getNumSamples() > 0)
                samples[0] = 1.0;
        }
    }

    jassert (processCallback != nullptr);

    // Without prepare the vectors are smaller than fftSize, and the copy below would overrun them.
    if (processCallback == nullptr || impulseBuffer.getNumChannels() == 0
        || (int) fftInput.size() < fftSize || (int) fftOutput.size() < fftSize)
        return;

    processCallback (impulseBuffer);

    const auto* samples = impulseBuffer.getReadPointer (0);
    const auto available = juce::jmin (fftSize, impulseBuffer.getNumSamples());

    // Samples past the buffer's end are zero-padded and narrowed to float for the float FFT.
    for (int i = 0; i < fftSize; ++i)
        fftInput[(size_t) i] = { i < available ? static_cast<float> (samples[i]) : 0.0f, 0.0f };

    fft.perform (fftInput.data(), fftOutput.data(), false);

    // A real input gives mirrored bins, so only the first half is kept: fftSize 2048 gives 1024
    // magnitudes.
    lastMagnitudes.resize ((size_t) fftSize / 2);

    for (size_t k = 0; k < lastMagnitudes.size(); ++k)
    {
        const auto& bin = fftOutput[k];
        lastMagnitudes[k] = std::sqrt ((double) bin.real() * bin.real() + (double) bin.imag() * bin.imag());
    }
}

std::vector<double> IRProcessor::readMagnitudes()
{
    busy = false;
    // Returns a copy, so a later measurement never changes what the caller holds.
    return lastMagnitudes;
}
