#include "processor/StateBlob.h"

#include "processor/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace StateBlob
{
namespace
{
constexpr juce::uint32 magicNumber = 0x21324356; // "VC2!" in file order

/** What the references of a text are. */
enum class References
{
    whole,         ///< every '&' starts a whole reference to a character
    nonCharacters, ///< whole, but some numbers name a surrogate or lie above U+10FFFF
    broken         ///< some '&' starts no whole reference of the kinds JUCE writes
};

/** Whether every '&' starts a whole reference: one of the five named ones, or a decimal (up to 12
    digits) or hexadecimal (up to 8 digits) number other than 0, closed by ';'. Calls onNumber with
    the reference's first and one-past-last position and its number, for each number. */
template <typename OnNumber>
References scanReferences (std::string_view xml, OnNumber&& onNumber)
{
    // JUCE 7.0.5's parser reads any other name up to the next ';' wherever it is, and steps over the
    // character after a number's digits unseen (at the end of the text, it reads past its buffer).
    // Either way it reads on from a place no scan of the text expects: inside what looks like a
    // comment, say, so that elements or instructions hidden there are read. JUCE writes only the
    // forms below.
    auto result = References::whole;

    auto digitsThenSemicolon = [&] (size_t referenceStart, size_t pos, size_t maxDigits, bool hex) {
        const auto first = pos;
        juce::int64 code = 0;

        for (; pos < xml.size() && pos - first < maxDigits; ++pos)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) xml[pos])
                                   : (juce::CharacterFunctions::isDigit (xml[pos]) ? xml[pos] - '0' : -1);

            if (digit < 0)
                break;

            code = code * (hex ? 16 : 10) + digit;
        }

        if (pos == first || pos >= xml.size() || xml[pos] != ';' || code == 0)
            return false;

        if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            result = References::nonCharacters;

        onNumber (referenceStart, pos + 1, code);
        return true;
    };

    for (auto pos = xml.find ('&'); pos != std::string_view::npos; pos = xml.find ('&', pos + 1))
    {
        const auto rest = xml.substr (pos + 1);

        if (rest.substr (0, 2) == "#x" || rest.substr (0, 2) == "#X")
        {
            if (! digitsThenSemicolon (pos, pos + 3, 8, true))
                return References::broken;
        }
        else if (rest.substr (0, 1) == "#")
        {
            if (! digitsThenSemicolon (pos, pos + 2, 12, false))
                return References::broken;
        }
        else if (rest.substr (0, 4) != "amp;" && rest.substr (0, 3) != "lt;" && rest.substr (0, 3) != "gt;"
                 && rest.substr (0, 5) != "quot;" && rest.substr (0, 5) != "apos;")
            return References::broken;
    }

    return result;
}

/** The text with every reference to a number that names no character (a surrogate, or above
    U+10FFFF) replaced by one to U+FFFD. */
std::string withNonCharactersReplaced (std::string_view xml)
{
    // Versions that listed names that are not UTF-8 stored such a name's surrogates and codes beyond
    // Unicode as references: the state is whole but for the name, which named a file that is no
    // longer listed. The replacement character keeps the rest and saves back as it is read.
    std::string replaced;
    replaced.reserve (xml.size());
    size_t copiedUpTo = 0;

    scanReferences (xml, [&] (size_t start, size_t end, juce::int64 code) {
        if (code <= 0x10ffff && (code < 0xd800 || code > 0xdfff))
            return;

        replaced.append (xml.substr (copiedUpTo, start - copiedUpTo));
        replaced.append ("&#65533;");
        copiedUpTo = end;
    });

    replaced.append (xml.substr (copiedUpTo));
    return replaced;
}

/** True when the text holds a processing instruction other than one at its very start (the XML
    declaration). */
bool hasInstructionBesideTheDeclaration (std::string_view xml)
{
    // Inside an element, JUCE 7.0.5's parser skips an instruction as white space; where text follows,
    // it steps back over the instruction to read the text, finds it again and never ends. The loop
    // needs the two characters "<?" in the text, so refusing them wherever they stand (no state holds
    // any but its declaration) rules it out, however the parser reads what comes before.
    return xml.find ("<?", xml.substr (0, 2) == "<?" ? 2 : 0) != std::string_view::npos;
}
} // namespace

