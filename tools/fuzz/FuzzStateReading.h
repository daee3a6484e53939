#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

/** The fuzz targets' own reading of a state blob, written apart from the plug-in's reader so that
    it can judge what the plug-in accepted: a plain XML reading of the text (JUCE's binary wrapping,
    then one root element with its children), stricter than JUCE's parser where a state never
    differs from well-formed XML. */
namespace FuzzStateReading
{
/** A child of the root: its type and its attributes with their references decoded. */
struct Child
{
    std::string type;
    std::map<std::string, std::string> attributes;
};

struct Reading
{
    std::string rootName;
    std::vector<Child> children;
};

/** The reading of the blob's text, or nothing when the text is not well-formed: a close tag that
    does not name the element it closes, a root that is not closed, anything after the root but
    white space, comments and instructions, text between elements, an attribute named twice, a
    reference that is not whole, or an attribute whose name carries the "base64:" type prefix. */
std::optional<Reading> read (const juce::MemoryBlock& blob);

/** The child's type, id and value as one text, to find the same entry in another reading. */
std::string entryKey (const Child& child);
} // namespace FuzzStateReading
