#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <complex>
#include <functional>
#include <vector>

/** Measures the response of the chain behind processCallback: a unit impulse of fftSize samples runs
    through it in one block and the result is transformed with an unscaled forward FFT. Bin k of
    fftOutput belongs to k * rate / fftSize.

    Threads: prepare may run on the host's thread; the owner keeps it from overlapping a measurement
    (one lock around both). Measuring and reading run on the message thread. The magnitudes the view
    reads are a copy taken at the end of each measurement, which prepare never touches, so reading
    needs no lock. */
class IRProcessor : public juce::Component,
                    private juce::Timer
{
public:
    IRProcessor();
    ~IRProcessor() override;

    /** Sizes the buffers for a chain running at the given rate (before measuring; never during one). */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** A rate, a block size, channels and an impulse buffer (under the same exclusion as prepare). */
    bool isPrepared() const;

    /** Measures once, unless busy, and keeps |fftOutput| of the first fftSize / 2 bins for
        readMagnitudes. processCallback must be set. */
    void calculateImpulseResponse();

    /** The data source of the response view: clears busy and returns the magnitudes of the last
        measurement (none before the first one). Message thread. */
    std::vector<double> readMagnitudes();

    std::function<void (juce::AudioBuffer<double>&)> processCallback;
    bool busy = false;
    juce::AudioBuffer<double> impulseBuffer;
    std::vector<std::complex<float>> fftInput;
    std::vector<std::complex<float>> fftOutput;
    juce::dsp::FFT fft { 11 };
    int fftSize = 2048;
    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };

private:
    std::vector<double> lastMagnitudes;

    void timerCallback() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRProcessor)
};
