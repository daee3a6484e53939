#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A small line plot as an SVG document, for the guide's drawings of the product's own laws (Eq
    Multi, Q against gain): axes with labelled ticks, one line per series and a legend. Drawn on the
    same dark panel as the signal-flow diagram, so both editions show the same picture. */
class LinePlot
{
public:
    struct Series
    {
        juce::String label;
        std::vector<juce::Point<double>> points;
    };

    juce::String title, xLabel, yLabel;
    juce::Range<double> xRange, yRange;
    std::vector<double> xTicks, yTicks;
    std::vector<Series> series;

    juce::String svg (int width = 640, int height = 400) const;
};
