/*
 * Reads a file's lines and splits each line that is not blank and not a trimmed "//" comment into
 * tab-separated fields.
 */
#include "tools/guide/TabSeparatedFile.h"

std::vector<juce::StringArray> TabSeparatedFile::readRows (const juce::File& file)
{
    std::vector<juce::StringArray> rows;
    juce::StringArray lines;
    file.readLines (lines);

    for (const auto& line : lines)
        if (! line.trim().isEmpty() && ! line.trim().startsWith ("//"))
            rows.push_back (juce::StringArray::fromTokens (line, "\t", {}));

    return rows;
}
