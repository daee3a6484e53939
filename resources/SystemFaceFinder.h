#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Finds an installed face that draws a character, through fontconfig, as the desktop does: the
    system's sans-serif preferences first, then every other face ordered by how well it matches.

    Only faces with outlines count (JUCE draws glyphs from their outlines, so a colour bitmap face such
    as a colour emoji face draws nothing). Where fontconfig is missing or no face has the character,
    nothing is found. Loads fontconfig's configuration on first use. Not thread-safe. */
class SystemFaceFinder
{
public:
    struct Face
    {
        juce::File file;
        int index = 0; // the face's index in a collection file (.ttc)

        bool operator== (const Face& other) const { return file == other.file && index == other.index; }
    };

    SystemFaceFinder();
    ~SystemFaceFinder();

    std::optional<Face> findFaceFor (juce::juce_wchar character, bool bold, bool italic);

private:
    void* config = nullptr; // FcConfig*, kept out of this header
    bool triedToLoad = false;

    JUCE_DECLARE_NON_COPYABLE (SystemFaceFinder)
};
