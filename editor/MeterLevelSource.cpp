/*
 * Turns a processor and a left/right pair of meter slot indices into a callable that an IOMeter
 * polls. The four factories choose the IOMeterProcessor slot pairs for input and output RMS and
 * peak.
 */
#include "editor/MeterLevelSource.h"

#include "dsp/IOMeterProcessor.h"
#include "processor/PluginProcessor.h"

MeterLevelSource::MeterLevelSource (PluginProcessor& p, int left, int right) noexcept
    : processor (&p), leftSlot (left), rightSlot (right)
{
}

float MeterLevelSource::operator()() const noexcept
{
    // The processor is kept by pointer, so it must outlive every source made from it.
    return processor->takeMeterLevel (leftSlot, rightSlot);
}

MeterLevelSource MeterLevelSource::inputRms (PluginProcessor& p) noexcept
{
    return { p, IOMeterProcessor::inputRmsLeft, IOMeterProcessor::inputRmsRight };
}

MeterLevelSource MeterLevelSource::inputPeak (PluginProcessor& p) noexcept
{
    return { p, IOMeterProcessor::inputPeakLeft, IOMeterProcessor::inputPeakRight };
}

MeterLevelSource MeterLevelSource::outputRms (PluginProcessor& p) noexcept
{
    return { p, IOMeterProcessor::outputRmsLeft, IOMeterProcessor::outputRmsRight };
}

MeterLevelSource MeterLevelSource::outputPeak (PluginProcessor& p) noexcept
{
    return { p, IOMeterProcessor::outputPeakLeft, IOMeterProcessor::outputPeakRight };
}
