/*
 * On Linux and BSD, asks fontconfig for the installed faces ordered by closeness to a sans-serif
 * request of the given weight and slant that covers the character, and returns the first candidate
 * that has the character, has outlines, is not a colour face and names a file. On other platforms
 * nothing is found.
 */
#include "resources/SystemFaceFinder.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fontconfig/fontconfig.h>
#endif

SystemFaceFinder::SystemFaceFinder() = default;

SystemFaceFinder::~SystemFaceFinder()
{
#if JUCE_LINUX || JUCE_BSD
    if (config != nullptr)
        FcConfigDestroy (static_cast<FcConfig*> (config));
#endif
}

std::optional<SystemFaceFinder::Face> SystemFaceFinder::findFaceFor (juce::juce_wchar character, bool bold, bool italic)
{
#if JUCE_LINUX || JUCE_BSD
    // The configuration loads at most once: a failed load is not retried, and every later call
    // returns nothing.
    if (! triedToLoad)
    {
        triedToLoad = true;
        config = FcInitLoadConfigAndFonts();
    }

    auto* fc = static_cast<FcConfig*> (config);

    if (fc == nullptr)
        return std::nullopt;

    auto* pattern = FcPatternCreate();
    auto* wanted = FcCharSetCreate();
    FcCharSetAddChar (wanted, (FcChar32) character);
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
    FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger (pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcCharSetDestroy (wanted);
    // Applies the configuration's rules and then the defaults, so the sort compares faces against
    // a filled-in pattern.
    FcConfigSubstitute (fc, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    FcResult result = FcResultNoMatch;
    auto* sorted = FcFontSort (fc, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy (pattern);

    std::optional<Face> found;

    for (int i = 0; sorted != nullptr && i < sorted->nfont && ! found; ++i)
    {
        auto* candidate = sorted->fonts[i];
        FcCharSet* characters = nullptr;
        FcBool outline = FcFalse, colour = FcFalse;
        FcChar8* file = nullptr;
        int index = 0;

        // The sort only orders faces, so each candidate is checked for the character again; one
        // without outlines or a file path is skipped.
        if (FcPatternGetCharSet (candidate, FC_CHARSET, 0, &characters) != FcResultMatch
            || ! FcCharSetHasChar (characters, (FcChar32) character)
            || FcPatternGetBool (candidate, FC_OUTLINE, 0, &outline) != FcResultMatch || ! outline
            || FcPatternGetString (candidate, FC_FILE, 0, &file) != FcResultMatch)
            continue;

        if (FcPatternGetBool (candidate, FC_COLOR, 0, &colour) == FcResultMatch && colour)
            continue;

        // index stays 0 when the face has no FC_INDEX; setting found ends the loop.
        FcPatternGetInteger (candidate, FC_INDEX, 0, &index);
        found = Face { juce::File (juce::String (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (file)))), index };
    }

    if (sorted != nullptr)
        FcFontSetDestroy (sorted);

    return found;
#else
    juce::ignoreUnused (character, bold, italic);
    return std::nullopt;
#endif
}
