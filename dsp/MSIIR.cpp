#include "dsp/MSIIR.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

MSIIR::MSIIR (FilterType filterType, int bandIndex) : type (filterType), index (bandIndex) {}

MSIIR::~MSIIR() = default;

void MSIIR::prepare (juce::dsp::ProcessSpec newSpec)
{
    spec = newSpec;

    for (auto& filter : filters)
        filter.prepare (spec);

    updateCoefficients();

    for (auto& filter : filters)
        filter.resetState();
}

bool MSIIR::designRaw (int filterType, double sampleRate, float frequencyHz, float quality, float linearGain,
                       double* raw) noexcept
{
    constexpr auto pi = juce::MathConstants<double>::pi;
    const auto fs = sampleRate;
    const auto limit = 0.476 * fs;
    auto f = static_cast<double> (frequencyHz);

    if (std::isnan (f) || f > limit)
        f = limit;

    const auto Q = static_cast<double> (quality);
    const auto G = static_cast<double> (linearGain);

    switch (filterType)
    {
        case peak:
        {
            const auto w = 2.0 * pi * juce::jmax (f, 2.0) / fs;
            const auto rootG = std::sqrt (G);
            const auto A = rootG > 0.0 ? rootG : 0.0;

            if (A <= 0.0)
            {
                // No gain at all: a0 = 0 gives the all-zero (silent) set.
                std::fill (raw, raw + 6, 0.0);
                return true;
            }

            const auto alpha = std::sin (w) / (2.0 * Q);
            const auto cosW = std::cos (w);
            raw[0] = 1.0 + alpha * A;
            raw[1] = -2.0 * cosW;
            raw[2] = 1.0 - alpha * A;
            raw[3] = 1.0 + alpha / A;
            raw[4] = -2.0 * cosW;
            raw[5] = 1.0 - alpha / A;
            return true;
        }

        case lowPass:
        case highPass:
        case bandPass:
        {
            const auto t = std::tan (pi * f / fs);
            const auto n = filterType == highPass ? t : 1.0 / t;
            const auto c1 = 1.0 / (1.0 + n / Q + n * n);
            const auto a2 = c1 * (1.0 - n / Q + n * n);

            if (filterType == lowPass)
            {
                raw[0] = c1; raw[1] = 2.0 * c1; raw[2] = c1;
                raw[4] = 2.0 * c1 * (1.0 - n * n);
            }
            else if (filterType == highPass)
            {
                raw[0] = c1; raw[1] = -2.0 * c1; raw[2] = c1;
                raw[4] = 2.0 * c1 * (n * n - 1.0);
            }
            else
            {
                raw[0] = c1 * n / Q; raw[1] = 0.0; raw[2] = -c1 * n / Q;
                raw[4] = 2.0 * c1 * (1.0 - n * n);
            }

            raw[3] = 1.0;
            raw[5] = a2;
            return true;
        }

        case lowShelf:
        case highShelf:
        {
            const auto w = 2.0 * pi * juce::jmax (f, 2.0) / fs;
            const auto rootG = std::sqrt (G);
            const auto A = rootG > 0.0 ? rootG : 0.0;
            const auto cs = std::cos (w);
            const auto beta = std::sqrt (A) * std::sin (w) / Q;

            if (filterType == lowShelf)
            {
                raw[0] = A * ((A + 1.0) - (A - 1.0) * cs + beta);
                raw[1] = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
                raw[2] = A * ((A + 1.0) - (A - 1.0) * cs - beta);
                raw[3] = (A + 1.0) + (A - 1.0) * cs + beta;
                raw[4] = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
                raw[5] = (A + 1.0) + (A - 1.0) * cs - beta;
            }
            else
            {
                raw[0] = A * ((A + 1.0) + (A - 1.0) * cs + beta);
                raw[1] = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
                raw[2] = A * ((A + 1.0) + (A - 1.0) * cs - beta);
                raw[3] = (A + 1.0) - (A - 1.0) * cs + beta;
                raw[4] = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
                raw[5] = (A + 1.0) - (A - 1.0) * cs - beta;
            }

            return true;
        }

        default:
            return false;
    }
}

