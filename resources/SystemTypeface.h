#pragma once

#include "resources/FontFile.h"

/** A JUCE typeface over one installed face, sized to sit beside another face: one em of it is as tall
    as one em of the face it stands in for, on the same baseline, so that text mixing the two reads as
    one size. Glyphs are read on first use. */
class SystemTypeface : public juce::CustomTypeface
{
public:
    /** emPerHeight: the em of the face this one stands in for, as a share of the font's height
        (FontFile::emPerHeight); ascentToUse: that face's ascent, as a share of the font's height. */
    SystemTypeface (const juce::File& file, int faceIndex, float emPerHeight, float ascentToUse);

    bool isValid() const noexcept { return fontFile.isValid(); }
    bool hasCharacter (juce::juce_wchar character) const { return fontFile.hasCharacter (character); }

    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    FontFile fontFile;
    float emPerHeight;
};
