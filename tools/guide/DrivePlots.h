#pragma once

#include <juce_core/juce_core.h>

/** The guide's pictures of the drive engines, made by running the product's own saturator (the
    drive bank's clip cascade) at the amount each engine reaches with its fader and Drive fully up:
    its transfer curve (output against input over one cycle of a full-scale sine) and the levels of
    the harmonics it adds to a sine. */
class DrivePlots
{
public:
    static juce::String transferCurves();
    static juce::String harmonics();
};
