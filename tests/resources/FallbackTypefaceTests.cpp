#include "resources/EmbeddedFont.h"
#include "resources/FallbackTypeface.h"
#include "tests/TestSnapshot.h"

#include <SkyloopBinaryData.h>

#include <gtest/gtest.h>

namespace
{
const int styleFlags[] = { juce::Font::plain, juce::Font::bold, juce::Font::italic, juce::Font::bold | juce::Font::italic };

/** A preset name per script, and whether the embedded face itself must draw it. */
struct ScriptCase
{
    const char* script;
    const char* utf8Name;
    bool embedded;
};

const ScriptCase scriptCases[] = {
    { "Greek", "Ωμέγα ψυχή", true },
    { "Cyrillic", "Пресет Ёжик", true },
    { "Japanese", "日本語のプリセット", false },
    { "Arabic", "عربي", false },
    { "Hebrew", "שלום", false },
    { "Thai", "สวัสดี", false },
    { "Korean", "한국어", false },
};

juce::String nameOf (const ScriptCase& c)
{
    return juce::String (juce::CharPointer_UTF8 (c.utf8Name));
}

FallbackTypeface* fallbackOf (const juce::Typeface::Ptr& typeface)
{
    return dynamic_cast<FallbackTypeface*> (typeface.get());
}

/** The outline the face draws for a character no face has: its missing-glyph box. */
juce::String missingGlyphOutline (juce::Typeface& typeface)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (static_cast<juce::juce_wchar> (0x10FFFD)), glyphs, offsets);
    juce::Path box;
    typeface.getOutlineForGlyph (glyphs.getFirst(), box);
    return box.toString();
}

TEST (FallbackTypeface, EveryLetterOfANonLatinNameHasAShapeOfItsOwnInEveryStyle)
{
    const EmbeddedFont font;

    for (const auto flags : styleFlags)
    {
        auto typeface = juce::Font (15.0f, flags).getTypefacePtr();
        auto* fallback = fallbackOf (typeface);
        ASSERT_NE (fallback, nullptr) << "the default sans-serif face falls back to system faces";
        const auto box = missingGlyphOutline (*typeface);
        ASSERT_FALSE (juce::Path().toString() == box) << "the embedded face's missing glyph is a box";

        for (const auto& c : scriptCases)
        {
            SCOPED_TRACE (juce::String (c.script) + " style " + juce::String (flags));
            const auto name = nameOf (c);
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface->getGlyphPositions (name, glyphs, offsets);
            ASSERT_EQ (glyphs.size(), name.length());
            EXPECT_GT (offsets.getLast(), 0.2f * (float) name.length()) << "the name takes room";

            for (int i = 0; i < name.length(); ++i)
            {
                if (name[i] == ' ')
                    continue;

                SCOPED_TRACE ("U+" + juce::String::toHexString ((int) name[i]).toUpperCase().toStdString());
                juce::Path outline;
                EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[i], outline));
                EXPECT_FALSE (outline.isEmpty());
                EXPECT_NE (outline.toString(), box) << "drawn as the missing-glyph box";
                EXPECT_GE (offsets[i + 1], offsets[i]); // a combining mark (Thai vowels) takes no room
                EXPECT_EQ (fallback->faceIndexFor (name[i]) == 0, c.embedded) << "Greek and Cyrillic come from the embedded face, other scripts from a system face";
            }
        }
    }
}

TEST (FallbackTypeface, TextTheEmbeddedFaceDrawsIsLaidOutAsByThatFaceAlone)
{
    // The panel's own texts (and the Latin part of a mixed name) keep the embedded face's glyphs,
    // advances and kerning.
    const EmbeddedFont font;
    const auto mixed = juce::String (juce::CharPointer_UTF8 ("AVATAR 日本 To P.V. Ω"));
    const juce::String latin ("AVATAR ");

    for (const auto flags : styleFlags)
    {
        SCOPED_TRACE (flags);
        auto typeface = juce::Font (15.0f, flags).getTypefacePtr();
        auto plain = EmbeddedFont::createTypeface ((flags & juce::Font::bold) != 0, (flags & juce::Font::italic) != 0);
        ASSERT_NE (plain, nullptr);

        for (const auto& text : { juce::String ("Trim IN -12.5 dB | AV To"), latin })
        {
            juce::Array<int> glyphs, plainGlyphs;
            juce::Array<float> offsets, plainOffsets;
            typeface->getGlyphPositions (text, glyphs, offsets);
            plain->getGlyphPositions (text, plainGlyphs, plainOffsets);
            EXPECT_EQ (glyphs, plainGlyphs);
            EXPECT_EQ (offsets, plainOffsets);
            EXPECT_FLOAT_EQ (typeface->getStringWidth (text), plain->getStringWidth (text));
        }

        // In a mixed text the Latin run before the first fallback character is placed as before.
        juce::Array<int> glyphs, plainGlyphs;
        juce::Array<float> offsets, plainOffsets;
        typeface->getGlyphPositions (mixed, glyphs, offsets);
        plain->getGlyphPositions (latin, plainGlyphs, plainOffsets);

        for (int i = 0; i < latin.length(); ++i)
        {
            EXPECT_EQ (glyphs[i], plainGlyphs[i]);
            EXPECT_FLOAT_EQ (offsets[i + 1], plainOffsets[i + 1]);
        }

        EXPECT_FLOAT_EQ (typeface->getAscent(), plain->getAscent());
        EXPECT_FLOAT_EQ (typeface->getDescent(), plain->getDescent());
        EXPECT_FLOAT_EQ (typeface->getHeightToPointsFactor(), plain->getHeightToPointsFactor());
    }
}

