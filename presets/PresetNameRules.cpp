#include "presets/PresetNameRules.h"

bool PresetNameRules::hasControlCharacters (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029)
            return true;
    }

    return false;
}

juce::String PresetNameRules::controlCharacterMessage()
{
    return "A name can't contain control characters such as a line break or a tab.";
}
