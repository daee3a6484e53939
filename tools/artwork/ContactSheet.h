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

    /** The editor at 1862 x 978 showing the EQ page (spectrum view) or the drive page. */
    juce::Image composedEditor (bool drivePage) const;

private:
    juce::Image image (const char* name) const;
    void drawFrame (juce::Graphics&, const char* name, int frame, juce::Rectangle<float> destination) const;

    const ArtworkStyle& style;
    const std::map<juce::String, juce::Image>& images;
};
