#include "resources/EmbeddedFont.h"

#include "resources/FallbackTypeface.h"

#include <SkyloopBinaryData.h>

namespace
{
const char* resourceNameFor (bool bold, bool italic)
{
    if (bold)
        return italic ? "EmbeddedFont_BoldItalic_ttf" : "EmbeddedFont_Bold_ttf";

    return italic ? "EmbeddedFont_Italic_ttf" : "EmbeddedFont_Regular_ttf";
}

/** The default look-and-feel while the embedded font is installed: JUCE's standard look, with the
    embedded face of the matching style for every font that asks for the default sans-serif typeface.
    Characters the embedded face lacks (names in scripts other than Latin, Greek and Cyrillic) are drawn
    with an installed face that has them; the four styles share one search for those faces. */
class EmbeddedFontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    EmbeddedFontLookAndFeel()
    {
        const auto finder = std::make_shared<SystemFaceFinder>();

        for (int i = 0; i < 4; ++i)
        {
            const auto bold = (i & 1) != 0, italic = (i & 2) != 0;
            int size = 0;
            const auto* data = SkyloopBinaryData::getNamedResource (resourceNameFor (bold, italic), size);

            if (auto face = EmbeddedFont::createTypeface (bold, italic); face != nullptr && data != nullptr)
                faces[i] = new FallbackTypeface (face, data, static_cast<size_t> (size), bold, italic, finder);
        }

        setDefaultSansSerifTypeface (faces[0]);
    }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
            if (auto face = faces[(font.isBold() ? 1 : 0) + (font.isItalic() ? 2 : 0)])
                return face;

        return LookAndFeel_V4::getTypefaceForFont (font);
    }

private:
    juce::Typeface::Ptr faces[4]; // regular, bold, italic, bold italic
};

/** Makes JUCE forget text it laid out with the typeface that was the default before.

    JUCE 7 keeps the last 128 laid-out texts of each of Graphics' text calls, keyed by the font's name,
    style and size but not by its typeface, and clearTypefaceCache() does not reach them. Text laid out
    with the old face would come back with its glyph positions and be drawn with the new face's glyphs
    (uneven letter gaps). Nothing clears those caches, so enough other texts are laid out to push every
    entry out. */
void forgetLaidOutText()
{
    constexpr int entriesPerCache = 128;
    juce::Image scratch (juce::Image::SingleChannel, 1, 1, false);
    juce::Graphics g (scratch);
    const juce::Rectangle<int> area (0, 0, 1, 1);

    for (int i = 0; i <= entriesPerCache; ++i)
    {
        const auto text = juce::String (i);
        g.drawSingleLineText (text, 0, 0);
        g.drawMultiLineText (text, 0, 0, 1);
        g.drawText (text, area.toFloat(), juce::Justification::left, false);
        g.drawFittedText (text, area, juce::Justification::left, 1);
    }
}
} // namespace

/** Shared by every EmbeddedFont alive: the first one installs, the last one restores. */
class EmbeddedFont::Installation
{
public:
    Installation()
    {
        JUCE_ASSERT_MESSAGE_THREAD
        auto& desktop = juce::Desktop::getInstance();
        previous = &desktop.getDefaultLookAndFeel();
        desktop.setDefaultLookAndFeel (&lookAndFeel);
        juce::Typeface::clearTypefaceCache();
        forgetLaidOutText();
    }

    ~Installation()
    {
        JUCE_ASSERT_MESSAGE_THREAD
        // A previous default that has gone meanwhile leaves JUCE's own default in place.
        juce::Desktop::getInstance().setDefaultLookAndFeel (previous.get());
        juce::Typeface::clearTypefaceCache();
        forgetLaidOutText();
    }

private:
    EmbeddedFontLookAndFeel lookAndFeel;
    juce::WeakReference<juce::LookAndFeel> previous;
};

EmbeddedFont::EmbeddedFont() = default;
EmbeddedFont::~EmbeddedFont() = default;

juce::String EmbeddedFont::familyName()
{
    return "Skyloop Sans";
}

juce::Typeface::Ptr EmbeddedFont::createTypeface (bool bold, bool italic)
{
    int size = 0;

    if (const auto* data = SkyloopBinaryData::getNamedResource (resourceNameFor (bold, italic), size); data != nullptr && size > 0)
        return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));

    return nullptr;
}
