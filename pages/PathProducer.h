#pragma once

#include "pages/SingleChannelSampleFifo.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** Turns the output FIFO's 512-sample blocks into a running magnitude spectrum in dB.

    Each complete block slides into a 4096-sample window, which is flat-top windowed and transformed
    once the waiting blocks are in; bins 0 ... 2047 of spectrumData then hold the level in dB (floor
    -90), bin k at k * rate / 4096, tilted around 5 kHz (the dB value is scaled by
    10^(-0.7 log2(f / 5000) / 20), bin 0 untouched).
    Without a new block the previous spectrum stays. Message thread only. */
class PathProducer
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2;
    static constexpr float floorDb = -90.0f;
    static constexpr float tiltCentreHz = 5000.0f;
    static constexpr float tiltDbPerOctave = -0.7f;
    /** Complete FIFO blocks that fit in the window: older waiting blocks cannot change the spectrum. */
    static constexpr int blocksPerWindow = fftSize / SingleChannelSampleFifo<juce::AudioBuffer<float>>::blockLength;

    explicit PathProducer (SingleChannelSampleFifo<juce::AudioBuffer<float>>& fifoToDrain);

    /** Drains every waiting block and transforms the window once if any block arrived; a rate of 0
        or less leaves the tilt out instead of dividing by it. The cost of a call is bounded whatever
        the backlog: blocks older than the window's newest blocksPerWindow are discarded unread. */
    void process (double sampleRate);

    /** Lets go of the waiting blocks that the next process() would pass over unread (all but the
        newest blocksPerWindow), without transforming anything. */
    void discardStaleBlocks();

    /** The number of windows transformed so far (the work done; read by tests and benchmarks). */
    int windowsTransformed = 0;

    /** The FFT working buffer; its first numBins values are the latest spectrum in dB, which the band
        bars read directly (valid at once: silence before the first block). */
    std::vector<float> spectrumData;

private:
    void transformWindow (double sampleRate);

    SingleChannelSampleFifo<juce::AudioBuffer<float>>& fifo;
    juce::AudioBuffer<float> monoWindow;
    juce::AudioBuffer<float> pulledBlock;
    juce::dsp::FFT forwardFFT { fftOrder };
    std::vector<float> windowTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PathProducer)
};
