#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the embedded typeface (Skyloop Sans, our cut-down of Noto Sans in resources/fonts/, in regular,
    bold, italic and bold italic) the default sans-serif typeface for as long as an object of this class
    lives: the editor holds one as its first member. JUCE resolves every font through the default
    look-and-feel, so the object installs a look-and-feel there that hands out the embedded face matching
    each font's style; when the last object goes, the look-and-feel that was the default before comes
    back. Several editors may hold one at the same time. Message thread only. */
class EmbeddedFont
{
public:
    EmbeddedFont();
    ~EmbeddedFont();

    /** The family name of the embedded typeface. */
    static juce::String familyName();

    /** A new typeface made from the embedded face of that style, or nullptr when it cannot be read. */
    static juce::Typeface::Ptr createTypeface (bool bold, bool italic);

private:
    class Installation;
    juce::SharedResourcePointer<Installation> installation;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedFont)
};
