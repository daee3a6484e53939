#include "ExpectedParameters.h"

const std::vector<ExpectedParameter>& ExpectedParameter::all()
{
    static const auto table = [] {
        std::vector<ExpectedParameter> expected;

        for (const auto& row : HostParameterTable::rows)
            expected.push_back ({ juce::String::fromUTF8 (row.name), row.kind, row.defaultValue,
                                  juce::String::fromUTF8 (row.defaultText) });

        return expected;
    }();

    return table;
}
