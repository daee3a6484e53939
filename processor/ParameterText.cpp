/*
 * Formats host parameter values as text and reads typed text back into numbers. Every number goes
 * through a stream set to the classic locale, so the decimal point is '.' whatever locale the host
 * has installed. fixedStyle binds a decimals count and a suffix into a formatter that calls fixed.
 * choiceName clamps and truncates an index before looking it up.
 */
#include "processor/ParameterText.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace ParameterText
{
namespace
{
std::ostringstream classicStream()
{
    std::ostringstream stream;
    // The classic locale keeps 0.5 printing as "0.5" rather than "0,5" under a host locale that
    // uses a comma.
    stream.imbue (std::locale::classic());
    return stream;
}
} // namespace

juce::String onOff (float value, int)
{
    return value > 0.5f ? "ON" : "OFF";
}

juce::String empty (float, int)
{
    return {};
}

juce::String general (float value, int)
{
    auto stream = classicStream();
    stream << (double) value;
    return stream.str();
}

juce::String fixed (float value, int decimals, const juce::String& suffix)
{
    auto stream = classicStream();
    // For example, -0.001 with two decimals prints "-0.00". Only zeros and the point follow the
    // '-', so the sign is dropped, giving "0.00".
    stream << std::fixed << std::setprecision (decimals) << (double) value;
    auto text = juce::String (stream.str());

    // A tiny negative left over from range snapping must not read "-0.00 dB".
    if (text.startsWithChar ('-') && text.substring (1).removeCharacters ("0.").isEmpty())
        text = text.substring (1);

    return text + suffix;
}

ValueToText fixedStyle (int decimals, juce::String suffix)
{
    return [decimals, suffix] (float value, int) { return fixed (value, decimals, suffix); };
}

float readNumber (const juce::String& text)
{
    auto pointer = text.getCharPointer();
    return (float) juce::CharacterFunctions::readDoubleValue (pointer);
}

juce::String choiceName (const juce::Array<juce::String>& names, float index)
{
    if (! std::isfinite (index))
        return "Unknown";

    // Clamping first keeps the int conversion in range. With three names, 2.7 truncates to 2 and
    // gives names[2], and 9 clamps to 3, which gives "Unknown". -0.5 truncates to 0 and gives
    // names[0].
    const auto i = (int) std::trunc (juce::jlimit (-1.0f, (float) names.size(), index));
    return juce::isPositiveAndBelow (i, names.size()) ? names[i] : juce::String ("Unknown");
}
} // namespace ParameterText
