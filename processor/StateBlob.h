#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

/** Replaces the block's content with the blob of the element. */
void write (const juce::XmlElement& xml, juce::MemoryBlock& destination);

/** Decodes a blob as JUCE's reader does (more than 8 bytes, the magic number, a length above 0; the
    text is the following min(length, size - 8) bytes up to the first zero byte), but also refuses
    text longer than maxTextBytes or not well-formed UTF-8, and text that nests elements deeper than
    maxNestingDepth, repeats an attribute within an element or holds text between elements. It
    refuses as well any '&' that does not start a whole reference of the kinds JUCE writes (a named
    one of the five, or the number of a character closed by ';'), and any processing instruction but
    an XML declaration at the very start: on those, JUCE 7.0.5's parser reads past its buffer, reads
    on from where no check expects, or never ends. Costs time linear in the blob's size. */
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

/** True when the element or any element below it names one attribute twice (linear time). */
bool hasRepeatedAttribute (const juce::XmlElement& element);

/** True when the element or any element below it holds a text node. */
bool hasTextElement (const juce::XmlElement& element);

/** True when the bytes are well-formed UTF-8: no overlong form, surrogate, byte C0, C1 or F5 to FF,
    nothing above U+10FFFF and no sequence cut short. */
bool isWellFormedUtf8 (const char* text, int length);

/** True when the UTF-8 XML text nests no element deeper than maxDepth levels as JUCE's parser
    reads it (comments, CDATA, processing instructions and quoted attribute values are skipped).
    Text this scan could read differently from the parser is refused: a '<' inside a tag, or a
    declaration such as a document type. The text's references must be whole (read() checks that
    first): the parser reads on from past the end of a broken one, which no scan of the text can
    follow. */
bool nestingDepthWithin (const char* text, int length, int maxDepth);

/** The number a stored value holds, as JUCE's var conversion reads it, except that a text whose
    exponent has more digits than any finite double needs reads as NaN: JUCE 7.0.5's reader
    accumulates such an exponent in an int until it overflows (undefined behaviour). */
double readNumber (const juce::var& value);

/** Replaces every non-finite "value" of a child that a parameter of the tree would read (a child
    whose "id" names a parameter, whatever its type) with that parameter's default, and every other
    value with the legal value the parameter will hold (clamped into its range, on its steps). */
void sanitiseParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);
} // namespace StateBlob
