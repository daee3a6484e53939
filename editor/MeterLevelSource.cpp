#include "editor/MeterLevelSource.h"

#include "processor/PluginProcessor.h"

MeterLevelSource::MeterLevelSource (PluginProcessor& p, int left, int right) noexcept
    : processor (&p), leftSlot (left), rightSlot (right)
{
}

float MeterLevelSource::operator()() const noexcept
{
    return processor->takeMeterLevel (leftSlot, rightSlot);
}
