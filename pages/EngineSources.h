#pragma once

#include <functional>
#include <vector>

/** The small sources through which the EQ page's views read the engines, as the meters read theirs
    (editor/MeterLevelSource.h): a view holds the source, its constructor wires it to the processor's
    accessors (PluginProcessor::getScaleIndex and its neighbours), and a test may wire its own. No view
    names an engine or includes a DSP header.

    Threads: every source is called on the message thread only (paint, slider callbacks, timers). The
    value sources read an atomic that the audio or parameter thread keeps current: no locks, no
    allocation. The response source returns a copy of the last measurement. */
namespace EngineSources
{
/** The index of the frequency scale in use, already limited to Globals::scaleWraperArray. */
using ScaleIndex = std::function<int()>;

/** The Q (no unit) that a band (0-based) last received, before the min-Q flag; 0 outside the bands. */
using BandQ = std::function<float (int band)>;

/** The engine's Bypass parameter is on. */
using Bypassed = std::function<bool()>;

/** Linear magnitudes of the last response measurement's first half of bins; empty before the first. */
using ResponseMagnitudes = std::function<std::vector<double>()>;
} // namespace EngineSources
