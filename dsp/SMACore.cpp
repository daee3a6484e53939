/*
 * Runs the transposed direct form II filter. processInternal picks a path by the order of
 * coefficients: orders 1 to 3 go through processGliding, which copies the working coefficients and
 * state into locals, moves each coefficient one smoother step per sample towards targets and
 * writes them back at the end; higher orders run processDirect on targets with no glide.
 * processInternal resizes the state before either path runs, and snapStateToZero ends every block.
 */
#include "dsp/SMACore.h"

namespace smacore
{
void Filter::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto& smoother : smoothers)
    {
        smoother.prepare (spec.sampleRate, spec);
        smoother.current = 0.0;
    }

    // The working set becomes b0 = 1 with every other value 0, so the first block glides from a
    // pass-through towards the first design.
    smoothers[0].current = 1.0;
    reset();
}

void Filter::reset() noexcept
{
    stateSize = juce::jlimit (1, maxOrder, coefficients.getFilterOrder());
    state.fill (0.0);
}

void Filter::snapStateToZero() noexcept
{
    for (int i = 0; i < stateSize; ++i)
        if (std::abs (state[(size_t) i]) <= stateSnapThreshold)
            state[(size_t) i] = 0.0;
}

template <int Order>
void Filter::processGliding (const double* input, double* output, int numSamples, const double* targets) noexcept
{
    // Locals for the working values, so the per-sample loop touches no component memory.
    constexpr auto slots = static_cast<size_t> (2 * Order + 1);
    // Smoothers 0 to 3 hold b0 to b3 and 4 to 6 hold a1 to a3 for any order; the locals pack them
    // as b0 to bOrder, then a1 to aOrder, the layout of targets. For Order 2, slots 0 to 2 come
    // from smoothers 0 to 2 and slots 3 and 4 from smoothers 4 and 5.
    double current[slots], target[slots], k[slots], kMin[slots];

    for (int j = 0; j <= Order; ++j)
    {
        const auto& smoother = smoothers[(size_t) j];
        current[j] = smoother.current;
        target[j] = targets[j];
        k[j] = smoother.k;
        kMin[j] = smoother.kMin;
    }

    for (int j = 0; j < Order; ++j)
    {
        const auto& smoother = smoothers[(size_t) (4 + j)];
        current[Order + 1 + j] = smoother.current;
        target[Order + 1 + j] = targets[Order + 1 + j];
        k[Order + 1 + j] = smoother.k;
        kMin[Order + 1 + j] = smoother.kMin;
    }

    double s[static_cast<size_t> (Order)];
    for (int j = 0; j < Order; ++j)
        s[j] = state[(size_t) j];

    const auto isBypassed = bypassed;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int p = 0; p < 2 * Order + 1; ++p)
        {
            // Within kMin of its target a coefficient lands on it exactly, so the glide ends
            // instead of closing in forever.
            current[p] = current[p] + (target[p] - current[p]) * k[p];

            if (std::abs (target[p] - current[p]) < kMin[p])
                current[p] = target[p];
        }

        const auto x = input[i];
        const auto* b = current;
        const auto* a = current + Order + 1;
        // Here a[j] is a(j+1): for order 1, y = b0 x + s0, then s0 = b1 x - a1 y. The state runs
        // on while bypassed.
        const auto y = b[0] * x + s[0];

        for (int j = 0; j < Order - 1; ++j)
            s[j] = s[j + 1] + b[j + 1] * x - a[j] * y;

        s[Order - 1] = b[Order] * x - a[Order - 1] * y;
        output[i] = isBypassed ? x : y;
    }

    for (int j = 0; j <= Order; ++j)
        smoothers[(size_t) j].current = current[j];

    for (int j = 0; j < Order; ++j)
        smoothers[(size_t) (4 + j)].current = current[Order + 1 + j];

    for (int j = 0; j < Order; ++j)
        state[(size_t) j] = s[j];
}

void Filter::processDirect (const double* input, double* output, int numSamples, const double* targets) noexcept
{
    const auto order = stateSize;
    const auto* b = targets;
    const auto* a = targets + order + 1;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = input[i];
        const auto y = b[0] * x + state[0];

        for (int j = 0; j < order - 1; ++j)
            state[(size_t) j] = state[(size_t) j + 1] + b[j + 1] * x - a[j] * y;

        state[(size_t) order - 1] = b[order] * x - a[order - 1] * y;
        output[i] = bypassed ? x : y;
    }
}

void Filter::processInternal (const double* input, double* output, int numSamples, const double* targets) noexcept
{
    const auto order = coefficients.getFilterOrder();

    if (order < 1)
    {
        // A zeroth-order set is a plain gain.
        for (int i = 0; i < numSamples; ++i)
            output[i] = bypassed ? input[i] : targets[0] * input[i];
        return;
    }

    // From order 2 to 3, stateSize 2 differs from 3, so the state is zeroed and sized 3 before the
    // new order runs.
    if (juce::jmin (order, maxOrder) != stateSize)
        reset();

    switch (order)
    {
        case 1: processGliding<1> (input, output, numSamples, targets); break;
        case 2: processGliding<2> (input, output, numSamples, targets); break;
        case 3: processGliding<3> (input, output, numSamples, targets); break;
        default: processDirect (input, output, numSamples, targets); break;
    }

    snapStateToZero();
}
} // namespace smacore
