#include "dsp/HalfBandOversampler.h"

#include "dsp/CpuFeatures.h"

#include <emmintrin.h>
#include <type_traits>

namespace
{
// JUCE's first (and here only) stage at maximum quality: transition widths and stop-band levels as
// its constructor computes them, in float, then widened.
constexpr float transitionWidthUp = 0.10f * 0.5f;
constexpr float transitionWidthDown = 0.12f * 0.5f;
constexpr float stopbandUp = -90.0f;
constexpr float stopbandDown = -75.0f;

constexpr int maxStages = 32;

/** The first allpass coefficient of every direct-path section, then of every delayed-path section
    after the first (a plain delay), as JUCE's stage collects them. */
std::vector<double> designStages (float transitionWidth, float stopband)
{
    auto structure = juce::dsp::FilterDesign<double>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
        static_cast<double> (transitionWidth), static_cast<double> (stopband));
    std::vector<double> result;

    for (int i = 0; i < structure.directPath.size(); ++i)
        result.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        result.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    jassert (result.size() <= (size_t) maxStages);
    return result;
}

/** JUCE's snap of a state value after each block: anything not clearly beyond +-1e-8 (NaN included)
    becomes 0. Both lanes without branches: |x| > 1e-8 is false for exactly those values, NaN included,
    and the mask keeps the others as they are. The kernels snap their states as they store them. */
inline __m128d snapToZero (__m128d x) noexcept
{
    const auto threshold = _mm_set1_pd (static_cast<double> (1.0e-8f));
    const auto magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), x);
    return _mm_and_pd (x, _mm_cmpgt_pd (magnitude, threshold));
}

/** One allpass section on both lanes: output = alpha * input + state; state = input - alpha * output. */
inline __m128d allpass (__m128d input, __m128d alpha, __m128d& state) noexcept
{
    const auto output = _mm_add_pd (_mm_mul_pd (alpha, input), state);
    state = _mm_sub_pd (input, _mm_mul_pd (alpha, output));
    return output;
}

/** Interpolates two channels (lane 0: in0 into out0, lane 1: in1 into out1). With Fixed > 0 the
    number of sections is known here and the section loops are unrolled, so the states live in
    registers (left as loops, GCC kept them in a stack array and every sample waited on a store and a
    reload per section). */
template <int Fixed>
void upPair (const double* coefficients, int runtimeStages, double* state0, double* state1, const double* in0,
             const double* in1, double* out0, double* out1, size_t numSamples) noexcept
{
    const int numStages = Fixed > 0 ? Fixed : runtimeStages;
    const int directStages = numStages - numStages / 2;
    constexpr auto slots = static_cast<size_t> (Fixed > 0 ? Fixed : maxStages);
    __m128d alpha[slots], state[slots];

#pragma GCC unroll 32
    for (int n = 0; n < numStages; ++n)
    {
        alpha[n] = _mm_set1_pd (coefficients[n]);
        state[n] = _mm_set_pd (state1[n], state0[n]);
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto x = _mm_set_pd (in1[i], in0[i]);
        auto input = x;

#pragma GCC unroll 32
        for (int n = 0; n < directStages; ++n)
            input = allpass (input, alpha[n], state[n]);

        _mm_storel_pd (out0 + (i << 1), input);
        _mm_storeh_pd (out1 + (i << 1), input);
        input = x;

#pragma GCC unroll 32
        for (int n = directStages; n < numStages; ++n)
            input = allpass (input, alpha[n], state[n]);

        _mm_storel_pd (out0 + (i << 1) + 1, input);
        _mm_storeh_pd (out1 + (i << 1) + 1, input);
    }

#pragma GCC unroll 32
    for (int n = 0; n < numStages; ++n)
    {
        const auto snapped = snapToZero (state[n]);
        _mm_storel_pd (state0 + n, snapped);
        _mm_storeh_pd (state1 + n, snapped);
    }
}

