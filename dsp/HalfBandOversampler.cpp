#include "dsp/HalfBandOversampler.h"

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

UpFunction upFor (int numStages) noexcept
{
    return variantFor (numStages, [] (auto stages) -> UpFunction { return upPair<decltype (stages)::value>; });
}

DownFunction downFor (int numStages) noexcept
{
    return variantFor (numStages, [] (auto stages) -> DownFunction { return downPair<decltype (stages)::value>; });
}
} // namespace

HalfBandOversampler::HalfBandOversampler (size_t channels)
    : numChannels (juce::jmax (1, (int) channels)),
      coefficientsUp (designStages (transitionWidthUp, stopbandUp)),
      coefficientsDown (designStages (transitionWidthDown, stopbandDown))
{
    // The latency figure is JUCE's own: its stage measures it from the combined transfer function.
    latency = juce::dsp::Oversampling<double> ((size_t) numChannels, 1,
                                               juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false)
                  .getLatencyInSamples();

    stateUp.assign (coefficientsUp.size() * (size_t) numChannels, 0.0);
    stateDown.assign (coefficientsDown.size() * (size_t) numChannels, 0.0);
    delayDown.assign ((size_t) numChannels, 0.0);
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    buffer.setSize (numChannels, (int) (maximumNumberOfSamplesBeforeOversampling * 2), false, false, true);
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

juce::dsp::AudioBlock<double> HalfBandOversampler::processSamplesUp (
    const juce::dsp::AudioBlock<const double>& inputBlock) noexcept
{
    if (! ready)
        return {};

    const auto channels = (int) juce::jmin (inputBlock.getNumChannels(), (size_t) numChannels);
    const auto numSamples = inputBlock.getNumSamples();
    jassert (numSamples * 2 <= (size_t) buffer.getNumSamples());
    const auto stages = (int) coefficientsUp.size();
    const auto up = upFor (stages);

    // Channels in pairs; a last odd channel runs in both lanes (the same values twice).
    for (int c = 0; c < channels; c += 2)
    {
        const auto d = c + 1 < channels ? c + 1 : c;
        up (coefficientsUp.data(), stages, stateUp.data() + c * stages, stateUp.data() + d * stages,
            inputBlock.getChannelPointer ((size_t) c), inputBlock.getChannelPointer ((size_t) d),
            buffer.getWritePointer (c), buffer.getWritePointer (d), numSamples);
    }

    return juce::dsp::AudioBlock<double> (buffer).getSubBlock (0, numSamples * 2);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& outputBlock) noexcept
{
    if (! ready)
        return;

    const auto channels = (int) juce::jmin (outputBlock.getNumChannels(), (size_t) numChannels);
    const auto numSamples = outputBlock.getNumSamples();
    jassert (numSamples * 2 <= (size_t) buffer.getNumSamples());
    const auto stages = (int) coefficientsDown.size();
    const auto down = downFor (stages);

    for (int c = 0; c < channels; c += 2)
    {
        const auto d = c + 1 < channels ? c + 1 : c;
        down (coefficientsDown.data(), stages, stateDown.data() + c * stages, stateDown.data() + d * stages,
              delayDown[(size_t) c], delayDown[(size_t) d], buffer.getReadPointer (c), buffer.getReadPointer (d),
              outputBlock.getChannelPointer ((size_t) c), outputBlock.getChannelPointer ((size_t) d), numSamples);
    }
}
