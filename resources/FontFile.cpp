/*
 * Wraps one FreeType face: each constructor starts a private FreeType library in Face and opens a
 * face from a path or a memory block. Any failure leaves the face null, so isValid() turns false
 * and the queries give their empty answers. getGlyph loads a glyph unscaled, in font units, and
 * walks its outline through OutlineWalk's callbacks into a juce::Path, scaled by unitsPerEm over
 * the face's units per em.
 */
#include "resources/FontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

// Owns the library and the face; the destructor releases the face before the library that created
// it.
struct FontFile::Face
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Face()
    {
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }

    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face (face);

        if (library != nullptr)
            FT_Done_FreeType (library);
    }
};

namespace
{
/** Turns FreeType's outline walk into a juce::Path, scaled and with y flipped. */
struct OutlineWalk
{
    juce::Path& path;
    float scale;

    // FreeType's y grows upwards and JUCE's downwards, hence the negated y: with scale 0.5, the
    // font point (100, 700) becomes (50, -350).
    juce::Point<float> toPoint (const FT_Vector* v) const { return { scale * (float) v->x, -scale * (float) v->y }; }

    static OutlineWalk& from (void* user) { return *static_cast<OutlineWalk*> (user); }

    // The contour before a move is closed first, so each contour ends as a closed subpath;
    // returning 0 lets FreeType go on.
    static int moveTo (const FT_Vector* to, void* user)
    {
        auto& walk = from (user);
        if (! walk.path.isEmpty())
            walk.path.closeSubPath();
        walk.path.startNewSubPath (walk.toPoint (to));
        return 0;
    }

    static int lineTo (const FT_Vector* to, void* user)
    {
        auto& walk = from (user);
        walk.path.lineTo (walk.toPoint (to));
        return 0;
    }

    static int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& walk = from (user);
        walk.path.quadraticTo (walk.toPoint (control), walk.toPoint (to));
        return 0;
    }

    static int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto& walk = from (user);
        walk.path.cubicTo (walk.toPoint (control1), walk.toPoint (control2), walk.toPoint (to));
        return 0;
    }
};
} // namespace

FontFile::FontFile (const juce::File& file, int faceIndex)
    : face (std::make_unique<Face>())
{
    if (face->library != nullptr
        && FT_New_Face (face->library, file.getFullPathName().toRawUTF8(), faceIndex, &face->face) != 0)
        face->face = nullptr;
}

FontFile::FontFile (const void* data, size_t size)
    : face (std::make_unique<Face>())
{
    if (face->library != nullptr
        && FT_New_Memory_Face (face->library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face->face) != 0)
        face->face = nullptr;
}

FontFile::~FontFile() = default;

bool FontFile::isValid() const noexcept
{
    return face->face != nullptr;
}

bool FontFile::hasCharacter (juce::juce_wchar character) const
{
    return isValid() && FT_Get_Char_Index (face->face, (FT_ULong) character) != 0;
}

float FontFile::emPerHeight() const
{
    // Ascender minus the negative descender is the face's full height; no positive height falls
    // back to 1. Example: 2048 units per em, ascender 1900, descender -500 gives 2048 / 2400,
    // about 0.853.
    if (! isValid() || face->face->ascender <= face->face->descender)
        return 1.0f;

    return (float) face->face->units_per_EM / (float) (face->face->ascender - face->face->descender);
}

bool FontFile::getGlyph (juce::juce_wchar character, float unitsPerEm, juce::Path& outline, float& advance) const
{
    const auto glyphIndex = isValid() ? FT_Get_Char_Index (face->face, (FT_ULong) character) : 0;

    // Glyph index 0 is the missing glyph, so a lacking character fails here; NO_SCALE keeps
    // coordinates and advance in font units, and a glyph without an outline also fails.
    if (glyphIndex == 0
        || FT_Load_Glyph (face->face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
        || face->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    // With unitsPerEm 1 on a 2048-unit face, scale is 1/2048, so an advance of 1024 becomes 0.5.
    const auto scale = unitsPerEm / (float) face->face->units_per_EM;
    outline.clear();
    OutlineWalk walk { outline, scale };
    FT_Outline_Funcs funcs {};
    funcs.move_to = &OutlineWalk::moveTo;
    funcs.line_to = &OutlineWalk::lineTo;
    funcs.conic_to = &OutlineWalk::conicTo;
    funcs.cubic_to = &OutlineWalk::cubicTo;

    if (FT_Outline_Decompose (&face->face->glyph->outline, &funcs, &walk) != 0)
        return false;

    // A contour is closed only when the next starts, so the last one is closed here.
    if (! outline.isEmpty())
        outline.closeSubPath();

    outline.setUsingNonZeroWinding ((face->face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) == 0);
    advance = scale * (float) face->face->glyph->metrics.horiAdvance;
    return true;
}
