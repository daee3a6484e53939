#pragma once

#include <juce_core/juce_core.h>

/** What a preset's or a folder's name may hold beyond what the file system allows.

    Control characters (a line break, a tab, escape, ...) are refused wherever a name is given or
    brought in: the favourites file keeps one path a line, so a preset named with a line break could
    never stay a favourite, and the list and the tree could not show the name. Any thread. */
class PresetNameRules
{
public:
    /** Whether the text holds a control character (C0, DEL, C1) or a line or paragraph separator. */
    static bool hasControlCharacters (const juce::String& name);

    /** What the browser says when a name holds one. */
    static juce::String controlCharacterMessage();
};
