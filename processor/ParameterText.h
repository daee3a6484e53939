#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The value-to-text and text-to-value functions of the host parameters.

    Every formatter ignores the host's maximum length and always formats in the C locale, whatever
    locale the host has installed.
*/
namespace ParameterText
{
using ValueToText = std::function<juce::String (float value, int maximumLength)>;
using TextToValue = std::function<float (const juce::String& text)>;

/** "ON" above 0.5, else "OFF". */
juce::String onOff (float value, int maximumLength);

/** Always the empty text. */
juce::String empty (float value, int maximumLength);

/** Up to six significant digits, trailing zeros dropped, as a C-locale stream prints a double. */
juce::String general (float value, int maximumLength);

/** Exactly the given number of decimals, then the suffix. A value that rounds to zero shows no
    minus sign ("0.0", never "-0.0"). */
juce::String fixed (float value, int decimals, const juce::String& suffix = {});

/** The "fixed" style as a formatter. */
ValueToText fixedStyle (int decimals, juce::String suffix = {});

/** The leading decimal number of the text (0 when there is none), narrowed to float. Infinities and
    NaN come back as they were read: callers decide what a non-finite number means. */
float readNumber (const juce::String& text);

/** The name at the truncated index, or "Unknown" outside the list. */
juce::String choiceName (const juce::Array<juce::String>& names, float index);
} // namespace ParameterText
