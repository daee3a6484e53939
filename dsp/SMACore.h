#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/MSmoother.h"
#include "dsp/SMACoefficients.h"

#include <array>

namespace smacore
{
/** A transposed direct form II IIR section whose working coefficients glide per sample towards the
    target set (coefficients) through one MSmoother each, so a new design never clicks.

    Orders 1 to 3 glide; other orders run directly on the targets. After every block state values
    at or below 1e-8 in magnitude become 0, so decaying tails never reach denormals. Input and output
    may be the same buffer. Thread: owned by the processing thread. */
class Filter
{
public:
    static constexpr int maxOrder = (Coefficients::capacity - 1) / 2;

    /** State values at or below this magnitude become 0 after every block. */
    static constexpr double stateSnapThreshold = static_cast<double> (1.0e-8f);

    Filter() = default;

    /** Prepares the smoothers for the rate, resets the working set to the identity, zeroes the state. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Filters n samples from input into output, gliding towards targets (the coefficient values). */
    void processInternal (const double* input, double* output, int numSamples, const double* targets) noexcept;

    /** Zeroes every state value whose magnitude is at or below 1e-8. */
    void snapStateToZero() noexcept;

    /** Resizes the state for the order of coefficients and zeroes it. The working coefficients keep
        their glide: they follow the design, not the signal. */
    void reset() noexcept;

    Coefficients coefficients;
    std::array<double, maxOrder> state {};
    int stateSize = 1;
    bool bypassed = false;
    std::array<MSmoother, 7> smoothers;

private:
    template <int Order>
    void processGliding (const double* input, double* output, int numSamples, const double* targets) noexcept;

    void processDirect (const double* input, double* output, int numSamples, const double* targets) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter)
};
} // namespace smacore
