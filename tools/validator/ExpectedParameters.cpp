/*
 * Builds the list of expected host parameters from the product's parameter table. Each row's
 * default is snapped onto the row's steps and clamped into its range by legalValue. textOf then
 * formats that value the way the plug-in does. all() builds the list once and keeps it for later
 * calls.
 */
#include "ExpectedParameters.h"

#include <cmath>
#include <cstdio>

double ExpectedParameter::legalValue (const ParameterTable::Row& row, double value)
{
    // Rounds to the nearest whole step counted from the range's start, e.g. start -14, interval
    // 0.1, value 0.04: (0.04 + 14) / 0.1 = 140.4, rounds to 140, gives 0.0.
    const auto onSteps = row.range.start + row.range.interval * std::round ((value - row.range.start) / row.range.interval);
    return juce::jlimit ((double) row.range.start, (double) row.range.end, onSteps);
}

juce::String ExpectedParameter::textOf (const ParameterTable::Row& row, double value)
{
    using Text = ParameterTable::Text;
    char text[64] {};

    // The plug-in formats the single-precision value.
    const auto v = (double) (float) value;

    switch (row.text.style)
    {
        case Text::none: return {};
        // Anything above 0.5 counts as on, so a plain value of 1 reads "ON" and 0 reads "OFF".
        case Text::onOff: return value > 0.5 ? "ON" : "OFF";
        case Text::choice:
        {
            const auto index = (int) value;
            const auto& names = row.family == ParameterTable::Family::scale ? ParameterTable::scaleNames : ParameterTable::matrixNames;
            const auto count = row.family == ParameterTable::Family::scale ? ParameterTable::numScales : ParameterTable::numMatrixModes;
            // The index is truncated toward zero; one outside the name list reads "Unknown".
            return juce::isPositiveAndBelow (index, count) ? juce::String (names[index]) : juce::String ("Unknown");
        }
        case Text::general: std::snprintf (text, sizeof (text), "%g", v); break;
        case Text::fixed: std::snprintf (text, sizeof (text), "%.*f", row.text.decimals, v); break;
    }

    auto result = juce::String (text);

    // Drops the sign from a negative zero, so "-0.0" or "-0.00" reads as "0.0" or "0.00", while
    // "-0.5" keeps it.
    if (result.startsWithChar ('-') && result.substring (1).removeCharacters ("0.").isEmpty())
        result = result.substring (1);

    return result;
}

const std::vector<ExpectedParameter>& ExpectedParameter::all()
{
    // The static is built on the first call only, in the table's row order.
    static const auto table = [] {
        std::vector<ExpectedParameter> expected;

        for (const auto& row : ParameterTable::rows)
        {
            const auto value = legalValue (row, row.defaultValue);
            expected.push_back ({ juce::String::fromUTF8 (row.name), row.kind, value, textOf (row, value) });
        }

        return expected;
    }();

    return table;
}