int writtenTextBytes (const juce::ValueTree& state)
{
    const auto xml = state.createXml();

    if (xml == nullptr)
        return 0;

    juce::MemoryBlock blob;
    write (*xml, blob);
    return (int) blob.getSize() - 9; // the header and the closing zero byte
}

const std::vector<PluginEntry>& pluginEntries()
{
    static const auto entries = [] {
        std::vector<PluginEntry> list;

        for (const auto& key : { Globals::pTooltipBtn, Globals::pVersion, Globals::pRedDotState, Globals::pWindowHeight,
                                 Globals::pWindowWidth, Globals::pIOMeterMode, Globals::pGraphTypeSldr, Globals::pGraphRadioSldr })
            list.push_back ({ key, maxNumberBytes });

        for (const auto* keys : { &Globals::pMinQBackupArray, &Globals::pMaxQBackupArray })
            for (const auto& key : *keys)
                list.push_back ({ key, maxNumberBytes });

        list.push_back ({ Globals::pPresetName, maxPresetNameCharacters * maxBytesPerWrittenCharacter });
        return list;
    }();

    return entries;
}

bool isPluginEntry (const juce::String& key)
{
    const auto& entries = pluginEntries();
    return std::any_of (entries.begin(), entries.end(), [&key] (const auto& entry) { return entry.key.equalsIgnoreCase (key); });
}

namespace
{
/** The bytes the writer gives the text as an attribute value. */
int writtenValueBytes (const juce::String& text)
{
    juce::XmlElement element ("a");
    element.setAttribute ("v", text);
    return (int) element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).getNumBytesAsUTF8()
           - (int) std::string_view ("<a v=\"\"/>").size();
}

/** The bytes of ` value="(value)"`, with a value of valueBytes. */
int valueAttributeBytes (int valueBytes)
{
    return (int) std::string_view (" value=\"\"").size() + valueBytes;
}

/** The bytes of `<(type) id="(id)" value="(value)"/>`, with a value of valueBytes. */
int entryBytes (const juce::String& type, const juce::String& id, int valueBytes)
{
    return (int) std::string_view ("< id=\"\"/>").size() + (int) type.getNumBytesAsUTF8() + writtenValueBytes (id)
           + valueAttributeBytes (valueBytes);
}
} // namespace

int largestSaveBytes (const juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");
    const auto& entries = pluginEntries();
    std::vector<bool> entryFound (entries.size(), false);
    std::unordered_map<juce::String, bool> parameterFound;

    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameterFound[ranged->paramID] = false;

    auto bytes = (juce::int64) writtenTextBytes (state);

    for (const auto& child : state)
    {
        const auto id = child.getProperty (idProperty).toString();
        auto maxValueBytes = -1;

        if (auto found = parameterFound.find (id); found != parameterFound.end())
        {
            found->second = true;
            maxValueBytes = maxNumberBytes;
        }
        else if (child.getType().toString().equalsIgnoreCase (Globals::pEXTRATree))
        {
            for (size_t i = 0; i < entries.size(); ++i)
            {
                if (entries[i].key.equalsIgnoreCase (id))
                {
                    entryFound[i] = true;
                    maxValueBytes = entries[i].maxValueBytes;
                }
            }
        }

        if (maxValueBytes < 0)
            continue;

        const auto current = child.hasProperty (valueProperty)
                                 ? valueAttributeBytes (writtenValueBytes (child.getProperty (valueProperty).toString()))
                                 : 0;
        bytes += juce::jmax (0, valueAttributeBytes (maxValueBytes) - current);
    }

    for (const auto& [id, found] : parameterFound)
        if (! found)
            bytes += entryBytes ("PARAM", id, maxNumberBytes);

    for (size_t i = 0; i < entries.size(); ++i)
        if (! entryFound[i])
            bytes += entryBytes (Globals::pEXTRATree, entries[i].key, entries[i].maxValueBytes);

    return (int) juce::jmin (bytes, (juce::int64) std::numeric_limits<int>::max());
}

