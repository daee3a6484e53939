#pragma once

#include <juce_core/juce_core.h>

/** The guide's plots of the product's own laws, computed with the engine's functions when the guide
    is built: what Eq Multi does to a band's gain. */
class LawPlots
{
public:
    /** A band's resulting gain against its set gain, for Eq Multi from its minimum to its maximum. */
    static juce::String eqMulti();
};
