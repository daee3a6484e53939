#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The guide's hand-written tables (parameter notes, callouts, recipes): one row a line, fields
    separated by tabs, blank lines and lines starting with "//" left out. */
class TabSeparatedFile
{
public:
    /** The rows of the file, each split into its fields (not trimmed; empty between two tabs). */
    static std::vector<juce::StringArray> readRows (const juce::File& file);
};
