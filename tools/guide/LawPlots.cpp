#include "tools/guide/LawPlots.h"

#include "dsp/SubProcessor.h"
#include "processor/BandGainLaw.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"
#include "tools/guide/GuideFacts.h"
#include "tools/guide/LinePlot.h"

#include <cmath>

juce::String LawPlots::eqMulti()
{
    LinePlot plot;
    plot.xLabel = "band gain as set (dB)";
    plot.yLabel = "band gain heard (dB)";
    plot.xRange = { BandGainLaw::minDb, BandGainLaw::maxDb };
    plot.yRange = { BandGainLaw::minDb - 4.0, BandGainLaw::maxDb + 4.0 };
    plot.xTicks = { -14, -7, 0, 7, 14 };
    plot.yTicks = { -14, -7, 0, 7, 14 };

    // The Eq Multi parameter's own range, in five steps.
    PluginProcessor processor;
    const auto& range = processor.apvts.getParameterRange (Globals::pEqMultiSldr);
    const auto low = range.start, high = range.end;
    for (int i = 4; i >= 0; --i)
    {
        const auto multi = low + (high - low) * (float) i / 4.0f;
        LinePlot::Series s;
        s.label = "Eq Multi " + juce::String (multi > 0 ? "+" : "") + GuideFacts::number (multi) + " %";

        // Step in tenths of a dB, as the fader does; the jump at 0 dB shows as a vertical line.
        for (int tenth = (int) (BandGainLaw::minDb * 10); tenth <= (int) (BandGainLaw::maxDb * 10); ++tenth)
        {
            const auto db = (float) tenth / 10.0f;
            s.points.push_back ({ db, 20.0 * std::log10 (SubProcessor::bandLinearGain (db, multi, true, true)) });
        }
        plot.series.push_back (s);
    }

    return plot.svg();
}
