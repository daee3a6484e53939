#include "resources/EmbeddedFont.h"
#include "TestSnapshot.h"

#include <gtest/gtest.h>

namespace
{
struct FaceStyle
{
    int flags;
    const char* expectedStyle;
};

const FaceStyle faceStyles[] = {
    { juce::Font::plain, "Regular" },
    { juce::Font::bold, "Bold" },
    { juce::Font::italic, "Italic" },
    { juce::Font::bold | juce::Font::italic, "Bold Italic" },
};

int glyphFor (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    return glyphs.isEmpty() ? 0 : glyphs.getFirst();
}

TEST (EmbeddedFont, IsTheDefaultSansSerifTypefaceInEveryStyle)
{
    auto* before = &juce::LookAndFeel::getDefaultLookAndFeel();
    const EmbeddedFont font;
    ASSERT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), before);

    for (const auto& face : faceStyles)
    {
        SCOPED_TRACE (face.expectedStyle);
        const juce::Font f (15.0f, face.flags);
        const auto typeface = f.getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), EmbeddedFont::familyName());
        EXPECT_EQ (typeface->getStyle(), face.expectedStyle);
        EXPECT_EQ (typeface.get(), juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (f).get());
    }
}

TEST (EmbeddedFont, HasTheStarsMarksAndSignsInEveryFace)
{
    const EmbeddedFont font;
    // The rating stars and marks, and the signs the artwork and the controls draw, some of which the
    // faces borrow from other fonts or draw themselves.
    const juce::juce_wchar marks[] = { 0x2605 /* ★ */, 0x2606 /* ☆ */, 0x2714 /* ✔ */, 0x2718 /* ✘ */,
                                       0x2212 /* − */, 0x2192 /* → */, 0x25B8 /* ▸ */, 0x25C2 /* ◂ */,
                                       0x2022 /* • */, 0x2026 /* … */, 0x00D8 /* Ø */, 0x00D7 /* × */ };

    for (const auto& face : faceStyles)
    {
        SCOPED_TRACE (face.expectedStyle);
        auto typeface = juce::Font (15.0f, face.flags).getTypefacePtr();
        ASSERT_NE (typeface, nullptr);

        // The face draws a character it lacks with its missing-glyph box; every mark must have a
        // shape of its own.
        juce::Path missing;
        typeface->getOutlineForGlyph (glyphFor (*typeface, static_cast<juce::juce_wchar> (0x10FFFD)), missing);
        juce::StringArray shapes { missing.toString() };

        for (const auto mark : marks)
        {
            SCOPED_TRACE ("U+" + juce::String::toHexString (static_cast<int> (mark)).toStdString());
            const auto glyph = glyphFor (*typeface, mark);
            juce::Path outline;
            ASSERT_TRUE (typeface->getOutlineForGlyph (glyph, outline));
            EXPECT_FALSE (outline.isEmpty());
            EXPECT_FALSE (shapes.contains (outline.toString())) << "drawn as the missing-glyph box or as another mark";
            shapes.add (outline.toString());
        }
    }
}

TEST (EmbeddedFont, TheLastHolderRestoresThePreviousDefault)
{
    auto* before = &juce::LookAndFeel::getDefaultLookAndFeel();

    {
        const EmbeddedFont first;
        auto* installed = &juce::LookAndFeel::getDefaultLookAndFeel();
        ASSERT_NE (installed, before);

        {
            const EmbeddedFont second; // a second editor open at the same time
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
        }

        // The first editor still has its font.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
        EXPECT_EQ (juce::Font (12.0f, juce::Font::italic).getTypefacePtr()->getStyle(), "Italic");
    }

    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), before);
}

/** "ISO" drawn as the drop-down headers draw their text, through Graphics (which may reuse an earlier
    layout) or laid out afresh. */
juce::Image headerText (bool laidOutAfresh)
{
    juce::Image image (juce::Image::ARGB, 60, 16, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    const juce::Font font (14.4f, juce::Font::plain);
    g.setFont (font);

    if (laidOutAfresh)
    {
        juce::GlyphArrangement text;
        text.addFittedText (font, "ISO", 0.0f, 0.0f, 60.0f, 16.0f, juce::Justification::centred, 2);
        text.draw (g);
    }
    else
    {
        g.drawFittedText ("ISO", image.getBounds(), juce::Justification::centred, 2);
    }

    return image;
}

const auto samePixels = skyloop::test::TestSnapshot::samePixels;

TEST (EmbeddedFont, TextLaidOutWithTheFaceBeforeIsLaidOutAgain)
{
    // JUCE reuses laid-out text by font name and size: a layout made with the previous default face
    // must not come back with the embedded face's glyphs, nor the other way round.
    const auto previousFace = headerText (true);
    (void) headerText (false);

    {
        const EmbeddedFont font;
        const auto embeddedFace = headerText (true);
        ASSERT_FALSE (samePixels (embeddedFace, previousFace)) << "the two faces must differ for this test to mean anything";
        EXPECT_TRUE (samePixels (headerText (false), embeddedFace));
    }

    EXPECT_TRUE (samePixels (headerText (false), previousFace));
}

TEST (EmbeddedFont, KernsPairsInEveryFace)
{
    // JUCE kerns only from the faces' legacy kerning table, which the font maker writes.
    const EmbeddedFont font;

    for (const auto& face : faceStyles)
    {
        SCOPED_TRACE (face.expectedStyle);
        const juce::Font f (40.0f, face.flags);

        for (const auto* pair : { "To", "Yo", "P." })
        {
            SCOPED_TRACE (pair);
            const juce::String text (pair);
            EXPECT_LT (f.getStringWidthFloat (text), f.getStringWidthFloat (text.substring (0, 1)) + f.getStringWidthFloat (text.substring (1)) - 1.0f);
        }
    }
}

TEST (EmbeddedFont, EveryFaceCanBeMadeDirectly)
{
    for (const auto& face : faceStyles)
    {
        SCOPED_TRACE (face.expectedStyle);
        const auto typeface = EmbeddedFont::createTypeface ((face.flags & juce::Font::bold) != 0, (face.flags & juce::Font::italic) != 0);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), EmbeddedFont::familyName());
        EXPECT_EQ (typeface->getStyle(), face.expectedStyle);
    }
}
} // namespace
