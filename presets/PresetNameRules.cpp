#include "presets/PresetNameRules.h"

bool PresetNameRules::hasControlCharacters (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || isFormatCharacter (c))
            return true;
    }

    return false;
}

bool PresetNameRules::isFormatCharacter (juce::juce_wchar c)
{
    // Unicode's format characters (category Cf): invisible, and some reorder what follows them (a
    // right-to-left override shows the end of a name backwards, so that it reads as another name).
    // The joiners (U+200C, U+200D) and the tag characters after U+E0001 stay allowed: they are part of
    // ordinary text, Persian words and emoji sequences (a family, a regional flag).
    struct Range
    {
        juce::juce_wchar first, last;
    };
    static constexpr Range ranges[] = {
        { 0x00ad, 0x00ad },
        { 0x0600, 0x0605 },
        { 0x061c, 0x061c },
        { 0x06dd, 0x06dd },
        { 0x070f, 0x070f },
        { 0x0890, 0x0891 },
        { 0x08e2, 0x08e2 },
        { 0x180e, 0x180e },
        { 0x200b, 0x200b },
        { 0x200e, 0x200f },
        { 0x202a, 0x202e },
        { 0x2060, 0x2064 },
        { 0x2066, 0x206f },
        { 0xfeff, 0xfeff },
        { 0xfff9, 0xfffb },
        { 0x110bd, 0x110bd },
        { 0x110cd, 0x110cd },
        { 0x13430, 0x1343f },
        { 0x1bca0, 0x1bca3 },
        { 0x1d173, 0x1d17a },
        { 0xe0001, 0xe0001 },
    };

    for (const auto& r : ranges)
        if (c >= r.first && c <= r.last)
            return true;

    return false;
}

juce::String PresetNameRules::controlCharacterMessage()
{
    return "A name can't contain control characters such as a line break or a tab, nor invisible format characters "
           "such as a right-to-left override.";
}
