#pragma once

#include <juce_core/juce_core.h>

/** The signal-flow diagram of the guide as an SVG document: the chain from the input trim to the
    polarity switch, the parallel saturation path, the oversampled upper bands, and where the matrix
    and the bypass act. Drawn on its own dark panel, so the print and the dark edition show the same
    picture. */
class SignalFlowDiagram
{
public:
    static juce::String svg();
};
