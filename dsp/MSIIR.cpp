/*
 * Implements the two-section filter. prepare stores the spec, prepares both sections, designs them
 * and clears their states. updateCoefficients runs designRaw once per section with that section's
 * own frequency, q and gain, and hands the six raw values to the section's smacore::Filter where
 * the design succeeds. process first tries the joint stereo pass through BandCascade and otherwise
 * filters channel 0 with section 0 and channel 1 with section 1, one after the other.
 */
#include "dsp/MSIIR.h"

#include "dsp/BandCascade.h"

#include <algorithm>
#include <cmath>

MSIIR::MSIIR (FilterType filterType, int bandIndex) : type (filterType), index (bandIndex) {}

MSIIR::~MSIIR() = default;

void MSIIR::prepare (juce::dsp::ProcessSpec newSpec)
{
    spec = newSpec;

    for (auto& filter : filters)
        filter.prepare (spec);

    // Designs at the new rate before the states are cleared, so the first block after prepare runs
    // a design for this spec.
    updateCoefficients();
    reset();
}

void MSIIR::reset() noexcept
{
    for (auto& filter : filters)
        filter.reset();
}

bool MSIIR::designRaw (int filterType, double sampleRate, float frequencyHz, float quality, float linearGain,
                       double* raw) noexcept
{
    constexpr auto pi = juce::MathConstants<double>::pi;
    const auto fs = sampleRate;
    // A NaN frequency or one above 0.476 fs is designed at that limit: at 44100 Hz the limit is
    // 20991.6 Hz, so a 22000 Hz request becomes 20991.6 Hz.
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
            // Peak and shelf designs floor the frequency at 2 Hz; the pass and band types below
            // take f as it is.
            const auto w = 2.0 * pi * juce::jmax (f, 2.0) / fs;
            const auto rootG = std::sqrt (G);
            // A negative or NaN gain makes the root NaN, which fails the comparison and gives A =
            // 0, so such gains land in the silent set just like a gain of 0.
            const auto A = rootG > 0.0 ? rootG : 0.0;

            if (A <= 0.0)
            {
                // No gain at all: a0 = 0 gives the all-zero (silent) set.
                std::fill (raw, raw + 6, 0.0);
                return true;
            }

            const auto alpha = std::sin (w) / (2.0 * Q);
            const auto cosW = std::cos (w);
            // The numerator carries alpha * A and the denominator alpha / A, so the response at
            // the centre frequency is A * A = G: a gain of 4 gives A = 2 and a fourfold peak.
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
            // n is tan (pi f / fs) for the high-pass and its inverse otherwise; c1 divides through
            // by a0, which is why raw[3] is stored as 1. At f = fs / 4 and Q = 0.707: t = n = 1,
            // c1 is about 0.293, a1 = 0 and a2 is about 0.172.
            const auto t = std::tan (pi * f / fs);
            const auto n = filterType == highPass ? t : 1.0 / t;
            const auto c1 = 1.0 / (1.0 + n / Q + n * n);
            const auto a2 = c1 * (1.0 - n / Q + n * n);

            if (filterType == lowPass)
            {
                raw[0] = c1;
                raw[1] = 2.0 * c1;
                raw[2] = c1;
                raw[4] = 2.0 * c1 * (1.0 - n * n);
            }
            else if (filterType == highPass)
            {
                raw[0] = c1;
                raw[1] = -2.0 * c1;
                raw[2] = c1;
                raw[4] = 2.0 * c1 * (n * n - 1.0);
            }
            else
            {
                // b1 = 0 and b0 = -b2 put the band-pass zeros at DC and at Nyquist.
                raw[0] = c1 * n / Q;
                raw[1] = 0.0;
                raw[2] = -c1 * n / Q;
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
                // At DC the low shelf's numerator and denominator sums come to 4 A^2 (1 - cos w)
                // and 4 (1 - cos w), a gain of G; the high shelf reaches G at Nyquist.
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
            // Unknown types design nothing, and updateCoefficients then leaves that section's
            // coefficients as they were.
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

    // The state is snapped after every pass, including passes where a bypassed section leaves the
    // samples unchanged.
    if (! filter.bypassed)
        filter.processInternal (samples, samples, numSamples, filter.coefficients.data());

    filter.snapStateToZero();
}

bool MSIIR::processStereo (double* channel0, double* channel1, int numSamples) noexcept
{
    alignas (16) double scratch[BandCascade::scratchPerFilter];
    // BandCascade takes a list of filters and one shared scratch area; here the list holds only
    // this filter.
    MSIIR* self[] { this };
    return BandCascade::processStereo (self, 1, channel0, channel1, numSamples, scratch, BandCascade::scratchPerFilter);
}

void MSIIR::process (juce::AudioBuffer<double>& buffer) noexcept
{
    if (bypassed || buffer.getNumChannels() == 0)
        return;

    // When the joint pass declines, both channels go through the per-channel path instead.
    if (buffer.getNumChannels() >= 2
        && processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples()))
        return;

    // A mono input uses section 0 only; channels from index 2 upward are never touched.
    const auto numChannels = juce::jmin (2, buffer.getNumChannels());

    for (int channel = 0; channel < numChannels; ++channel)
        processChannel (channel, buffer.getWritePointer (channel), buffer.getNumSamples()); // marks not clear
}

// Same route as the buffer overload, with the block's size_t counts and indices cast to int.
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
