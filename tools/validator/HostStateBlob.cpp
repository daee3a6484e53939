/*
 * Finds and swaps the plug-in's own state inside a host's stored blob. LV2 blobs are read as
 * Turtle text, and the base64 between the StateString key and the next quote is the plug-in's
 * state. Any other format is read as JUCE binary XML, where the IComponent element's base64 text
 * is decoded and the wrapper trailer is measured from its end. extract drops that trailer. replace
 * puts new inner state in front of the original trailer and writes the XML back.
 */
#include "HostStateBlob.h"

namespace
{
// The key ends with the property's closing '>' and the opening quote, so the index just after it
// is the first character of the value.
const juce::String lv2StateKey { ":StateString> \"" };
const juce::String vst3ComponentTag { "IComponent" };
const juce::String jucePrivateDataMagic { "JUCEPrivateData" };

/** JUCE's VST3 wrapper appends its own trailer to the plug-in's state: a zero int64, its private
    data, the private data's size as int64 and "JUCEPrivateData". Returns the trailer's length. */
size_t findJuceTrailer (const juce::MemoryBlock& componentState)
{
    const auto magicLength = (size_t) jucePrivateDataMagic.length();
    const auto size = componentState.getSize();

    // Anything shorter than the magic plus its two int64 fields cannot hold a trailer and is
    // treated as having none.
    if (size < magicLength + 2 * sizeof (juce::int64))
        return 0;

    const auto* bytes = static_cast<const char*> (componentState.getData());

    if (std::memcmp (bytes + size - magicLength, jucePrivateDataMagic.toRawUTF8(), magicLength) != 0)
        return 0;

    // The private-data size sits just before the magic, little-endian. With 10 bytes of private
    // data and the 15-character magic, the trailer is 10 + 15 + 16 = 41 bytes.
    const auto privateSize = (juce::uint64) juce::ByteOrder::littleEndianInt64 (bytes + size - magicLength - sizeof (juce::int64));
    const auto trailer = privateSize + magicLength + 2 * sizeof (juce::int64);
    // A size field claiming more than the whole block gives 0, so the block is then kept whole
    // rather than cut past its start.
    return trailer <= size ? (size_t) trailer : 0;
}

/** The quoted StateString value in the Turtle text: start and end indices of its content. */
std::optional<juce::Range<int>> findLv2State (const juce::String& text)
{
    const auto key = text.indexOf (lv2StateKey);

    if (key < 0)
        return std::nullopt;

    const auto start = key + lv2StateKey.length();
    const auto end = text.indexOfChar (start, '"');
    // A key with no closing quote counts as no state.
    return end < 0 ? std::nullopt : std::optional<juce::Range<int>> ({ start, end });
}

juce::String decodeText (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}

std::optional<juce::MemoryBlock> fromBase64 (const juce::String& text)
{
    juce::MemoryBlock decoded;

    if (! decoded.fromBase64Encoding (text))
        return std::nullopt;

    return decoded;
}
} // namespace

std::optional<juce::MemoryBlock> HostStateBlob::extract (PluginLoader::Format format, const juce::MemoryBlock& hostBlob)
{
    if (format == PluginLoader::Format::lv2)
    {
        const auto text = decodeText (hostBlob);
        const auto range = findLv2State (text);
        // A missing key or undecodable base64 both yield nothing.
        return range.has_value() ? fromBase64 (text.substring (range->getStart(), range->getEnd())) : std::nullopt;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());

    if (xml == nullptr)
        return std::nullopt;

    auto* component = xml->getChildByName (vst3ComponentTag);
    auto componentState = component != nullptr ? fromBase64 (component->getAllSubText()) : std::nullopt;

    // Cuts the trailer off the end; with no trailer found the length is 0 and the block is
    // unchanged.
    if (componentState.has_value())
        componentState->setSize (componentState->getSize() - findJuceTrailer (*componentState));

    return componentState;
}

std::optional<juce::MemoryBlock> HostStateBlob::replace (PluginLoader::Format format, const juce::MemoryBlock& hostBlob,
                                                         const juce::MemoryBlock& innerState)
{
    if (format == PluginLoader::Format::lv2)
    {
        const auto text = decodeText (hostBlob);
        const auto range = findLv2State (text);

        if (! range.has_value())
            return std::nullopt;

        // Base64 contains no quote character, so the value's closing quote still ends the new
        // value.
        const auto replaced = text.replaceSection (range->getStart(), range->getLength(), innerState.toBase64Encoding());
        return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
    }

    auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());

    if (xml == nullptr || xml->getChildByName (vst3ComponentTag) == nullptr)
        return std::nullopt;

    auto* component = xml->getChildByName (vst3ComponentTag);
    const auto componentState = fromBase64 (component->getAllSubText());

    if (! componentState.has_value())
        return std::nullopt;

    // The wrapper's trailer stays intact, so the damage reaches the plug-in's own state only.
    const auto trailerLength = findJuceTrailer (*componentState);
    auto newComponentState = innerState;
    // Copies the original trailer's bytes unchanged after the new state; with no trailer, nothing
    // is appended.
    newComponentState.append (static_cast<const char*> (componentState->getData()) + componentState->getSize() - trailerLength, trailerLength);
    // Removes the old base64 text node before adding the new one, so the element holds only the
    // new text.
    component->deleteAllChildElements();
    component->addTextElement (newComponentState.toBase64Encoding());

    juce::MemoryBlock result;
    // Writes the edited XML back in the same binary wrapper that getXmlFromBinary read.
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