TEST (FallbackTypeface, AFallbackGlyphIsAsTallAsTheEmbeddedFacesLetters)
{
    // One em of the fallback face is one em of the embedded face: a kanji is about as tall as a
    // capital, not shrunk or blown up by the other face's line metrics.
    const EmbeddedFont font;
    const juce::Font f (100.0f);
    const auto capital = f.getStringWidthFloat ("M");
    juce::GlyphArrangement kanji, latin;
    kanji.addLineOfText (f, juce::String (juce::CharPointer_UTF8 ("日")), 0.0f, 0.0f);
    latin.addLineOfText (f, "H", 0.0f, 0.0f);
    const auto kanjiBounds = kanji.getBoundingBox (0, -1, true);
    const auto latinBounds = latin.getBoundingBox (0, -1, true);
    EXPECT_NEAR (kanjiBounds.getHeight() / latinBounds.getHeight(), 1.1f, 0.25f);
    EXPECT_GT (kanji.getGlyph (0).getRight() - kanji.getGlyph (0).getLeft(), capital);
    EXPECT_NEAR (kanjiBounds.getBottom(), latinBounds.getBottom(), 0.15f * latinBounds.getHeight()) << "on the same baseline";
}

TEST (FallbackTypeface, WithoutASystemFaceACharacterIsDrawnAsTheBox)
{
    // No fontconfig, or no installed face with the glyph: the embedded face draws its box, no crash.
    int size = 0;
    const auto* data = SkyloopBinaryData::getNamedResource ("EmbeddedFont_Regular_ttf", size);
    ASSERT_NE (data, nullptr);
    auto mainFace = EmbeddedFont::createTypeface (false, false);
    juce::Typeface::Ptr typeface (new FallbackTypeface (mainFace, data, (size_t) size, false, false, nullptr));
    auto* fallback = fallbackOf (typeface);
    const auto name = juce::String (juce::CharPointer_UTF8 ("Ω日本"));
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (name, glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 3);
    EXPECT_EQ (fallback->faceIndexFor (name[1]), 0);

    juce::Path kanji, box;
    EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[1], kanji));
    mainFace->getOutlineForGlyph (0x10FFFD, box);
    EXPECT_EQ (kanji.toString(), box.toString());
    EXPECT_GT (offsets[3], offsets[2]);
}

juce::Image drawnText (const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 240, 30, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (20.0f));
    g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
    return image;
}

TEST (FallbackTypeface, ANameInFourScriptsIsDrawnWithGlyphsNotBoxes)
{
    const EmbeddedFont font;
    const auto name = juce::String (juce::CharPointer_UTF8 ("Ωμέγα Пресет 日本語 عربي"));

    // The same name with every character that is not Latin, Greek or Cyrillic replaced by one that no
    // face has: what the panel drew before.
    juce::String boxed;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        boxed += juce::String::charToString (*p < 0x0600 ? *p : static_cast<juce::juce_wchar> (0x10FFFD));

    const auto withGlyphs = drawnText (name);
    const auto withBoxes = drawnText (boxed);
    skyloop::test::TestSnapshot::write (withGlyphs, "FallbackTypeface-name.png");
    skyloop::test::TestSnapshot::write (withBoxes, "FallbackTypeface-name-boxes.png");

    // The first part (Greek, Cyrillic) is the same; every glyph of the rest differs from a box.
    auto typeface = juce::Font (20.0f).getTypefacePtr();
    juce::Array<int> glyphs, boxGlyphs;
    juce::Array<float> offsets, boxOffsets;
    typeface->getGlyphPositions (name, glyphs, offsets);
    typeface->getGlyphPositions (boxed, boxGlyphs, boxOffsets);

    int differing = 0;

    for (int i = 0; i < name.length(); ++i)
    {
        juce::Path a, b;
        typeface->getOutlineForGlyph (glyphs[i], a);
        typeface->getOutlineForGlyph (boxGlyphs[i], b);
        EXPECT_EQ (a.toString() == b.toString(), name[i] < 0x0600) << "character " << i;
        differing += a.toString() != b.toString() ? 1 : 0;
    }

    EXPECT_EQ (differing, 7); // 日本語 and عربي

    int differentPixels = 0;

    for (int y = 0; y < withGlyphs.getHeight(); ++y)
        for (int x = 0; x < withGlyphs.getWidth(); ++x)
            differentPixels += withGlyphs.getPixelAt (x, y) != withBoxes.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differentPixels, 100);
}
} // namespace
