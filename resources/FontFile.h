#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** One face of a font file, read with FreeType: which characters it has, and their outlines.

    JUCE's own typefaces answer every character, drawing the face's missing-glyph box for one the face
    lacks, so the fallback between faces asks this class instead. Outlines come in the units a caller
    chooses (unitsPerEm of them to the em), y upwards negative as JUCE draws glyphs, the origin on the
    baseline. Not thread-safe: one owner, one thread at a time. */
class FontFile
{
public:
    /** Face faceIndex of the file (a collection holds several); isValid() says whether it opened. */
    FontFile (const juce::File& file, int faceIndex);

    /** A face in memory, which must outlive this object. */
    FontFile (const void* data, size_t size);

    ~FontFile();

    bool isValid() const noexcept;

    /** True where the face maps the character to a glyph of its own (not to its missing-glyph box). */
    bool hasCharacter (juce::juce_wchar character) const;

    /** The em as a share of the height from the face's ascender to its descender: JUCE makes that
        height the font's height, so this is how tall one em of this face is in a JUCE font. */
    float emPerHeight() const;

    /** The character's outline and advance, scaled to unitsPerEm to the em; false where the face has
        no outline for it (a missing or bitmap-only glyph). An outline may be empty (a space). */
    bool getGlyph (juce::juce_wchar character, float unitsPerEm, juce::Path& outline, float& advance) const;

private:
    struct Face;
    std::unique_ptr<Face> face;

    JUCE_DECLARE_NON_COPYABLE (FontFile)
};
