#pragma once

#include <juce_core/juce_core.h>

/** The guide's plots of the product's own laws, computed with the engine's functions when the guide
    is built: what Eq Multi does to a band's gain, and the Q a band takes at each gain. */
class LawPlots
{
public:
    /** A band's resulting gain against its set gain, for Eq Multi from its minimum to its maximum, in
        this many evenly spaced settings. */
    static juce::String eqMulti();
    static constexpr int eqMultiCurves = 5;

    /** The Q a band works with against its gain, for a few bands at their default Min Q and Max Q. */
    static juce::String qAgainstGain();

    /** Table rows: a Q and the bandwidth it stands for in octaves, over the Q sliders' range. */
    static juce::String qOctaveRows();

    /** The bandwidth in octaves of a peaking band of that Q (between its half-gain points). */
    static double octaves (double q);
};
