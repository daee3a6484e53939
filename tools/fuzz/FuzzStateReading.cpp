/*
 * Checks the text of a state blob as XML, separately from the plug-in's reader: read() strips
 * JUCE's binary wrapping and runs a single-pass Reader over the text, which refuses anything
 * malformed as soon as it meets it. Reader keeps one cursor, pos, that every helper advances past
 * what it consumed. readElement recurses for nested elements and records only the root's name and
 * the root's direct children. entryKey then turns a child into a lookup key, so entries can be
 * matched between two readings.
 */
#include "FuzzStateReading.h"

#include <cstring>
#include <string_view>

namespace FuzzStateReading
{
namespace
{
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Any byte from 0x80 up counts as a name character, so a UTF-8 name passes whole without being
// decoded.
bool isNameCharacter (char c, bool first)
{
    const auto byte = static_cast<unsigned char> (c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || byte >= 0x80
           || (! first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

/** Appends the character as UTF-8. */
void appendUtf8 (std::string& out, juce::uint32 code)
{
    // Encodes with the standard UTF-8 bit layout. For example, 0xE9 becomes 0xC3 (0xC0 | 0xE9 >>
    // 6) followed by 0xA9 (0x80 | 0xE9 & 0x3f). The only caller passes at most 0x10ffff, so four
    // bytes always suffice.
    if (code < 0x80)
        out += (char) code;
    else if (code < 0x800)
    {
        out += (char) (0xc0 | (code >> 6));
        out += (char) (0x80 | (code & 0x3f));
    }
    else if (code < 0x10000)
    {
        out += (char) (0xe0 | (code >> 12));
        out += (char) (0x80 | ((code >> 6) & 0x3f));
        out += (char) (0x80 | (code & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (code >> 18));
        out += (char) (0x80 | ((code >> 12) & 0x3f));
        out += (char) (0x80 | ((code >> 6) & 0x3f));
        out += (char) (0x80 | (code & 0x3f));
    }
}

class Reader
{
public:
    explicit Reader (std::string_view textToRead) : text (textToRead) {}

    // The document is accepted only when it is optional misc, exactly one element, optional misc,
    // and then the end of the text with nothing left over.
    std::optional<Reading> readDocument()
    {
        Reading reading;

        if (! skipMisc())
            return std::nullopt;

        if (! readElement (reading, 0))
            return std::nullopt;

        if (! skipMisc() || pos != text.size())
            return std::nullopt;

        return reading;
    }

private:
    // Near the end, substr returns fewer characters than the prefix, so the test is false rather
    // than reading past the text.
    bool startsWith (std::string_view prefix) const { return text.substr (pos, prefix.size()) == prefix; }

    /** White space, comments and instructions. */
    bool skipMisc()
    {
        for (;;)
        {
            while (pos < text.size() && isSpace (text[pos]))
                ++pos;

            const auto terminator = startsWith ("<!--") ? std::string_view ("-->") : startsWith ("<?") ? std::string_view ("?>")
                                                                                                       : std::string_view();

            if (terminator.empty())
                return true;

            // The search starts after the whole opener, so "<!-->" does not count as a closed
            // comment; an unterminated comment or instruction refuses the document.
            const auto end = text.find (terminator, pos + (terminator.size() == 3 ? 4 : 2));

            if (end == std::string_view::npos)
                return false;

            pos = end + terminator.size();
        }
    }

    std::optional<std::string> readName()
    {
        if (pos >= text.size() || ! isNameCharacter (text[pos], true))
            return std::nullopt;

        const auto start = pos;

        while (pos < text.size() && isNameCharacter (text[pos], false))
            ++pos;

        return std::string (text.substr (start, pos - start));
    }

    std::optional<std::string> readValue()
    {
        // Attribute values must be quoted with either quote character, and the same character must
        // close them; a raw '<' inside refuses the value.
        if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
            return std::nullopt;

        const auto quote = text[pos++];
        std::string value;

        while (pos < text.size() && text[pos] != quote)
        {
            const auto c = text[pos];

            if (c == '<')
                return std::nullopt;

            if (c != '&')
            {
                value += c;
                ++pos;
                continue;
            }

            const auto end = text.find (';', pos);

            // The longest reference accepted is '&', '#' and twelve digits, so ';' can lie at most
            // 14 characters past '&'; for example "&#123456789012;" still passes.
            if (end == std::string_view::npos || end - pos > 14) // "&#" and twelve digits
                return std::nullopt;

            const auto name = text.substr (pos + 1, end - pos - 1);
            pos = end + 1;

            if (name == "amp")
                value += '&';
            else if (name == "lt")
                value += '<';
            else if (name == "gt")
                value += '>';
            else if (name == "quot")
                value += '"';
            else if (name == "apos")
                value += '\'';
            else if (name.size() > 1 && name[0] == '#')
            {
                const auto hex = name[1] == 'x' || name[1] == 'X';
                const auto digits = name.substr (hex ? 2 : 1);
                juce::uint64 code = 0;

                // Capping the digits at 8 hex or 12 decimal keeps the code below 2^64, so the
                // accumulation never overflows. "&#;" and "&#x;" have no digits and are refused.
                if (digits.empty() || digits.size() > (hex ? 8u : 12u))
                    return std::nullopt;

                for (const auto d : digits)
                {
                    const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) d) : (d >= '0' && d <= '9' ? d - '0' : -1);

                    if (digit < 0)
                        return std::nullopt;

                    code = code * (hex ? 16u : 10u) + (juce::uint64) digit;
                }

                // A reference to character zero is refused, so no decoded value holds a zero byte;
                // entryKey relies on this for its separators.
                if (code == 0)
                    return std::nullopt;

                // A number that names no character reads as the replacement character.
                const auto isCharacter = code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
                appendUtf8 (value, isCharacter ? (juce::uint32) code : 0xfffdu);
            }
            else
                return std::nullopt;
        }

        if (pos >= text.size())
            return std::nullopt;

        ++pos;
        return value;
    }

    /** Reads an element at pos; the root's children go into the reading. */
    bool readElement (Reading& reading, int depth)
    {
        // Nesting deeper than 64 levels below the root is refused, which bounds the recursion.
        if (depth > 64 || ! startsWith ("<"))
            return false;

        ++pos;
        const auto name = readName();

        if (! name.has_value())
            return false;

        Child element { *name, {} };

        for (;;)
        {
            const auto before = pos;

            while (pos < text.size() && isSpace (text[pos]))
                ++pos;

            if (startsWith ("/>"))
            {
                pos += 2;
                return addElement (reading, std::move (element), depth);
            }

            if (startsWith (">"))
            {
                ++pos;
                break;
            }

            // Nothing was skipped and no tag end was found, so an attribute would follow the
            // previous token directly, as in a="1"b="2". That is refused.
            if (pos == before)
                return false;

            const auto attribute = readName();

            if (! attribute.has_value() || juce::String (attribute->c_str()).startsWithIgnoreCase ("base64:"))
                return false;

            while (pos < text.size() && isSpace (text[pos]))
                ++pos;

            if (! startsWith ("="))
                return false;

            ++pos;

            while (pos < text.size() && isSpace (text[pos]))
                ++pos;

            const auto value = readValue();

            // A name that repeats an earlier attribute of the same element fails emplace and
            // refuses the document.
            if (! value.has_value() || ! element.attributes.emplace (*attribute, *value).second)
                return false;
        }

        // Content: white space, comments and elements, then the matching close tag.
        for (;;)
        {
            while (pos < text.size() && isSpace (text[pos]))
                ++pos;

            if (startsWith ("<!--"))
            {
                const auto end = text.find ("-->", pos + 4);

                if (end == std::string_view::npos)
                    return false;

                pos = end + 3;
                continue;
            }

            if (startsWith ("</"))
            {
                pos += 2;
                const auto closing = readName();

                while (pos < text.size() && isSpace (text[pos]))
                    ++pos;

                // If the close tag has no readable name, closing is empty and never equals name.
                // White space is allowed before '>' but not between "</" and the name.
                if (closing != name || ! startsWith (">"))
                    return false;

                ++pos;
                return addElement (reading, std::move (element), depth);
            }

            // Any other content must be an element. Text or an instruction between elements makes
            // this call fail at its opening checks.
            if (! readElement (reading, depth + 1))
                return false;
        }
    }

    static bool addElement (Reading& reading, Child element, int depth)
    {
        // An element is added only once it closes, so the root's children keep document order.
        // Deeper elements are checked for form but are not recorded.
        if (depth == 0)
            reading.rootName = element.type;
        else if (depth == 1)
            reading.children.push_back (std::move (element));

        return true;
    }

    std::string_view text;
    size_t pos = 0;
};
} // namespace

std::optional<Reading> read (const juce::MemoryBlock& blob)
{
    // JUCE's binary wrapping: "VC2!", the length, then the text up to the first zero byte.
    if (blob.getSize() <= 8 || std::memcmp (blob.getData(), "VC2!", 4) != 0)
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (blob.getData());
    // Example: a 20-byte blob whose length field says 100 yields only its 12 bytes of text. The
    // text then ends at the first zero byte, if any.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    const std::string_view available (bytes + 8, std::min (length, blob.getSize() - 8));
    return Reader (available.substr (0, available.find ('\0'))).readDocument();
}

std::string entryKey (const Child& child)
{
    // The key is the type, a zero byte, the id, a zero byte, and the value, with "(none)" for a
    // missing attribute. Decoded values cannot hold zero bytes, so the fields cannot run into one
    // another.
    std::string key = child.type;

    for (const auto* name : { "id", "value" })
    {
        const auto found = child.attributes.find (name);
        key += '\0';
        key += found != child.attributes.end() ? found->second : std::string ("(none)");
    }

    return key;
}
} // namespace FuzzStateReading
