#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Where the preset browser keeps its favourites: an XML settings file of the user's own, in the
    settings folder, saved shortly after each change. Message thread only.

    The file is checked as a state is (StateBlob::readText) before JUCE's settings class parses it:
    a damaged file (JUCE's parser never ends on some) is set aside under a free name beside it, never
    deleted, and the favourites start empty. */
class FavoritesSettingsFile
{
public:
    struct Opened
    {
        /** The settings; nullptr when a damaged file could not be set aside (nothing is read or
            written then, so it stays as it is). */
        std::unique_ptr<juce::PropertiesFile> settings;
        /** Empty, or what happened to a damaged file, for the user. */
        juce::String problem;
    };

    /** Opens (or, on the first change, creates) the favourites' settings file. */
    static Opened open();

    /** The settings file's place. */
    static juce::File location();

    /** Whether the file holds nothing JUCE's settings class cannot read safely and whole: missing,
        empty, or a PROPERTIES document that passes the state checks. */
    static bool isSafeToRead (const juce::File& file);
};