void write (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (xml, destination);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return {};

    const auto lengthField = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (lengthField == 0 || lengthField > (juce::uint32) std::numeric_limits<int>::max())
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = juce::jmin (sizeInBytes - 8, (int) lengthField);

    // The text ends at the first zero byte; only that part has to be valid UTF-8.
    int length = 0;
    while (length < available && text[length] != 0)
        ++length;

    return length == 0 ? nullptr : readText (text, length, maxTextBytes);
}

std::unique_ptr<juce::XmlElement> readText (const char* text, int length, int maxBytes)
{
    if (text == nullptr || length <= 0 || length > maxBytes)
        return {};

    const std::string_view view (text, (size_t) length);

    // A zero byte would end the text JUCE parses early (a file's text; a blob's ends before one).
    if (view.find ('\0') != std::string_view::npos || ! isWellFormedUtf8 (text, length))
        return {};

    const auto references = scanReferences (view, [] (size_t, size_t, juce::int64) {});

    if (references == References::broken || hasInstructionBesideTheDeclaration (view)
        || ! hasWellFormedStructure (text, length, maxNestingDepth))
        return {};

    auto xml = references == References::whole
                   ? juce::parseXML (juce::String::fromUTF8 (text, length))
                   : [&view] {
                         const auto replaced = withNonCharactersReplaced (view);
                         return juce::parseXML (juce::String::fromUTF8 (replaced.data(), (int) replaced.size()));
                     }();

    // JUCE's parser accepts an element that names an attribute twice; such text is not XML, and
    // its values would not save back as they were read. Text between elements has no place in a
    // state (a value tree cannot hold it), so applying the rest would apply only part of the blob.
    if (xml == nullptr || hasRepeatedAttribute (*xml) || hasTextElement (*xml))
        return {};

    return xml;
}

