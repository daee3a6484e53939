#pragma once

#include "ArtworkStyle.h"

#include <map>

/** Review pictures of the artwork: an overview sheet of every image (sample frames of every strip,
    with name, size and frame count) and the whole editor composed from the images at their layout
    positions, as a person would see it at twice the design size. */
class ContactSheet
{
public:
    ContactSheet (const ArtworkStyle&, const std::map<juce::String, juce::Image>& imagesByName);

    juce::Image overview() const;

    enum class View
    {
        eqPage, // spectrum bars behind the band controls
        drivePage,
        bypassed // pages, meters, trims and help hidden; the unlit screen shows
    };

    /** The editor at 1862 x 978 in one of its views. */
    juce::Image composedEditor (View) const;

private:
    juce::Image image (const char* name) const;
    void drawFrame (juce::Graphics&, const char* name, int frame, juce::Rectangle<float> destination) const;

    const ArtworkStyle& style;
    const std::map<juce::String, juce::Image>& images;
};
