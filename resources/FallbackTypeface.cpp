/*
 * Lays text out run by run: each run of characters drawn by one face takes that face's own glyph
 * positions, shifted to where the run starts, and its glyph numbers carry the face index above
 * glyphBits. faceIndexFor picks each character's face and, under the lock, caches what it learned
 * about characters the main face lacks. findFallbackFor tries the kept fallbacks, then the shared
 * finder, and keeps a new SystemTypeface sized to the main face's em. The drawing calls split a
 * glyph number back into a face and that face's glyph.
 */
#include "resources/FallbackTypeface.h"

#include "resources/RightToLeftText.h"

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr mainFace, const void* mainFontData, size_t mainFontSize,
                                    bool boldToUse, bool italicToUse, std::shared_ptr<SystemFaceFinder> finderToUse)
    : juce::Typeface (mainFace->getName(), mainFace->getStyle()),
      main (std::move (mainFace)),
      mainFile (mainFontData, mainFontSize),
      bold (boldToUse),
      italic (italicToUse),
      finder (std::move (finderToUse))
{
    jassert (main != nullptr);
}

int FallbackTypeface::faceIndexFor (juce::juce_wchar character)
{
    // Without its file the main face's characters are unknown: it then draws everything, as before.
    if (! mainFile.isValid() || mainFile.hasCharacter (character) || character < 0x20)
        return 0;

    const juce::ScopedLock sl (lock);

    if (const auto known = faceOfCharacter.find (character); known != faceOfCharacter.end())
        return known->second;

    // A failed search is cached as 0 too, so a character that no face has is searched for only
    // once.
    const auto index = findFallbackFor (character);
    faceOfCharacter[character] = index;
    return index;
}

int FallbackTypeface::findFallbackFor (juce::juce_wchar character)
{
    for (size_t i = 0; i < fallbacks.size(); ++i)
        if (fallbacks[i].typeface->hasCharacter (character))
            return (int) i + 1;

    if (finder == nullptr)
        return 0;

    const auto face = finder->findFaceFor (character, bold, italic);

    if (! face)
        return 0;

    // Without this check the same file would be loaded again as a second fallback.
    for (size_t i = 0; i < fallbacks.size(); ++i)
        if (fallbacks[i].face == *face)
            return 0; // a face already kept that lacks the character after all

    juce::ReferenceCountedObjectPtr<SystemTypeface> typeface (new SystemTypeface (face->file, face->index, mainFile.emPerHeight(), main->getAscent()));

    // The cap keeps a face index shifted by glyphBits within a positive int. With 21 glyph bits
    // there are 1 << 10 = 1024 index values, and index 0 is the main face, so at most 1023
    // fallbacks are kept.
    if (! typeface->isValid() || ! typeface->hasCharacter (character) || fallbacks.size() + 1 >= (size_t) (1 << (31 - glyphBits)))
        return 0;

    fallbacks.push_back ({ *face, typeface });
    return (int) fallbacks.size();
}

juce::File FallbackTypeface::fallbackFaceFile (int faceIndex) const
{
    const juce::ScopedLock sl (lock);
    // Index 0 (the main face) and any index out of range give an empty File.
    return juce::isPositiveAndNotGreaterThan (faceIndex, (int) fallbacks.size()) && faceIndex > 0
               ? fallbacks[(size_t) faceIndex - 1].face.file
               : juce::File();
}

juce::Typeface* FallbackTypeface::faceAt (int faceIndex) const
{
    const juce::ScopedLock sl (lock);

    if (faceIndex > 0 && faceIndex <= (int) fallbacks.size())
        return fallbacks[(size_t) faceIndex - 1].typeface.get();

    return main.get();
}

float FallbackTypeface::getAscent() const { return main->getAscent(); }
float FallbackTypeface::getDescent() const { return main->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return main->getHeightToPointsFactor(); }

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    // The last offset is where the final glyph ends, so it is the width; empty text leaves only
    // the starting 0.
    return offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& logicalText, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Right-to-left words are laid out as they are seen (one glyph per character still).
    const auto text = RightToLeftText::containsRightToLeft (logicalText)
                          ? RightToLeftText::toVisualOrder (logicalText, [this] (juce::juce_wchar c) { return faceIndexFor (c) != 0 || mainFile.hasCharacter (c); })
                          : logicalText;

    xOffsets.add (0.0f);
    float x = 0.0f;
    auto runStart = text.getCharPointer();

    while (! runStart.isEmpty())
    {
        const auto faceIndex = faceIndexFor (*runStart);
        auto runEnd = runStart;

        // Extends the run while each next character maps to the same face: "ab", then a Han
        // character the main face lacks, then "c" gives three runs.
        while (! runEnd.isEmpty() && faceIndexFor (*runEnd) == faceIndex)
            ++runEnd;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        faceAt (faceIndex)->getGlyphPositions (juce::String (runStart, runEnd), runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            // Fallback index n is shifted to n << 21, so glyph 5 of fallback 2 becomes 4194304 + 5
            // = 4194309.
            glyphs.add (runGlyphs[i] + (faceIndex << glyphBits));
            // Each run's offsets start at 0 for its first glyph, so adding x moves them to where
            // the run begins in the whole text.
            xOffsets.add (x + runOffsets[i + 1]);
        }

        x += runOffsets.getLast();
        runStart = runEnd;
    }
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    return faceAt (glyphNumber >> glyphBits)->getOutlineForGlyph (glyphNumber & ((1 << glyphBits) - 1), path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    return faceAt (glyphNumber >> glyphBits)->getEdgeTableForGlyph (glyphNumber & ((1 << glyphBits) - 1), transform, fontHeight);
}