namespace
{
/** The text scan of hasRepeatedAttribute over the element and everything below it. */
bool textRepeatsAnAttribute (const juce::XmlElement& element)
{
    // The element's own single-line text lists its attributes in order, every value in double
    // quotes with any quote inside escaped: one pass over it, with each name mapped to the last tag
    // it was seen in, is linear. (Clearing a set for every tag would not be: a hash set keeps the
    // buckets of its largest tag, and clearing costs them all.)
    juce::MemoryOutputStream stream;
    element.writeTo (stream, juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const std::string_view xml (static_cast<const char*> (stream.getData()), stream.getDataSize());

    std::unordered_map<std::string_view, size_t> lastTagOfName;
    size_t pos = 0, tag = 0;

    while ((pos = xml.find ('<', pos)) != std::string_view::npos)
    {
        if (++pos < xml.size() && xml[pos] == '/')
            continue;

        ++tag;
        pos = xml.find_first_of (" />", pos);

        while (pos < xml.size() && xml[pos] == ' ')
        {
            const auto nameStart = pos + 1;
            const auto equals = xml.find ('=', nameStart);
            const auto closingQuote = equals == std::string_view::npos ? equals : xml.find ('"', equals + 2);

            if (closingQuote == std::string_view::npos)
                return false; // cannot happen in JUCE's own output

            auto& lastTag = lastTagOfName[xml.substr (nameStart, equals - nameStart)];

            if (lastTag == tag)
                return true;

            lastTag = tag;

            pos = closingQuote + 1;
        }
    }

    return false;
}
} // namespace

bool hasRepeatedAttribute (const juce::XmlElement& element)
{
    // JUCE lists an element's attributes only by index, each reached from the head of the list, so
    // comparing them pairwise costs the cube of their number. That is cheap for the few a state
    // element has; an element with more is checked, with all below it, by one scan of its text.
    constexpr int fewAttributes = 16;
    const auto numAttributes = element.getNumAttributes();

    if (numAttributes > fewAttributes)
        return textRepeatsAnAttribute (element);

    for (auto i = 0; i < numAttributes; ++i)
        for (auto j = i + 1; j < numAttributes; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (auto* child : element.getChildIterator())
        if (hasRepeatedAttribute (*child))
            return true;

    return false;
}

bool hasTextElement (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (child->isTextElement() || hasTextElement (*child))
            return true;

    return false;
}

bool isWellFormedUtf8 (const char* text, int length)
{
    // JUCE's own check lets overlong forms (C0 AF for "/"), surrogates and the bytes C0 and C1
    // through; its strings then hold fewer characters than the bytes announced, and the state saves
    // back different from what was read.
    return length >= 0 && Utf8Text::isWellFormed (text, (size_t) length);
}

bool hasWellFormedStructure (const char* text, int length, int maxDepth)
{
    // Every byte of a multi-byte UTF-8 character is above 0x7f, so the ASCII syntax can be scanned
    // byte by byte. JUCE 7.0.5's parser ends an element at any close tag without comparing names,
    // reads only the first element and ignores whatever follows it, so a damaged text would be read
    // as a smaller state: this scan accepts only the grammar our writer uses (with any white space
    // and comments between tags), where the parser and the scan cannot read the text differently.
    // Names are ASCII XML names (JUCE's parser reads any letter into a name and asserts on names XML
    // does not allow); an attribute name never carries JUCE's "base64:" type prefix, which the
    // value tree would decode into a memory block of whatever size the value claims.
    const std::string_view xml (text, (size_t) juce::jmax (0, length));
    size_t pos = 0;
    std::vector<std::string_view> openElements;
    auto rootSeen = false;

    const auto atEnd = [&xml, &pos] { return pos >= xml.size(); };
    const auto skipSpace = [&xml, &pos] {
        while (pos < xml.size() && (xml[pos] == ' ' || xml[pos] == '\t' || xml[pos] == '\n' || xml[pos] == '\r'))
            ++pos;
    };
    const auto readName = [&xml, &pos]() -> std::string_view {
        const auto isStart = [] (char c) { return c == ':' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        const auto isBody = [&isStart] (char c) { return isStart (c) || c == '-' || c == '.' || (c >= '0' && c <= '9'); };

        if (pos >= xml.size() || ! isStart (xml[pos]))
            return {};

        const auto start = pos;

        while (pos < xml.size() && isBody (xml[pos]))
            ++pos;

        // The parser would read a letter beyond ASCII on into the name.
        if (pos < xml.size() && static_cast<unsigned char> (xml[pos]) >= 0x80)
            return {};

        return xml.substr (start, pos - start);
    };
    const auto isTyped = [] (std::string_view name) {
        constexpr std::string_view typePrefix ("base64:");

        if (name.size() < typePrefix.size())
            return false;

        for (size_t i = 0; i < typePrefix.size(); ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) name[i]) != (juce::juce_wchar) typePrefix[i])
                return false;

        return true;
    };

    // The XML declaration, at the very start only.
    if (xml.substr (0, 2) == "<?")
    {
        const auto end = xml.find ("?>", 2);

        if (end == std::string_view::npos)
            return false;

        pos = end + 2;
    }

    for (;;)
    {
        skipSpace();

        if (atEnd())
            return rootSeen && openElements.empty();

        // Text, before the root, inside it or after it.
        if (xml[pos] != '<')
            return false;

        if (xml.substr (pos, 4) == "<!--")
        {
            // "<!-->" does not end the comment it opens.
            const auto end = xml.find ("-->", pos + 4);

            if (end == std::string_view::npos)
                return false;

            pos = end + 3;
            continue;
        }

        // Anything but white space and comments after the root.
        if (rootSeen && openElements.empty())
            return false;

        if (xml.substr (pos, 2) == "</")
        {
            pos += 2;
            const auto name = readName();
            skipSpace();

            if (name.empty() || openElements.empty() || name != openElements.back() || atEnd() || xml[pos] != '>')
                return false;

            ++pos;
            openElements.pop_back();
            continue;
        }

        // An element (declarations, sections and instructions have no name here).
        ++pos;
        const auto name = readName();

        if (name.empty())
            return false;

        rootSeen = true;

        for (;;)
        {
            const auto beforeSpace = pos;
            skipSpace();

            if (atEnd())
                return false;

            if (xml[pos] == '/')
            {
                if (xml.substr (pos, 2) != "/>")
                    return false;

                pos += 2;
                break;
            }

            if (xml[pos] == '>')
            {
                ++pos;
                openElements.push_back (name);

                if ((int) openElements.size() > maxDepth)
                    return false;

                break;
            }

            // An attribute: white space, its name, '=' and a quoted value without '<'.
            const auto attribute = pos > beforeSpace ? readName() : std::string_view();

            if (attribute.empty() || isTyped (attribute))
                return false;

            skipSpace();

            if (atEnd() || xml[pos] != '=')
                return false;

            ++pos;
            skipSpace();

            if (atEnd() || (xml[pos] != '"' && xml[pos] != '\''))
                return false;

            const auto end = xml.find (xml[pos], pos + 1);

            if (end == std::string_view::npos || xml.substr (pos + 1, end - pos - 1).find ('<') != std::string_view::npos)
                return false;

            pos = end + 1;
        }
    }
}

bool fromBase64Text (juce::StringRef text, juce::MemoryBlock& destination)
{
    destination.reset();
    const std::string_view view (text.text.getAddress(), text.text.sizeInBytes() - 1);
    const auto dot = view.find ('.');

    // JUCE writes the count as String (size_t): at most ten digits for any state a blob can hold.
    constexpr size_t maxCountDigits = 10;

    if (dot == std::string_view::npos || dot == 0 || dot > maxCountDigits)
        return false;

    juce::int64 count = 0;

    for (size_t i = 0; i < dot; ++i)
    {
        if (view[i] < '0' || view[i] > '9')
            return false;

        count = count * 10 + (view[i] - '0');
    }

    // Every character after the dot gives six bits at most (the decoder skips any other).
    const auto capacity = (juce::int64) ((view.size() - dot - 1) * 6 / 8);

    if (count > capacity)
        return false;

    return destination.fromBase64Encoding (text);
}

double readNumber (const juce::var& value)
{
    if (! value.isString())
        return static_cast<double> (value);

    // Only the leading number counts, as for JUCE's reader; its exponent's significant digits
    // are what the reader multiplies up.
    auto text = value.toString().getCharPointer();
    text.incrementToEndOfWhitespace();

    if (*text == '+' || *text == '-')
        ++text;

    while (text.isDigit() || *text == '.')
        ++text;

    if (*text == 'e' || *text == 'E')
    {
        ++text;

        if (*text == '+' || *text == '-')
            ++text;

        while (*text == '0')
            ++text;

        constexpr int maxExponentDigits = 6;
        auto digits = 0;

        while (text.isDigit() && digits <= maxExponentDigits)
        {
            ++text;
            ++digits;
        }

        if (digits > maxExponentDigits)
            return std::numeric_limits<double>::quiet_NaN();
    }

    return static_cast<double> (value);
}

void sanitiseParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    // A parameter the state lacks takes its default. JUCE's tree adds its entry, but writes the value
    // only when the parameter changes: over a processor where it already holds its default, the
    // entry would be saved without a value, and the same state would save differently elsewhere.
    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged != nullptr && ! state.getChildWithProperty (idProperty, ranged->paramID).isValid())
        {
            juce::ValueTree entry ("PARAM");
            entry.setProperty (idProperty, ranged->paramID, nullptr);
            entry.setProperty (valueProperty, ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
            state.appendChild (entry, nullptr);
        }
    }

    for (auto child : state)
    {
        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr)
            continue;

        // An entry that names a parameter but gives no value is a parameter the state lacks: its
        // default, written out for the same reason as above.
        const auto value = child.hasProperty (valueProperty) ? readNumber (child.getProperty (valueProperty))
                                                             : std::numeric_limits<double>::quiet_NaN();

        if (! std::isfinite (value))
        {
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
            continue;
        }

        // The tree keeps the value the parameter will hold (inside its range, on its steps), so a
        // restored state saves back as it was restored: a switch stored as 0.52 is stored as on.
        const auto legal = parameter->getNormalisableRange().snapToLegalValue ((float) value);

        if ((double) legal != value)
            child.setProperty (valueProperty, legal, nullptr);
    }
}
} // namespace StateBlob