/** Decimates two channels (lane 0: in0 into out0, lane 1: in1 into out1). */
template <int Fixed>
void downPair (const double* coefficients, int runtimeStages, double* state0, double* state1, double& delay0,
               double& delay1, const double* in0, const double* in1, double* out0, double* out1,
               size_t numSamples) noexcept
{
    const int numStages = Fixed > 0 ? Fixed : runtimeStages;
    const int directStages = numStages - numStages / 2;
    constexpr auto slots = static_cast<size_t> (Fixed > 0 ? Fixed : maxStages);
    __m128d alpha[slots], state[slots];

#pragma GCC unroll 32
    for (int n = 0; n < numStages; ++n)
    {
        alpha[n] = _mm_set1_pd (coefficients[n]);
        state[n] = _mm_set_pd (state1[n], state0[n]);
    }

    auto delay = _mm_set_pd (delay1, delay0);
    const auto half = _mm_set1_pd (0.5);

    for (size_t i = 0; i < numSamples; ++i)
    {
        auto input = _mm_set_pd (in1[i << 1], in0[i << 1]);

#pragma GCC unroll 32
        for (int n = 0; n < directStages; ++n)
            input = allpass (input, alpha[n], state[n]);

        const auto directOut = input;
        input = _mm_set_pd (in1[(i << 1) + 1], in0[(i << 1) + 1]);

#pragma GCC unroll 32
        for (int n = directStages; n < numStages; ++n)
            input = allpass (input, alpha[n], state[n]);

        const auto output = _mm_mul_pd (_mm_add_pd (delay, directOut), half);
        _mm_storel_pd (out0 + i, output);
        _mm_storeh_pd (out1 + i, output);
        delay = input;
    }

#pragma GCC unroll 32
    for (int n = 0; n < numStages; ++n)
    {
        const auto snapped = snapToZero (state[n]);
        _mm_storel_pd (state0 + n, snapped);
        _mm_storeh_pd (state1 + n, snapped);
    }

    _mm_storel_pd (&delay0, delay);
    _mm_storeh_pd (&delay1, delay);
}

#if SKYLOOP_X86_VECTORS
// Both paths of both channels in one AVX vector: lanes 0 and 1 run a direct-path section (left,
// right), lanes 2 and 3 the delayed-path section beside it, which works on the same input in the
// interpolator and on the next input in the decimator. Direct section j pairs with delayed section
// directStages + j; with an odd number of sections the direct path's last one runs alone on the low
// half afterwards. Each lane repeats upPair's and downPair's operations in their order, so every
// sample and state is the same, in about half the vector operations.

/** The sections' coefficients and the channels' states in the paired lanes (see above). */
template <int numStages>
__attribute__ ((target ("avx"), always_inline)) inline void loadPaired (const double* coefficients, const double* state0,
                                                                        const double* state1, __m256d* alpha,
                                                                        __m256d* state, __m128d& lastAlpha,
                                                                        __m128d& lastState) noexcept
{
    constexpr int paired = numStages / 2, direct = numStages - paired;

 #pragma GCC unroll 16
    for (int j = 0; j < paired; ++j)
    {
        alpha[j] = _mm256_setr_pd (coefficients[j], coefficients[j], coefficients[direct + j], coefficients[direct + j]);
        state[j] = _mm256_setr_pd (state0[j], state1[j], state0[direct + j], state1[direct + j]);
    }

    lastAlpha = _mm_set1_pd (direct > paired ? coefficients[paired] : 0.0);
    lastState = direct > paired ? _mm_set_pd (state1[paired], state0[paired]) : _mm_setzero_pd();
}

/** The states back into the channels' arrays, snapped as upPair and downPair snap them. */
template <int numStages>
__attribute__ ((target ("avx"), always_inline)) inline void storePaired (const __m256d* state, __m128d lastState,
                                                                         double* state0, double* state1) noexcept
{
    constexpr int paired = numStages / 2, direct = numStages - paired;
    auto put = [state0, state1] (int n, __m128d value) {
        const auto snapped = snapToZero (value);
        _mm_storel_pd (state0 + n, snapped);
        _mm_storeh_pd (state1 + n, snapped);
    };

 #pragma GCC unroll 16
    for (int j = 0; j < paired; ++j)
    {
        put (j, _mm256_castpd256_pd128 (state[j]));
        put (direct + j, _mm256_extractf128_pd (state[j], 1));
    }

    if (direct > paired)
        put (paired, lastState);
}

/** One allpass section on four lanes: the operations of allpass. */
__attribute__ ((target ("avx"), always_inline)) inline __m256d allpass4 (__m256d input, __m256d alpha, __m256d& state) noexcept
{
    const auto output = _mm256_add_pd (_mm256_mul_pd (alpha, input), state);
    state = _mm256_sub_pd (input, _mm256_mul_pd (alpha, output));
    return output;
}

/** upPair with both paths in one vector, for a number of sections known here (the section loops
    unrolled, so the states stay in registers). */
