#pragma once

#include "resources/FontFile.h"
#include "resources/SystemFaceFinder.h"
#include "resources/SystemTypeface.h"

#include <unordered_map>
#include <vector>

/** A typeface that draws every character its main face has with that face, and every other one with
    an installed face that has it (JUCE 7 has no glyph fallback of its own).

    Text is cut into runs of characters drawn by the same face: the main face's runs are laid out, kerned
    and drawn exactly as the main face alone would, so text the main face can draw looks as before. A
    character no face has is drawn by the main face (its missing-glyph box). Right-to-left words are
    laid out in the order and letter forms they are read in (RightToLeftText). Fallback faces are found
    through a SystemFaceFinder on first need and kept; their glyphs are sized to the main face's em.

    Glyph numbers: the main face's own (its characters) below 2^21, a fallback face's character plus
    its place in the list times 2^21 above. Message thread or any one thread at a time; a lock keeps the
    face list whole. */
class FallbackTypeface : public juce::Typeface
{
public:
    /** mainFace must be made from the font file that mainFontData holds (which must outlive this). */
    FallbackTypeface (juce::Typeface::Ptr mainFace, const void* mainFontData, size_t mainFontSize,
                      bool bold, bool italic, std::shared_ptr<SystemFaceFinder> finder);

    /** The face that draws this character: 0 for the main face, n for the n-th fallback face. */
    int faceIndexFor (juce::juce_wchar character);

    /** The file of the n-th fallback face (1-based, as faceIndexFor counts). */
    juce::File fallbackFaceFile (int faceIndex) const;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;

private:
    struct Fallback
    {
        SystemFaceFinder::Face face;
        juce::ReferenceCountedObjectPtr<SystemTypeface> typeface;
    };

    static constexpr int glyphBits = 21; // every Unicode code point fits below 2^21

    juce::Typeface* faceAt (int faceIndex) const;
    int findFallbackFor (juce::juce_wchar character);

    juce::Typeface::Ptr main;
    FontFile mainFile;
    bool bold, italic;
    std::shared_ptr<SystemFaceFinder> finder;
    std::vector<Fallback> fallbacks;
    std::unordered_map<juce::juce_wchar, int> faceOfCharacter; // characters the main face lacks, once looked up
    juce::CriticalSection lock;
};
