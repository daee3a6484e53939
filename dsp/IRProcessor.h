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

    Thread: measurement, set-up and reading all run on the message thread. */
class IRProcessor : public juce::Component,
                    private juce::Timer
{
public:
    IRProcessor();
    ~IRProcessor() override;

    /** Sizes the buffers for a chain running at spec's rate (message thread, before measuring). */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Measures once, unless busy. processCallback must be set. */
    void calculateImpulseResponse();

    /** The data source of the response view: clears busy and returns |fftOutput| of the first
        fftSize / 2 bins. */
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
    void timerCallback() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRProcessor)
};
