#pragma once

class PluginProcessor;

/** A level source of a meter: reads a left/right pair of the Main engine's meter slots, resets them to
    the floor and returns the louder one in dB; when nothing new was posted since the last read it
    repeats the last reading. No allocation; message thread. */
class MeterLevelSource
{
public:
    MeterLevelSource (PluginProcessor& processor, int leftSlot, int rightSlot) noexcept;

    /** The sources of the input and output meters' RMS and peak readings. */
    static MeterLevelSource inputRms (PluginProcessor& processor) noexcept;
    static MeterLevelSource inputPeak (PluginProcessor& processor) noexcept;
    static MeterLevelSource outputRms (PluginProcessor& processor) noexcept;
    static MeterLevelSource outputPeak (PluginProcessor& processor) noexcept;

    float operator()() const noexcept;

private:
    PluginProcessor* processor;
    int leftSlot;
    int rightSlot;
};
