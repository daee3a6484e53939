#include "resources/SystemTypeface.h"

SystemTypeface::SystemTypeface (const juce::File& file, int faceIndex, float emPerHeightToUse, float ascentToUse)
    : fontFile (file, faceIndex),
      emPerHeight (emPerHeightToUse)
{
    setCharacteristics (file.getFileNameWithoutExtension(), ascentToUse, false, false, 0);
}

bool SystemTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    juce::Path outline;
    float advance = 0.0f;

    // A character the face lacks adds no glyph and returns false, so the caller can look
    // elsewhere.
    if (! fontFile.getGlyph (character, emPerHeight, outline, advance))
        return false;

    addGlyph (character, outline, advance);
    return true;
}
