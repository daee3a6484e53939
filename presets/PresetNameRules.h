#pragma once

#include <juce_core/juce_core.h>

/** What a preset's or a folder's name may hold beyond what the file system allows.

    Control characters (a line break, a tab, escape, ...) are refused wherever a name is given or
    brought in: the favourites file keeps one path a line, so a preset named with a line break could
    never stay a favourite, and the list and the tree could not show the name. Invisible format
    characters are refused with them: a right-to-left override shows a name as another one, and a
    zero-width space makes two names that look the same. Any thread. */
class PresetNameRules
{
public:
    /** Whether the text holds a control character (C0, DEL, C1), a line or paragraph separator or an
        invisible format character (see isFormatCharacter). */
    static bool hasControlCharacters (const juce::String& name);

    /** Unicode's format characters (category Cf): the zero-width space, the direction marks,
        embeddings, overrides and isolates, the soft hyphen, the byte-order mark, the language tag;
        not the joiners and tag characters that ordinary text and emoji sequences use. */
    static bool isFormatCharacter (juce::juce_wchar c);

    /** What the browser says when a name holds one. */
    static juce::String controlCharacterMessage();
};
