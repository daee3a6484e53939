#pragma once

#include <juce_core/juce_core.h>

#include "HostParameterTable.h"

/** The product's 81 host parameters as a host sees them: display name, kind and default, in the
    plug-in's host order, taken from the promised table (HostParameterTable.h). The validator compares
    what a loaded binary exposes against this table. */
struct ExpectedParameter
{
    using Kind = HostParameterTable::Kind;

    juce::String name;
    Kind kind;
    double defaultValue;      // in the parameter's own unit; on/off as 1/0; a choice's index
    juce::String defaultText; // the plug-in's text for its default ("" where the plug-in shows none)

    static const std::vector<ExpectedParameter>& all();
};