template <int numStages>
__attribute__ ((target ("avx"))) void upPairAvx (const double* coefficients, int, double* state0, double* state1,
                                                 const double* in0, const double* in1, double* out0, double* out1,
                                                 size_t numSamples) noexcept
{
    constexpr int paired = numStages / 2, direct = numStages - paired;
    constexpr auto slots = static_cast<size_t> (paired);
    __m256d alpha[slots], state[slots];
    __m128d lastAlpha, lastState;
    loadPaired<numStages> (coefficients, state0, state1, alpha, state, lastAlpha, lastState);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto x = _mm_set_pd (in1[i], in0[i]);
        auto both = _mm256_insertf128_pd (_mm256_castpd128_pd256 (x), x, 1);

 #pragma GCC unroll 16
        for (int j = 0; j < paired; ++j)
            both = allpass4 (both, alpha[j], state[j]);

        auto directOut = _mm256_castpd256_pd128 (both);

        if constexpr (direct > paired)
            directOut = allpass (directOut, lastAlpha, lastState);

        const auto delayedOut = _mm256_extractf128_pd (both, 1);
        _mm_storel_pd (out0 + (i << 1), directOut);
        _mm_storeh_pd (out1 + (i << 1), directOut);
        _mm_storel_pd (out0 + (i << 1) + 1, delayedOut);
        _mm_storeh_pd (out1 + (i << 1) + 1, delayedOut);
    }

    storePaired<numStages> (state, lastState, state0, state1);
}

/** downPair with both paths in one vector, for a number of sections known here. */
template <int numStages>
__attribute__ ((target ("avx"))) void downPairAvx (const double* coefficients, int, double* state0, double* state1,
                                                   double& delay0, double& delay1, const double* in0,
                                                   const double* in1, double* out0, double* out1,
                                                   size_t numSamples) noexcept
{
    constexpr int paired = numStages / 2, direct = numStages - paired;
    constexpr auto slots = static_cast<size_t> (paired);
    __m256d alpha[slots], state[slots];
    __m128d lastAlpha, lastState;
    loadPaired<numStages> (coefficients, state0, state1, alpha, state, lastAlpha, lastState);
    auto delay = _mm_set_pd (delay1, delay0);
    const auto half = _mm_set1_pd (0.5);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Each channel's inputs 2i (the direct path's) and 2i + 1 (the delayed path's).
        const auto left = _mm_loadu_pd (in0 + (i << 1));
        const auto right = _mm_loadu_pd (in1 + (i << 1));
        auto both = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_unpacklo_pd (left, right)),
                                          _mm_unpackhi_pd (left, right), 1);

 #pragma GCC unroll 16
        for (int j = 0; j < paired; ++j)
            both = allpass4 (both, alpha[j], state[j]);

        auto directOut = _mm256_castpd256_pd128 (both);

        if constexpr (direct > paired)
            directOut = allpass (directOut, lastAlpha, lastState);

        const auto output = _mm_mul_pd (_mm_add_pd (delay, directOut), half);
        _mm_storel_pd (out0 + i, output);
        _mm_storeh_pd (out1 + i, output);
        delay = _mm256_extractf128_pd (both, 1);
    }

    storePaired<numStages> (state, lastState, state0, state1);
    _mm_storel_pd (&delay0, delay);
    _mm_storeh_pd (&delay1, delay);
}
#endif

using UpFunction = decltype (&upPair<0>);
using DownFunction = decltype (&downPair<0>);

/** The variant for the number of sections (this stage's designs have a handful); any other count
    runs on the general one. pick receives the count as a type and returns its variant. */
template <typename Pick>
auto variantFor (int numStages, Pick pick) noexcept
{
    switch (numStages)
    {
        case 4: return pick (std::integral_constant<int, 4>());
        case 5: return pick (std::integral_constant<int, 5>());
        case 6: return pick (std::integral_constant<int, 6>());
        case 7: return pick (std::integral_constant<int, 7>());
        case 8: return pick (std::integral_constant<int, 8>());
        case 9: return pick (std::integral_constant<int, 9>());
        case 10: return pick (std::integral_constant<int, 10>());
        default: return pick (std::integral_constant<int, 0>());
    }
}

UpFunction upFor (int numStages, bool avx) noexcept
{
#if SKYLOOP_X86_VECTORS
    // The paired form needs the number of sections at compile time; another count runs the general
    // form.
    if (avx)
        return variantFor (numStages, [] (auto stages) -> UpFunction {
            constexpr int count = decltype (stages)::value;

            if constexpr (count > 0)
                return upPairAvx<count>;
            else
                return upPair<0>;
        });
#endif

    static_cast<void> (avx);
    return variantFor (numStages, [] (auto stages) -> UpFunction { return upPair<decltype (stages)::value>; });
}

