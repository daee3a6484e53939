#include "pages/PathProducer.h"

#include <cmath>

PathProducer::PathProducer (SingleChannelSampleFifo<juce::AudioBuffer<float>>& fifoToDrain)
    : spectrumData ((size_t) (2 * fftSize), 0.0f),
      fifo (fifoToDrain),
      monoWindow (1, fftSize),
      pulledBlock (1, SingleChannelSampleFifo<juce::AudioBuffer<float>>::blockLength),
      windowTable ((size_t) fftSize)
{
    monoWindow.clear();
    pulledBlock.clear();

    // Flat-top window, normalised so its coefficients average 1 (a full-scale sine then reads 0 dB).
    double sum = 0.0;

    for (int i = 0; i < fftSize; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * i / (fftSize - 1);
        const auto w = 1.0 - 1.93 * std::cos (phase) + 1.29 * std::cos (2.0 * phase)
                       - 0.388 * std::cos (3.0 * phase) + 0.028 * std::cos (4.0 * phase);
        windowTable[(size_t) i] = (float) w;
        sum += w;
    }

    const auto scale = (float) (fftSize / sum);

    for (auto& w : windowTable)
        w *= scale;

    std::fill (spectrumData.begin(), spectrumData.begin() + numBins, floorDb);
}

void PathProducer::discardStaleBlocks()
{
    const auto waiting = fifo.getNumCompleteBlocksAvailable();

    if (waiting > blocksPerWindow)
        fifo.discardBlocks (waiting - blocksPerWindow);
}

void PathProducer::process (double sampleRate)
{
    // Only the window left after the last block is ever seen, and only the newest blocks that fit in
    // it shape that window: older ones are passed over untouched. (While the editor is closed up to
    // 2047 blocks wait; transforming each of them would stall the first tick after opening.)
    discardStaleBlocks();

    auto slid = false;

    while (fifo.getNumCompleteBlocksAvailable() > 0)
    {
        if (! fifo.pullBlock (pulledBlock))
            break;

        const auto blockSize = juce::jmin (pulledBlock.getNumSamples(), fftSize);
        auto* window = monoWindow.getWritePointer (0);
        std::copy (window + blockSize, window + fftSize, window);
        std::copy (pulledBlock.getReadPointer (0), pulledBlock.getReadPointer (0) + blockSize, window + fftSize - blockSize);
        slid = true;
    }

    if (slid)
        transformWindow (sampleRate);
}

void PathProducer::transformWindow (double sampleRate)
{
    ++windowsTransformed;
    std::fill (spectrumData.begin(), spectrumData.end(), 0.0f);
    const auto* window = monoWindow.getReadPointer (0);

    for (int i = 0; i < fftSize; ++i)
        spectrumData[(size_t) i] = window[i] * windowTable[(size_t) i];

    forwardFFT.performFrequencyOnlyForwardTransform (spectrumData.data(), true);

    for (int k = 0; k < numBins; ++k)
    {
        auto m = spectrumData[(size_t) k] / (float) numBins;

        if (! std::isfinite (m))
            m = 0.0f;

        spectrumData[(size_t) k] = m > 0.0f ? juce::jmax (floorDb, 20.0f * std::log10 (m)) : floorDb;
    }

    const auto rate = (float) sampleRate;

    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;

    for (int k = 1; k < numBins; ++k)
    {
        const auto f = ((float) k / (float) fftSize) * rate;
        auto& value = spectrumData[(size_t) k];

        if (f > 0.0f && value > floorDb)
        {
            const auto t = tiltDbPerOctave * std::log2 (f / tiltCentreHz);
            const auto g = t > -100.0f ? std::pow (10.0f, t / 20.0f) : 0.0f;
            value *= g;
        }
    }
}