void MSIIR::updateCoefficients()
{
    for (size_t section = 0; section < 2; ++section)
    {
        double raw[6];

        if (designRaw (type, spec.sampleRate, frequency[section], q[section], gain[section], raw))
            filters[section].coefficients.assignImpl<6> (raw);
    }
}

void MSIIR::processChannel (int section, double* samples, int numSamples) noexcept
{
    auto& filter = filters[(size_t) section];

    if (! filter.bypassed)
        filter.processInternal (samples, samples, numSamples, filter.coefficients.data());

    filter.snapStateToZero();
}

#if defined(__SSE2__)
namespace
{
/** Coefficient positions of a second-order section: smoother index of b0, b1, b2, a1, a2. */
constexpr int smootherOfSlot[5] { 0, 1, 2, 4, 5 };
constexpr int glideChunk = 64;

bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (double)) == 0; }

/** One coefficient position of both sections (lane 0: section 0, lane 1: section 1). */
struct Lane2
{
    __m128d current, target, k, kMin;
};
} // namespace
#endif

bool MSIIR::processStereo (double* channel0, double* channel1, int numSamples) noexcept
{
#if defined(__SSE2__)
    auto& f0 = filters[0];
    auto& f1 = filters[1];

    if (f0.bypassed || f1.bypassed || f0.coefficients.getFilterOrder() != 2 || f1.coefficients.getFilterOrder() != 2)
        return false;

    for (auto* f : { &f0, &f1 })
        if (f->stateSize != 2)
            f->resetState();

    // Which positions glide in this block, and which share their glide with another position: a
    // position whose working value already equals its target stays there, and two positions with the
    // same working value, target and rate (b1 and a1 of a peak design) glide identically.
    Lane2 slots[5];
    int owner[5];
    bool gliding[5];

    for (int p = 0; p < 5; ++p)
    {
        const auto& s0 = f0.smoothers[(size_t) smootherOfSlot[p]];
        const auto& s1 = f1.smoothers[(size_t) smootherOfSlot[p]];
        const auto t0 = f0.coefficients[p];
        const auto t1 = f1.coefficients[p];
        slots[p] = { _mm_set_pd (s1.current, s0.current), _mm_set_pd (t1, t0), _mm_set_pd (s1.k, s0.k),
                     _mm_set_pd (s1.kMin, s0.kMin) };
        gliding[p] = ! (sameBits (s0.current, t0) && sameBits (s1.current, t1));
        owner[p] = p;

        for (int other = 0; other < p && gliding[p]; ++other)
        {
            const auto& r0 = f0.smoothers[(size_t) smootherOfSlot[other]];
            const auto& r1 = f1.smoothers[(size_t) smootherOfSlot[other]];

            if (owner[other] == other && gliding[other] && sameBits (r0.current, s0.current) && sameBits (r1.current, s1.current)
                && sameBits (f0.coefficients[other], t0) && sameBits (f1.coefficients[other], t1) && sameBits (r0.k, s0.k)
                && sameBits (r1.k, s1.k) && sameBits (r0.kMin, s0.kMin) && sameBits (r1.kMin, s1.kMin))
                owner[p] = other;
        }
    }

    int chains[5];
    int numChains = 0;

    for (int p = 0; p < 5; ++p)
        if (gliding[p] && owner[p] == p)
            chains[numChains++] = p;

    alignas (16) double glide[5][glideChunk][2];
    auto state1 = _mm_set_pd (f1.state[0], f0.state[0]);
    auto state2 = _mm_set_pd (f1.state[1], f0.state[1]);
    const auto signMask = _mm_set1_pd (-0.0);

    for (int start = 0; start < numSamples; start += glideChunk)
    {
        const auto n = juce::jmin (glideChunk, numSamples - start);

        // 1. The glides of this chunk, all chains side by side.
        for (int i = 0; i < n; ++i)
        {
            for (int c = 0; c < numChains; ++c)
            {
                auto& slot = slots[chains[c]];
                auto current = _mm_add_pd (slot.current, _mm_mul_pd (_mm_sub_pd (slot.target, slot.current), slot.k));
                const auto distance = _mm_andnot_pd (signMask, _mm_sub_pd (slot.target, current));
                const auto snap = _mm_cmplt_pd (distance, slot.kMin);
                current = _mm_or_pd (_mm_and_pd (snap, slot.target), _mm_andnot_pd (snap, current));
                slot.current = current;
                _mm_store_pd (glide[chains[c]][i], current);
            }
        }

        const double* coefficient[5];

        for (int p = 0; p < 5; ++p)
        {
            if (! gliding[p])
            {
                for (int i = 0; i < n; ++i)
                    _mm_store_pd (glide[p][i], slots[p].current);
            }

            coefficient[p] = &glide[owner[p]][0][0];
        }

        // 2. The transposed direct form II over both channels with the working coefficients.
        for (int i = 0; i < n; ++i)
        {
            const auto b0 = _mm_load_pd (coefficient[0] + 2 * i);
            const auto b1 = _mm_load_pd (coefficient[1] + 2 * i);
            const auto b2 = _mm_load_pd (coefficient[2] + 2 * i);
            const auto a1 = _mm_load_pd (coefficient[3] + 2 * i);
            const auto a2 = _mm_load_pd (coefficient[4] + 2 * i);
            const auto x = _mm_set_pd (channel1[start + i], channel0[start + i]);
            const auto y = _mm_add_pd (_mm_mul_pd (b0, x), state1);
            state1 = _mm_sub_pd (_mm_add_pd (state2, _mm_mul_pd (b1, x)), _mm_mul_pd (a1, y));
            state2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
            _mm_storel_pd (channel0 + start + i, y);
            _mm_storeh_pd (channel1 + start + i, y);
        }
    }

    for (int p = 0; p < 5; ++p)
    {
        const auto& value = slots[owner[p]].current;
        f0.smoothers[(size_t) smootherOfSlot[p]].current = _mm_cvtsd_f64 (value);
        f1.smoothers[(size_t) smootherOfSlot[p]].current = _mm_cvtsd_f64 (_mm_unpackhi_pd (value, value));
    }

    f0.state[0] = _mm_cvtsd_f64 (state1);
    f1.state[0] = _mm_cvtsd_f64 (_mm_unpackhi_pd (state1, state1));
    f0.state[1] = _mm_cvtsd_f64 (state2);
    f1.state[1] = _mm_cvtsd_f64 (_mm_unpackhi_pd (state2, state2));
    f0.snapStateToZero();
    f1.snapStateToZero();
    return true;
#else
    juce::ignoreUnused (channel0, channel1, numSamples);
    return false;
#endif
}

void MSIIR::process (juce::AudioBuffer<double>& buffer) noexcept
{
    if (bypassed || buffer.getNumChannels() == 0)
        return;

    if (buffer.getNumChannels() >= 2
        && processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples()))
        return;

    const auto numChannels = juce::jmin (2, buffer.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
        processChannel (channel, buffer.getWritePointer (channel), buffer.getNumSamples()); // marks not clear
}

void MSIIR::process (juce::dsp::AudioBlock<double>& block) noexcept
{
    if (bypassed || block.getNumChannels() == 0)
        return;

    if (block.getNumChannels() >= 2
        && processStereo (block.getChannelPointer (0), block.getChannelPointer (1), (int) block.getNumSamples()))
        return;

    const auto numChannels = juce::jmin ((size_t) 2, block.getNumChannels());

    for (size_t channel = 0; channel < numChannels; ++channel)
        processChannel ((int) channel, block.getChannelPointer (channel), (int) block.getNumSamples());
}