DownFunction downFor (int numStages, bool avx) noexcept
{
#if SKYLOOP_X86_VECTORS
    if (avx)
        return variantFor (numStages, [] (auto stages) -> DownFunction {
            constexpr int count = decltype (stages)::value;

            if constexpr (count > 0)
                return downPairAvx<count>;
            else
                return downPair<0>;
        });
#endif

    static_cast<void> (avx);
    return variantFor (numStages, [] (auto stages) -> DownFunction { return downPair<decltype (stages)::value>; });
}
} // namespace

HalfBandOversampler::HalfBandOversampler (size_t channels, Form form)
    : numChannels (juce::jmax (1, (int) channels)),
      useAvx (form == Form::automatic && CpuFeatures::hasAvx()),
      coefficientsUp (designStages (transitionWidthUp, stopbandUp)),
      coefficientsDown (designStages (transitionWidthDown, stopbandDown))
{
    // The latency figure is JUCE's own: its stage measures it from the combined transfer function.
    latency = juce::dsp::Oversampling<double> ((size_t) numChannels, 1,
                                               juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false)
                  .getLatencyInSamples();

    // One slot more than the channels: the second lane of a last odd channel works there.
    stateUp.assign (coefficientsUp.size() * (size_t) (numChannels + 1), 0.0);
    stateDown.assign (coefficientsDown.size() * (size_t) (numChannels + 1), 0.0);
    delayDown.assign ((size_t) numChannels + 1, 0.0);
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    buffer.setSize (numChannels + 1, (int) (maximumNumberOfSamplesBeforeOversampling * 2), false, false, true);
    ready = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    if (! ready)
        return;

    buffer.clear();
    std::fill (stateUp.begin(), stateUp.end(), 0.0);
    std::fill (stateDown.begin(), stateDown.end(), 0.0);
    std::fill (delayDown.begin(), delayDown.end(), 0.0);
}

int HalfBandOversampler::spareLane (std::vector<double>& states, int stages, int channel) noexcept
{
    const auto spare = numChannels;
    std::copy_n (states.data() + channel * stages, stages, states.data() + spare * stages);
    return spare;
}

juce::dsp::AudioBlock<double> HalfBandOversampler::processSamplesUp (
    const juce::dsp::AudioBlock<const double>& inputBlock) noexcept
{
    if (! ready)
        return {};

    const auto channels = (int) juce::jmin (inputBlock.getNumChannels(), (size_t) numChannels);
    const auto numSamples = inputBlock.getNumSamples();
    jassert (numSamples * 2 <= (size_t) buffer.getNumSamples());
    const auto stages = (int) coefficientsUp.size();
    const auto up = upFor (stages, useAvx);

    // Channels in pairs. A last odd channel runs in both lanes, the second on a copy of its state in
    // the spare slot: lanes that shared a state, a delay or an output would each read what the other
    // had already written, wherever the compiler reloads them.
    for (int c = 0; c < channels; c += 2)
    {
        const auto d = c + 1 < channels ? c + 1 : spareLane (stateUp, stages, c);
        up (coefficientsUp.data(), stages, stateUp.data() + c * stages, stateUp.data() + d * stages,
            inputBlock.getChannelPointer ((size_t) c), inputBlock.getChannelPointer ((size_t) (d < channels ? d : c)),
            buffer.getWritePointer (c), buffer.getWritePointer (d), numSamples);
    }

    return juce::dsp::AudioBlock<double> (buffer.getArrayOfWritePointers(), (size_t) numChannels, numSamples * 2);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept
{
    if (! ready)
        return;

    const auto channels = (int) juce::jmin (outputBlock.getNumChannels(), (size_t) numChannels);
    const auto numSamples = outputBlock.getNumSamples();
    jassert (numSamples * 2 <= (size_t) buffer.getNumSamples());
    const auto stages = (int) coefficientsDown.size();
    const auto down = downFor (stages, useAvx);

    for (int c = 0; c < channels; c += 2)
    {
        auto d = c + 1;

        if (d >= channels)
        {
            d = spareLane (stateDown, stages, c);
            delayDown[(size_t) d] = delayDown[(size_t) c];
        }

        down (coefficientsDown.data(), stages, stateDown.data() + c * stages, stateDown.data() + d * stages,
              delayDown[(size_t) c], delayDown[(size_t) d], buffer.getReadPointer (c), buffer.getReadPointer (d < channels ? d : c),
              outputBlock.getChannelPointer ((size_t) c),
              d < channels ? outputBlock.getChannelPointer ((size_t) d) : buffer.getWritePointer (d), numSamples);
    }
}
