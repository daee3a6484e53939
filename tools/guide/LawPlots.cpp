#include "tools/guide/LawPlots.h"

#include "dsp/SubProcessor.h"
#include "processor/BandGainLaw.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"
#include "tools/guide/GuideFacts.h"
#include "tools/guide/LinePlot.h"

#include <cmath>

namespace
{
/** The band gain faders' marks, low to high, as a plot's ticks. */
std::vector<double> bandGainTicks()
{
    return { std::rbegin (BandGainLaw::markDb), std::rend (BandGainLaw::markDb) };
}

/** Every gain the band gain faders can stand on, low to high, one step of the law apart. */
std::vector<float> bandGainSteps()
{
    const auto stepsPerDb = (int) std::lround (1.0f / BandGainLaw::stepDb);
    std::vector<float> steps;

    for (auto step = (int) std::lround (BandGainLaw::minDb * (float) stepsPerDb); step <= (int) std::lround (BandGainLaw::maxDb * (float) stepsPerDb); ++step)
        steps.push_back ((float) step / (float) stepsPerDb);

    return steps;
}
} // namespace

juce::String LawPlots::eqMulti()
{
    LinePlot plot;
    plot.xLabel = "band gain as set (dB)";
    plot.yLabel = "band gain heard (dB)";
    plot.xRange = { BandGainLaw::minDb, BandGainLaw::maxDb };
    plot.yRange = { BandGainLaw::minDb - 4.0, BandGainLaw::maxDb + 4.0 };
    plot.xTicks = bandGainTicks();
    plot.yTicks = bandGainTicks();

    // The Eq Multi parameter's own range, evenly spaced.
    PluginProcessor processor;
    const auto& range = processor.apvts.getParameterRange (Globals::pEqMultiSldr);
    const auto low = range.start, high = range.end;
    for (int i = eqMultiCurves - 1; i >= 0; --i)
    {
        const auto multi = low + (high - low) * (float) i / (float) (eqMultiCurves - 1);
        LinePlot::Series s;
        s.label = "Eq Multi " + juce::String (multi > 0 ? "+" : "") + GuideFacts::number (multi) + " %";

        // Step as the fader does; the jump at 0 dB shows as a vertical line.
        for (const auto db : bandGainSteps())
            s.points.push_back ({ db, 20.0 * std::log10 (SubProcessor::bandLinearGain (db, multi, true, true)) });
        plot.series.push_back (s);
    }

    return plot.svg();
}

juce::String LawPlots::qAgainstGain()
{
    PluginProcessor processor;

    LinePlot plot;
    plot.xLabel = "band gain (dB)";
    plot.yLabel = "Q";
    plot.xRange = { BandGainLaw::minDb, BandGainLaw::maxDb };
    plot.yRange = { 0.0, 1.4 };
    plot.xTicks = bandGainTicks();
    plot.yTicks = { 0.2, 0.4, 0.6, 0.8, 1.0, 1.2 };

    for (const auto band : { 0, 6, 8, 9 })
    {
        const auto defaultOf = [&] (const juce::String& id) {
            auto* p = processor.apvts.getParameter (id);
            return p->convertFrom0to1 (p->getDefaultValue());
        };
        const auto minQ = defaultOf (Globals::pMinQArray[band]);
        const auto maxQ = defaultOf (Globals::pMaxQArray[band]);

        LinePlot::Series s;
        s.label = "band " + juce::String (band + 1) + " (Min Q " + GuideFacts::number (minQ) + ", Max Q "
                  + GuideFacts::number (maxQ) + ")";
        for (const auto db : bandGainSteps())
            s.points.push_back ({ db, SubProcessor::bandQ (db, minQ, maxQ) });
        plot.series.push_back (s);
    }

    return plot.svg();
}

double LawPlots::octaves (double q)
{
    // The standard relation between a peaking filter's Q and its bandwidth N in octaves:
    // 1/Q = 2 sinh (ln 2 / 2 * N).
    return 2.0 / std::log (2.0) * std::asinh (1.0 / (2.0 * q));
}

juce::String LawPlots::qOctaveRows()
{
    PluginProcessor processor;
    const auto& range = processor.apvts.getParameterRange (Globals::pMinQArray[0]);
    juce::String rows;

    for (const auto q : { (double) range.start, 0.2, 0.3, 0.5, (double) SubProcessor::plainQ, 1.0, 1.5, (double) range.end })
        rows << "<tr><td>" << GuideFacts::number (q, 3) << "</td><td>" << GuideFacts::number (octaves (q), 1)
             << "</td></tr>\n";

    return rows;
}
