#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/Globals.h"

/** The plug-in state blob: JUCE's binary wrapping of the state XML (magic "VC2!", the little-endian
    length of the text, the XML on one line, a zero byte). It is what the host stores and the whole
    content of every preset file.

    Reading is strict, because a blob may come from a damaged or foreign file: anything that is not
    complete, valid UTF-8 XML of a sane shape yields nothing, and nothing is ever half-read.
*/
namespace StateBlob
{
/** The deepest element nesting a blob may have. The state is two levels deep; the limit only keeps
    a damaged file from exhausting the stack of the recursive XML parser. */
inline constexpr int maxNestingDepth = 32;

/** The longest state text a blob may hold. A state is about 4 KiB; JUCE's parser spends time that
    grows with the square of the text on some damaged texts (many distinct names, long runs of
    references), which near the 16 MiB a preset file may have would take an hour. At this length
    the worst of them takes a fraction of a second. */
inline constexpr int maxTextBytes = 128 * 1024;

/** The longest preset name (the preset's path below the presets folder) a state stores, in
    characters. No file JUCE can open lies deeper: a path on Linux has at most 4096 bytes. A longer
    name is stored empty (no current preset), never cut, which would name another file. */
inline constexpr int maxPresetNameCharacters = 4096;

/** The most bytes a number takes in a saved state (JUCE writes a double with at most 15
    significant digits: "-1.23456789012345e-300"), with room to spare. */
inline constexpr int maxNumberBytes = 24;

/** The most bytes JUCE's writer spends on one character of a value (a reference such as
    "&#1114111;"). */
inline constexpr int maxBytesPerWrittenCharacter = 10;

/** An EXTRA entry the plug-in writes into its own state (found ignoring case, as ExtraSettings
    finds it), with the most bytes its value takes once written. */
struct PluginEntry
{
    juce::String key;
    int maxValueBytes;
};

/** Every EXTRA entry the plug-in writes into its state: the editor's settings, the preset name (at
    most maxPresetNameCharacters, each written as a reference at worst), the version, the modified
    dot and the Q backups. setEXTRAState asserts that a key it writes is listed here. */
const std::vector<PluginEntry>& pluginEntries();

/** Whether the plug-in may write the EXTRA key (pluginEntries(), ignoring case). */
bool isPluginEntry (const juce::String& key);

/** The most bytes the text of any later save of the state can take, whatever the plug-in writes
    into it once applied: its own text, plus, for every child whose "id" names a parameter or a
    plugin entry, the room for the longest value that entry can get, plus a whole entry for each
    parameter (the parameter tree adds the ones a state lacks) and each plugin entry the state
    lacks. Each later save has at most the same bound, so a state accepted because this stays
    within maxTextBytes saves into blobs that are accepted again. Linear in the state's size. */
int largestSaveBytes (const juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);

/** The length of the text write() gives the tree's XML. */
int writtenTextBytes (const juce::ValueTree& state);

/** Replaces the block's content with the blob of the element. */
void write (const juce::XmlElement& xml, juce::MemoryBlock& destination);

/** Decodes a blob as JUCE's reader does (more than 8 bytes, the magic number, a length above 0; the
    text is the following min(length, size - 8) bytes up to the first zero byte), but also refuses
    text longer than maxTextBytes or not well-formed UTF-8, text that hasWellFormedStructure()
    refuses (a close tag that names another element, an unclosed root, anything after the root,
    elements nested deeper than maxNestingDepth, a typed attribute, text between elements), and
    text that repeats an attribute within an element. It refuses as well any '&' that does not
    start a whole reference of the kinds JUCE writes (a named one of the five, or a number other
    than 0 closed by ';'), and any processing instruction but an XML declaration at the very
    start: on those, JUCE 7.0.5's parser reads past its buffer, reads on from where no check
    expects, or never ends. A number that names no character (a surrogate, or above U+10FFFF, as
    versions that listed names that were not UTF-8 wrote a preset's name) reads as U+FFFD.
    Costs time linear in the blob's size. */
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

/** The checks read() makes on a blob's text and the parse, for the text of any XML file the
    plug-in reads (the favourites' settings file too): nothing unless the text is at most maxBytes,
    holds no zero byte and passes every check. */
std::unique_ptr<juce::XmlElement> readText (const char* text, int length, int maxBytes);

/** True when the element or any element below it names one attribute twice (linear time). */
bool hasRepeatedAttribute (const juce::XmlElement& element);

/** True when the element or any element below it holds a text node. */
bool hasTextElement (const juce::XmlElement& element);

/** True when the bytes are well-formed UTF-8: no overlong form, surrogate, byte C0, C1 or F5 to FF,
    nothing above U+10FFFF and no sequence cut short. */
bool isWellFormedUtf8 (const char* text, int length);

/** True when the UTF-8 XML text has the shape our writer gives a state: an optional XML
    declaration at the very start, then one element, closed, with every close tag naming the
    element it closes, elements nested no deeper than maxDepth, ASCII XML names, attributes
    written name="value" (or with single quotes) with no '<' in a value and no name that carries
    JUCE's "base64:" type prefix (in any letter case), and nothing but white space and comments
    between tags, before the element or after it. The text's references must be whole (read()
    checks that first): the parser reads on from past the end of a broken one, which no scan of
    the text can follow. */
bool hasWellFormedStructure (const char* text, int length, int maxDepth);

/** Decodes the text JUCE's LV2 wrapper stores for the state (MemoryBlock::toBase64Encoding: the
    byte count in decimal, a dot, then six bits per character) as MemoryBlock::fromBase64Encoding
    does, except that a count that is not plain decimal digits, or more bytes than the characters
    after the dot can fill, leaves the block empty (a state that is refused) and returns false:
    JUCE's decoder allocates the count it reads, so a negative count throws std::bad_alloc and a
    huge one takes gigabytes. The LV2 wrapper decodes with this (see tools/lv2/PatchLv2Client.cmake). */
bool fromBase64Text (juce::StringRef text, juce::MemoryBlock& destination);

/** The number a stored value holds, as JUCE's var conversion reads it, except that a text whose
    exponent has more digits than any finite double needs reads as NaN: JUCE 7.0.5's reader
    accumulates such an exponent in an int until it overflows (undefined behaviour). */
double readNumber (const juce::var& value);

/** Replaces every non-finite "value" of a child that a parameter of the tree would read (a child
    whose "id" names a parameter, whatever its type) with that parameter's default, and every other
    value with the legal value the parameter will hold (clamped into its range, on its steps). */
void sanitiseParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);
} // namespace StateBlob
