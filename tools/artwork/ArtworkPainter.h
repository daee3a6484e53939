#pragma once

#include "ArtworkStyle.h"
#include "resources/ImageInventory.h"

#include <functional>
#include <map>
#include <string>

/** Draws any image of the inventory by its resource name. */
class ArtworkPainter
{
public:
    explicit ArtworkPainter (const ArtworkStyle&);

    /** The image for that inventory entry, or an invalid image when no drawing is known for it. */
    juce::Image draw (const ImageInventory::ImageSpec&) const;

    bool canDraw (const char* name) const;

private:
    const ArtworkStyle& style;
    std::map<std::string, std::function<juce::Image (const ImageInventory::ImageSpec&)>> painters;
};
