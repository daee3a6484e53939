#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Where the preset browser keeps its favourites: an XML settings file of the user's own, in the
    settings folder, saved shortly after each change. Message thread only. */
class FavoritesSettingsFile
{
public:
    /** Opens (or, on the first change, creates) the favourites' settings file. */
    static std::unique_ptr<juce::PropertiesFile> open();
};
