/*
 * Builds two SVG line plots of the drive engines' saturation, one series per engine. Each series
 * runs a sine through an R_515 set to that engine's full amount. transferCurves plots output
 * against input over one cycle. harmonics takes an FFT of the output and plots each harmonic's
 * level relative to the fundamental.
 */
#include "tools/guide/DrivePlots.h"

#include "dsp/R515.h"
#include "dsp/Stk.h"
#include "dsp/SubProcessor.h"
#include "processor/Globals.h"
#include "tools/guide/GuideFacts.h"
#include "tools/guide/LinePlot.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fftOrder = 14;
constexpr int fftSize = 1 << fftOrder;
// 341 × 48000 / 16384 = 999.0234375 Hz. Because the sine sits exactly on a bin, its harmonics land
// on bins 682, 1023 and so on without leakage, even with no window. The ninth harmonic, at bin
// 3069, stays well below the Nyquist bin of 8192.
constexpr int fundamentalBin = 341; // about 999 Hz at 48 kHz: every harmonic falls on a bin
constexpr int numHarmonics = 9;

/** The amount each engine reaches with its fader and Drive fully up (Drive Multi at 0). */
std::array<float, Globals::numDrives> fullAmounts()
{
    std::array<float, Globals::numDrives> faders {};
    faders.fill (100.0f);
    return SubProcessor::computeDriveVolumes (100.0f, 0.0f, faders);
}

/** A sine of that amplitude and frequency through one engine's saturator, after its mix ramp and DC
    filter have settled; the last `count` samples of input and output. */
void run (float amount, double amplitude, double frequency, int count, std::vector<double>& in, std::vector<double>& out)
{
    // A new context and saturator are made for every call, so no engine's state carries into the
    // next engine's run.
    stk::Stk context;
    context.setSampleRate (sampleRate);
    R_515 saturator (context);
    saturator.prepare (sampleRate);
    saturator.setStageType (R_515::clipCascade);
    saturator.setVolume (amount);
    saturator.rest();

    // The first second of output is discarded, and only the last count samples are recorded.
    const auto settle = (int) sampleRate; // one second
    in.assign ((size_t) count, 0.0);
    out.assign ((size_t) count, 0.0);

    for (int n = 0; n < settle + count; ++n)
    {
        const auto x = amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * n / sampleRate);
        auto y = x;
        saturator.renderSample (y, 0);

        if (n >= settle)
        {
            in[(size_t) (n - settle)] = x;
            out[(size_t) (n - settle)] = y;
        }
    }
}

juce::String engineLabel (int k, float amount)
{
    return "Drive " + juce::String (k + 1) + " (amount " + GuideFacts::number (amount, 2) + ")";
}
} // namespace

juce::String DrivePlots::transferCurves()
{
    LinePlot plot;
    plot.xLabel = "input (full scale = 1)";
    plot.yLabel = "output";
    plot.xRange = { -1.0, 1.0 };
    plot.yRange = { -1.0, 1.0 };
    plot.xTicks = { -1.0, -0.5, 0.0, 0.5, 1.0 };
    plot.yTicks = { -1.0, -0.5, 0.0, 0.5, 1.0 };

    const auto amounts = fullAmounts();
    // 48000 is a whole multiple of 48, so the recorded samples start at phase zero. Taking 49
    // samples then returns to the starting point and closes the curve.
    const auto period = 48; // 1 kHz at 48 kHz

    for (int k = 0; k < Globals::numDrives; ++k)
    {
        std::vector<double> in, out;
        run (amounts[(size_t) k], 1.0, sampleRate / period, period + 1, in, out);

        LinePlot::Series s;
        s.label = engineLabel (k, amounts[(size_t) k]);
        for (size_t n = 0; n < in.size(); ++n)
            s.points.push_back ({ in[n], out[n] });
        plot.series.push_back (s);
    }

    return plot.svg();
}

juce::String DrivePlots::harmonics()
{
    LinePlot plot;
    plot.xLabel = "harmonic (1 = the sine itself)";
    plot.yLabel = "level against the sine (dB)";
    plot.xRange = { 1.0, (double) numHarmonics };
    plot.yRange = { -100.0, 0.0 };
    for (int h = 1; h <= numHarmonics; ++h)
        plot.xTicks.push_back (h);
    plot.yTicks = { -100, -80, -60, -40, -20, 0 };

    const auto amounts = fullAmounts();
    const auto frequency = fundamentalBin * sampleRate / fftSize;
    juce::dsp::FFT fft (fftOrder);

    for (int k = 0; k < Globals::numDrives; ++k)
    {
        std::vector<double> in, out;
        run (amounts[(size_t) k], 1.0, frequency, fftSize, in, out);

        // JUCE's frequency-only transform needs a buffer twice the FFT size. The transform returns
        // magnitudes in the first half.
        std::vector<float> data ((size_t) (2 * fftSize), 0.0f);
        for (int n = 0; n < fftSize; ++n)
            data[(size_t) n] = (float) out[(size_t) n];
        fft.performFrequencyOnlyForwardTransform (data.data());

        LinePlot::Series s;
        s.label = engineLabel (k, amounts[(size_t) k]);
        // Both levels are floored at 1e-12 so the logarithm stays finite. The result is clamped at
        // −100 dB to match the plot's range, and the first harmonic is always 0 dB.
        const auto fundamental = std::max (1.0e-12f, data[(size_t) fundamentalBin]);
        for (int h = 1; h <= numHarmonics; ++h)
        {
            const auto level = std::max (1.0e-12f, data[(size_t) (h * fundamentalBin)]);
            s.points.push_back ({ (double) h, juce::jmax (-100.0, 20.0 * std::log10 (level / fundamental)) });
        }
        plot.series.push_back (s);
    }

    return plot.svg();
}
