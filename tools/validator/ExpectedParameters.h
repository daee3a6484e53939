#pragma once

#include <juce_core/juce_core.h>

#include "processor/ParameterTable.h"

/** The product's host parameters as a host should see them: display name, kind and default, in the
    plug-in's host order, derived from the product's parameter table (processor/ParameterTable.h).
    The validator compares what a loaded binary exposes against this list; that the list itself
    has not changed since earlier releases is checked against the frozen host parameter lists in
    tests/data/compat (ctest Compat.HostParameters.*). */
struct ExpectedParameter
{
    using Kind = ParameterTable::Kind;

    juce::String name;
    Kind kind;
    double defaultValue;      // in the parameter's own unit, on the parameter's steps; on/off as 1/0; a choice's index
    juce::String defaultText; // the plug-in's text for its default ("" where the plug-in shows none)

    static const std::vector<ExpectedParameter>& all();

    /** The value on the row's steps within its range that a host reads for the plain value. */
    static double legalValue (const ParameterTable::Row& row, double value);

    /** The plug-in's text for a legal value of the row, in the C locale. */
    static juce::String textOf (const ParameterTable::Row& row, double value);
};
