#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

/** A linear-phase FIR low-pass (Blackman-windowed sinc) for a 2^n oversampler: it filters at the high
    rate before decimation and after zero-stuffing. Latency (numTaps - 1) / 2 samples at the high rate.
    Thread: initialise while no audio runs; filter on the processing thread (no allocation). */
template <typename SampleType>
class Decimator
{
public:
    /** Designs the filter: cutoff in Hz at the high rate sampleRate, numTaps taps, for up to
        numChannels channels; gain scales the taps (the oversampling factor for interpolation). */
    void initialize (double sampleRate, double cutoffHz, unsigned int numTaps, unsigned int numChannels,
                     SampleType gain = SampleType (1))
    {
        jassert (numTaps > 0 && sampleRate > 0.0);
        taps.assign (numTaps, SampleType (0));
        const auto centre = 0.5 * (numTaps - 1);
        const auto normalised = cutoffHz / sampleRate; // cycles per sample
        auto sum = 0.0;

        for (unsigned int n = 0; n < numTaps; ++n)
        {
            const auto t = n - centre;
            const auto sinc = t == 0.0 ? 2.0 * normalised
                                       : std::sin (juce::MathConstants<double>::twoPi * normalised * t) / (juce::MathConstants<double>::pi * t);
            const auto phase = numTaps > 1 ? juce::MathConstants<double>::twoPi * n / (numTaps - 1) : 0.0;
            const auto window = 0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase);
            taps[n] = static_cast<SampleType> (sinc * window);
            sum += sinc * window;
        }

        // Unity gain at DC (times the requested gain).
        for (auto& tap : taps)
            tap = static_cast<SampleType> (tap / sum * gain);

        history.assign ((size_t) numChannels, std::vector<SampleType> (2 * numTaps, SampleType (0)));
        position.assign ((size_t) numChannels, 0);
    }

    void reset() noexcept
    {
        for (auto& h : history)
            std::fill (h.begin(), h.end(), SampleType (0));
        std::fill (position.begin(), position.end(), 0u);
    }

    /** One filtered sample of the channel. */
    SampleType processSample (SampleType x, int channel) noexcept
    {
        auto& h = history[(size_t) channel];
        auto& p = position[(size_t) channel];
        const auto n = (unsigned int) taps.size();

        // Mirrored ring: every sample is stored twice, so the convolution reads one contiguous run.
        p = (p == 0 ? n : p) - 1;
        h[p] = h[p + n] = x;

        auto y = SampleType (0);
        for (unsigned int k = 0; k < n; ++k)
            y += taps[k] * h[p + k];

        return y;
    }

    int getLatency() const noexcept { return ((int) taps.size() - 1) / 2; }
    const std::vector<SampleType>& getTaps() const noexcept { return taps; }

private:
    std::vector<SampleType> taps;
    std::vector<std::vector<SampleType>> history;
    std::vector<unsigned int> position;
};
