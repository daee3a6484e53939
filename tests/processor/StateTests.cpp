#include "ProcessorTestSupport.h"
#include "CaseName.h"

#include "processor/StateBlob.h"

#include <cmath>

using namespace skyloop::test;

namespace
{
class State : public testing::Test
{
protected:
    /** Every parameter's plain value, in host order. */
    static std::vector<float> valuesOf (PluginProcessor& p)
    {
        std::vector<float> values;
        for (const auto& id : p.parameterIds)
            values.push_back (plainValue (p, id));
        return values;
    }

    /** Changes a spread of parameters of every class away from their defaults. */
    static void changeSettings (PluginProcessor& p)
    {
        setPlainValue (p, Globals::pDriveSldr, 37.0f);
        setPlainValue (p, Globals::pEqGainArray[2], -5.5f);
        setPlainValue (p, Globals::pMinQArray[4], 1.37f);
        setPlainValue (p, Globals::pScaleBox, 13.0f);
        setPlainValue (p, Globals::pMatrixMSDIBox, 2.0f);
        setPlainValue (p, Globals::pEqActvBtnArray[6], 0.0f);
        setPlainValue (p, Globals::pLinkMinSldr, 0.4321f);
        setPlainValue (p, Globals::pOutGainSldr, -7.25f);
        setPlainValue (p, Globals::pPhaseBtn, 1.0f);
    }

    static juce::MemoryBlock blobOf (const juce::String& xmlText)
    {
        juce::MemoryBlock blob;
        if (auto xml = juce::parseXML (xmlText))
            StateBlob::write (*xml, blob);
        return blob;
    }

    static void restore (PluginProcessor& p, const juce::MemoryBlock& blob)
    {
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
};
} // namespace

TEST_F (State, BlobHasJucesBinaryLayoutWithOneLineOfXml)
{
    const auto blob = stateOf (*processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = (int) blob.getSize();

    ASSERT_GT (size, 9);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), size - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <T226>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), Globals::numParameters + 4); // the parameters, the Default preset's three entries and the version
}

TEST_F (State, RoundTripRestoresEveryParameterAndEveryExtraEntry)
{
    changeSettings (*processor);
    processor->setEXTRAState (3, Globals::pGraphTypeSldr, Globals::pEXTRATree);
    processor->setEXTRAState (2.0, Globals::pIOMeterMode, Globals::pEXTRATree);
    processor->setEXTRAState ("Folder/My Preset", Globals::pPresetName, Globals::pEXTRATree);
    processor->setEXTRAState (0.5123, Globals::pMinQBackupArray[7], Globals::pEXTRATree);

    const auto blob = stateOf (*processor);
    const auto expected = valuesOf (*processor);

    PluginProcessor restored;
    EXPECT_NE (valuesOf (restored), expected);
    restore (restored, blob);

    EXPECT_EQ (valuesOf (restored), expected);
    EXPECT_EQ (restored.getEXTRAState (Globals::pGraphTypeSldr, Globals::pEXTRATree).toString(), "3");
    EXPECT_EQ ((double) restored.getEXTRAState (Globals::pIOMeterMode, Globals::pEXTRATree), 2.0);
    EXPECT_EQ (restored.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Folder/My Preset");
    EXPECT_EQ ((double) restored.getEXTRAState (Globals::pMinQBackupArray[7], Globals::pEXTRATree), 0.5123);

    // The engines follow the restored values.
    EXPECT_FLOAT_EQ (restored.mainProcessor.drive.get(), 37.0f);
    EXPECT_FLOAT_EQ (restored.responseProcessor.outGain.get(), -7.25f);

    // And the blob of the restored state restores the same again.
    EXPECT_EQ (stateOf (restored), blob);
}

TEST_F (State, TextOfEveryUtf8LengthRestoresAndSavesBackUnchanged)
{
    // Two-, three- and four-byte characters, each at the edges of its well-formed range.
    const auto name = juce::String::fromUTF8 ("Caf\xc3\xa9 \xc2\x80\xdf\xbf \xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd "
                                              "\xf0\x90\x80\x80\xf0\x9d\x84\x9e\xf4\x8f\xbf\xbf");
    processor->setEXTRAState (name, Globals::pPresetName, Globals::pEXTRATree);
    const auto blob = stateOf (*processor);

    PluginProcessor restored;
    restore (restored, blob);

    EXPECT_EQ (restored.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), name);
    EXPECT_EQ (stateOf (restored), blob);
}

TEST_F (State, RootTagIsComparedIgnoringCaseAndMissingParametersTakeTheirDefaults)
{
    // Restored over other settings, so that "went to its default" and "kept its value" differ.
    const auto defaults = valuesOf (*processor);
    changeSettings (*processor);
    processor->setEXTRAState (2, Globals::pTooltipBtn, Globals::pEXTRATree);

    auto text = juce::String (R"(<?xml version="1.0" encoding="UTF-8"?> <t226><PARAM id="kx_t226_drive_sldr" value="12"/></t226>)");
    restore (*processor, blobOf (text));
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pDriveSldr), 12.0f);

    // Every parameter the blob lacks takes its default, whatever it was before; the EXTRA entries
    // the blob lacks are gone.
    auto expected = defaults;
    expected[(size_t) processor->parameterIds.indexOf (Globals::pDriveSldr)] = 12.0f;
    EXPECT_EQ (valuesOf (*processor), expected);
    EXPECT_EQ (processor->getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Invalid Tree!!");
    EXPECT_EQ (processor->getEXTRAState (Globals::pTooltipBtn, Globals::pEXTRATree).toString(), "Invalid Tree!!");
}

namespace
{
struct BrokenBlob
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
};

juce::MemoryBlock withBytes (const juce::MemoryBlock& valid, int size)
{
    return juce::MemoryBlock (valid.getData(), (size_t) juce::jmax (0, size));
}

/** The valid blob with its length field (the four bytes after the magic number) replaced. */
juce::MemoryBlock withLengthField (const juce::MemoryBlock& valid, juce::uint32 length)
{
    auto copy = valid;
    copy.copyFrom (&length, 4, 4);
    return copy;
}

juce::MemoryBlock rawBlob (const juce::String& text, bool validMagic = true)
{
    juce::MemoryOutputStream out;
    out.writeInt (validMagic ? 0x21324356 : 0x21324357);
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock seededGarbage (int size, juce::int64 seed, bool validHeader)
{
    juce::Random random (seed);
    juce::MemoryBlock block ((size_t) size);
    for (size_t i = 0; i < block.getSize(); ++i)
        block[i] = (char) random.nextInt (256);

    if (validHeader)
    {
        const juce::uint32 magic = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
        const juce::uint32 length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (size - 9));
        block.copyFrom (&magic, 0, 4);
        block.copyFrom (&length, 4, 4);
    }

    return block;
}

/** A state whose elements nest far too deep behind what comes before them in the text. */
juce::MemoryBlock deepNestingBehind (const juce::String& opening, const juce::String& closing)
{
    return rawBlob ("<T226>" + opening + juce::String::repeatedString ("<a>", 200000) + closing + "</T226>");
}

const juce::String paramText (const juce::String& value)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?> <T226><PARAM id="kx_t226_drive_sldr" value="55"/><PARAM id="kx_t226_ingain_sldr" value=")"
           + value + R"("/></T226>)";
}

/** The blob of paramText ("1" + the bytes), the bytes written as they are (a juce::String would
    re-encode them). */
juce::MemoryBlock paramBlobWithBytes (const char* bytes)
{
    const auto text = paramText ("1").toStdString();
    const auto valueEnd = text.rfind ("\"/>");
    const auto withBytes = text.substr (0, valueEnd) + bytes + text.substr (valueEnd);

    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) withBytes.size() + 1);
    out.write (withBytes.data(), withBytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

class BrokenBlobs : public TestWithDocumentsFolder<BrokenBlob>
{
};
} // namespace

TEST_P (BrokenBlobs, AreIgnoredWithoutChangingAnything)
{
    PluginProcessor processor;
    setPlainValue (processor, Globals::pDriveSldr, 17.0f);
    processor.setEXTRAState (2, Globals::pTooltipBtn, Globals::pEXTRATree);

    const auto before = stateOf (processor);
    const auto broken = GetParam().make (before);
    processor.setStateInformation (broken.getData(), (int) broken.getSize());

    EXPECT_EQ (stateOf (processor), before);
    EXPECT_FLOAT_EQ (processor.mainProcessor.drive.get(), 17.0f);
}

INSTANTIATE_TEST_SUITE_P (
    EveryKind, BrokenBlobs,
    testing::Values (
        BrokenBlob { "Empty", [] (const auto&) { return juce::MemoryBlock(); } },
        BrokenBlob { "EightBytes", [] (const auto& valid) { return withBytes (valid, 8); } },
        BrokenBlob { "HeaderOnly", [] (const auto& valid) { return withBytes (valid, 9); } },
        BrokenBlob { "CutInTheMiddle", [] (const auto& valid) { return withBytes (valid, (int) valid.getSize() / 2); } },
        BrokenBlob { "CutBeforeTheRootEnds", [] (const auto& valid) { return withBytes (valid, (int) valid.getSize() - 10); } },
        BrokenBlob { "WrongMagic", [] (const auto&) { return rawBlob (paramText ("1"), false); } },
        BrokenBlob { "LengthZero", [] (const auto& valid) { return withLengthField (valid, 0); } },
        BrokenBlob { "LengthNegative", [] (const auto& valid) { return withLengthField (valid, 0xfffffff0); } },
        BrokenBlob { "ForeignRoot", [] (const auto&) { return rawBlob (R"(<?xml version="1.0"?> <T227><PARAM id="kx_t226_drive_sldr" value="55"/></T227>)"); } },
        BrokenBlob { "NotXml", [] (const auto&) { return rawBlob ("T226 drive=55"); } },
        BrokenBlob { "InvalidUtf8",
                     [] (const auto&) {
                         auto blob = rawBlob (paramText ("1"));
                         static_cast<char*> (blob.getData())[60] = (char) 0xc3; // a lead byte without its continuation
                         static_cast<char*> (blob.getData())[61] = '(';
                         return blob;
                     } },
        // Byte sequences JUCE's own UTF-8 check lets through, but which are not UTF-8: an overlong
        // form decodes to fewer characters than its bytes, so the state would save back changed.
        BrokenBlob { "OverlongTwoByteUtf8", [] (const auto&) { return paramBlobWithBytes ("\xc1\xad"); } },
        BrokenBlob { "OverlongThreeByteUtf8", [] (const auto&) { return paramBlobWithBytes ("\xe0\x80\xaf"); } },
        BrokenBlob { "OverlongFourByteUtf8", [] (const auto&) { return paramBlobWithBytes ("\xf0\x80\x80\xaf"); } },
        BrokenBlob { "SurrogateInUtf8", [] (const auto&) { return paramBlobWithBytes ("\xed\xa0\x80"); } },
        BrokenBlob { "DeeplyNested",
                     [] (const auto&) { return deepNestingBehind ({}, {}); } },
        BrokenBlob { "DeeplyNestedBehindAStrayQuote", // JUCE ends a tag at "c", the quote after it is no value's
                     [] (const auto&) { return deepNestingBehind (R"(<PARAM id="kx_t226_drive_sldr" value="55"/><PARAM id="a" b="1"c"/><PARAM id="d" e)", {}); } },
        BrokenBlob { "DocumentTypeWithEntities", // expanded into elements no scan of the text sees
                     [] (const auto&) {
                         return rawBlob (R"(<?xml version="1.0"?><!DOCTYPE T226 [<!ENTITY e "<PARAM id='kx_t226_ingain_sldr' value='3'/>">]>)"
                                         R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"/>&e;</T226>)");
                     } },
        BrokenBlob { "TextAfterAProcessingInstruction", // JUCE's parser would read it forever
                     [] (const auto&) {
                         return rawBlob (R"(<?xml version="1.0"?> <T226><PARAM id="kx_t226_drive_sldr" value="55"/>)"
                                         R"(<?note?> <!-- --> <?more?>AM id="kx_t226_ingain_sldr" value="3"/></T226>)");
                     } },
        // JUCE's parser steps over the character after a hexadecimal reference's digits unseen: at the
        // end of the text, that is the terminator, and it reads on past its buffer.
        BrokenBlob { "HexReferenceCutByTheEndOfText",
                     [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"/>&#x4)"); } },
        BrokenBlob { "HexReferenceCutByTheEndOfAValue",
                     [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="&#x)"); } },
        BrokenBlob { "TextAfterAProcessingInstructionBehindAnother", // the first one's '>' is not its end
                     [] (const auto&) { return rawBlob (R"(<?p> <![CDATA[ ?><T226><PARAM id="kx_t226_drive_sldr" value="55"/>x<?q?>y</T226>)"); } },
        BrokenBlob { "ProcessingInstructionInsideTheState", // only text after one makes the parser loop
                     [] (const auto&) { return rawBlob (R"(<T226><?p?><PARAM id="kx_t226_drive_sldr" value="55"/></T226>)"); } },
        BrokenBlob { "ProcessingInstructionBeforeTheState",
                     [] (const auto&) { return rawBlob (R"(<?xml version="1.0"?><?p?><T226><PARAM id="kx_t226_drive_sldr" value="55"/></T226>)"); } },
        // Where JUCE's parser reads a comment, a reference or a value to a different end than the
        // plain text suggests, the elements it reads after it must still be counted.
        BrokenBlob { "DeeplyNestedBehindAnEmptyComment", // the comment does not end at its own "-->"
                     [] (const auto&) { return deepNestingBehind ("<!--> <![CDATA[ -->", "]]>"); } },
        BrokenBlob { "DeeplyNestedBehindAnUnendedReference", // the parser reads a name up to the next ';'
                     [] (const auto&) { return deepNestingBehind ("&x<!--;", "-->"); } },
        BrokenBlob { "DeeplyNestedBehindAShortHexReference", // the parser steps over the '<' unseen
                     [] (const auto&) { return deepNestingBehind ("&#x4<!--", "-->"); } },
        BrokenBlob { "DeeplyNestedBehindALongDecimalReference",
                     [] (const auto&) { return deepNestingBehind ("&#123456789012<!--", "-->"); } },
        BrokenBlob { "Garbage", [] (const auto&) { return seededGarbage (5000, 1, false); } },
        BrokenBlob { "GarbageAfterValidHeader", [] (const auto&) { return seededGarbage (5000, 2, true); } },
        BrokenBlob { "ZeroBytesAfterHeader", [] (const auto&) { return rawBlob (juce::String()); } },
        BrokenBlob { "TextBetweenElements", // a value tree cannot hold it: the rest alone would be half the blob
                     [] (const auto&) {
                         return rawBlob (R"(<?xml version="1.0"?> <T226><PARAM id="kx_t226_drive_sldr" value="55"/>)"
                                         R"(AM id="kx_t226_ingain_sldr" value="3"/><PARAM id="kx_t226_ingain_sldr" value="2"/></T226>)");
                     } },
        // JUCE's parser ends an element at any close tag and reads only the first element: each of
        // these would apply part of the text.
        BrokenBlob { "CloseTagOfAnotherElement",
                     [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"/></ARAM id="kx_t226_ingain_sldr" value="3"/></T226>)"); } },
        BrokenBlob { "CloseTagOfAnOuterElement",
                     [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"></T226></PARAM>)"); } },
        BrokenBlob { "UnclosedRoot", [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"/>)"); } },
        BrokenBlob { "RootTagCut", [] (const auto&) { return rawBlob (R"(<?xml version="1.0" encoding="UTF-8"?> <T226)"); } },
        BrokenBlob { "ElementAfterTheRoot",
                     [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"/></T226><PARAM id="kx_t226_ingain_sldr" value="3"/>)"); } },
        BrokenBlob { "TextAfterTheRoot", [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"/></T226> x)"); } },
        BrokenBlob { "SectionAfterTheRoot", [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55"/></T226><![CDATA[x]]>)"); } },
        // JUCE's value tree reads a "base64:" attribute as a memory block of the size its value claims.
        BrokenBlob { "TypedAttributeOnTheRoot", [] (const auto&) { return rawBlob (R"(<T226 base64:x="4.AAAA"><PARAM id="kx_t226_drive_sldr" value="55"/></T226>)"); } },
        BrokenBlob { "TypedAttributeOnAParameter", [] (const auto&) { return rawBlob (R"(<T226><PARAM base64:id="0." id="kx_t226_drive_sldr" value="55"/></T226>)"); } },
        BrokenBlob { "TypedAttributeInCapitals", [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" BASE64:value="1.AA"/></T226>)"); } },
        // Names XML does not allow raise JUCE's assertions; a letter beyond ASCII ends no name.
        BrokenBlob { "NameStartingWithADigit", [] (const auto&) { return rawBlob (R"(<T226><1x id="kx_t226_drive_sldr" value="55"/></T226>)"); } },
        BrokenBlob { "AttributeNameStartingWithAHyphen", [] (const auto&) { return rawBlob (R"(<T226><PARAM -y="." id="kx_t226_drive_sldr" value="55"/></T226>)"); } },
        BrokenBlob { "NameWithALetterBeyondAscii", [] (const auto&) { return rawBlob (juce::String::fromUTF8 ("<T226><PARAM\xc3\xa9 id=\"kx_t226_drive_sldr\" value=\"55\"/></T226>")); } },
        BrokenBlob { "AttributesWithoutSpaceBetween", [] (const auto&) { return rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr"value="55"/></T226>)"); } },
        BrokenBlob { "RepeatedAttributeAmongThousands",
                     [] (const auto&) {
                         juce::String text (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55")");
                         for (int i = 0; i < 4000; ++i)
                             text << " a" << i << "=\"" << i << "\"";
                         text << R"( a3999="again"/></T226>)";
                         return rawBlob (text);
                     } }),
    CaseName());

TEST_F (State, EveryTruncationIsRefusedOrAppliedWhole)
{
    changeSettings (*processor);
    const auto full = stateOf (*processor);
    const auto fullValues = valuesOf (*processor);

    PluginProcessor target;
    const auto original = stateOf (target);
    const auto originalValues = valuesOf (target);

    for (int size = 0; size < (int) full.getSize(); size += 3)
    {
        SCOPED_TRACE (size);
        restore (target, original);
        restore (target, withBytes (full, size));

        const auto values = valuesOf (target);
        ASSERT_TRUE (values == originalValues || values == fullValues);
    }
}

TEST_F (State, EveryShapeOfAWholeStateIsRead)
{
    // White space and comments between tags, before the root and after it, single quotes, space
    // before a close tag's end, an empty root (every parameter at its default).
    const std::pair<const char*, float> cases[] {
        { "<?xml version=\"1.0\"?>\n<T226>\r\n\t<PARAM id=\"kx_t226_drive_sldr\" value=\"42\"/>\n</T226>\n", 42.0f },
        { R"(<T226><!-- a --><PARAM  id = 'kx_t226_drive_sldr'  value = '43' /><!-- <b> --></T226 > <!-- after --> )", 43.0f },
        { R"(<T226><PARAM id="kx_t226_drive_sldr" value="44"></PARAM></T226>)", 44.0f },
        { R"(<T226/>)", 0.0f },
    };

    for (const auto& [text, drive] : cases)
    {
        SCOPED_TRACE (text);
        setPlainValue (*processor, Globals::pDriveSldr, 17.0f);
        restore (*processor, rawBlob (text));
        EXPECT_EQ (plainValue (*processor, Globals::pDriveSldr), drive);
    }
}

TEST_F (State, CharacterReferencesAreRead)
{
    // The guard against references cut short by the end of the text must not refuse whole ones.
    restore (*processor, rawBlob (R"(<T226><PARAM id="kx_t226_drive_sldr" value="&#x34;&#50;"/></T226>)"));
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pDriveSldr), 42.0f);
}

TEST_F (State, DeclarationAndCommentsBeforeTheOutermostElementAreRead)
{
    restore (*processor, rawBlob (R"(<?xml version="1.0"?> <!-- <T227> --><T226><PARAM id="kx_t226_drive_sldr" value="42"/></T226>)"));
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pDriveSldr), 42.0f);
}

TEST (StateBlobText, ReferencesAreReadAsTheirCharacterOrAsTheReplacementCharacter)
{
    // Versions that listed file names that are not UTF-8 wrote a surrogate or a code beyond Unicode
    // of a preset's name as such a number: the state is read, with U+FFFD in its place, and saves
    // back into a state that reads the same. Zero would end the text.
    constexpr juce::juce_wchar refused = 0, replacement = 0xfffd;
    const struct
    {
        const char* reference;
        juce::juce_wchar read;
    } cases[] = { { "&#1;", 1 },
                  { "&#xD7FF;", 0xd7ff },
                  { "&#xE000;", 0xe000 },
                  { "&#x10FFFF;", 0x10ffff },
                  { "&#1114111;", 0x10ffff },
                  { "&#0;", refused },
                  { "&#x0;", refused },
                  { "&#xD800;", replacement },
                  { "&#55296;", replacement },
                  { "&#57343;", replacement },
                  { "&#x110000;", replacement },
                  { "&#1114112;", replacement },
                  { "&#2097152;", replacement },
                  { "&#999999999999;", replacement } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reference);
        const auto blob = rawBlob (juce::String (R"(<T226 a="x)") + c.reference + R"(y"/>)");
        const auto xml = StateBlob::read (blob.getData(), (int) blob.getSize());
        ASSERT_EQ (xml != nullptr, c.read != refused);

        if (xml == nullptr)
            continue;

        const auto value = xml->getStringAttribute ("a");
        EXPECT_EQ (value, "x" + juce::String::charToString (c.read) + "y");

        juce::MemoryBlock saved;
        StateBlob::write (*xml, saved);
        const auto again = StateBlob::read (saved.getData(), (int) saved.getSize());
        ASSERT_NE (again, nullptr);
        EXPECT_EQ (again->getStringAttribute ("a"), value);
    }
}

TEST (StateBlobText, TextUpToTheLengthLimitIsRead)
{
    const juce::String start (R"(<T226 a=")"), end (R"("/>)");

    for (const auto length : { StateBlob::maxTextBytes, StateBlob::maxTextBytes + 1 })
    {
        SCOPED_TRACE (length);
        const auto blob = rawBlob (start + juce::String::repeatedString ("x", length - start.length() - end.length()) + end);
        EXPECT_EQ (StateBlob::read (blob.getData(), (int) blob.getSize()) != nullptr, length <= StateBlob::maxTextBytes);
    }
}

TEST (StateBlobText, EveryCharacterTheWriterEscapesIsReadBack)
{
    // The reader refuses references it cannot trust the parser with; none may be one the writer uses.
    const auto value = juce::String::fromUTF8 ("a&b<c>d\"e'f\x01g\x7fh\xc3\xa9i\xf0\x9f\x8e\xb9j\r\n\tk");
    juce::XmlElement xml ("T226");
    xml.setAttribute ("text", value);

    juce::MemoryBlock blob;
    StateBlob::write (xml, blob);
    const auto read = StateBlob::read (blob.getData(), (int) blob.getSize());

    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("text"), value);
}

TEST_F (State, ThousandsOfDistinctAttributesAreCheckedAndApplied)
{
    // The repeated-attribute check is linear: once it compared every pair from the head of JUCE's
    // list (cubic: 4000 attributes took minutes).
    juce::String text (R"(<T226><PARAM id="kx_t226_drive_sldr" value="55")");
    for (int i = 0; i < 4000; ++i)
        text << " a" << i << "=\"" << i << "\"";
    text << "/></T226>";

    const auto xml = StateBlob::read (rawBlob (text).getData(), (int) rawBlob (text).getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getNumAttributes(), 4002);

    restore (*processor, rawBlob (text));
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pDriveSldr), 55.0f);
}

TEST (StateBlobText, RepeatedAttributesAreFoundWhereverTheyStand)
{
    struct Case
    {
        const char* xml;
        bool repeated;
    };
    const Case cases[] {
        { R"(<a x="1" y="2"/>)", false },
        { R"(<a x="1" x="2"/>)", true },
        { R"(<a x="1" y="&quot; x=&quot;"/>)", false }, // a quote inside a value is not a boundary
        { R"(<a x="1"><b x="1" y="2"><c y="1" z="2" y="3"/></b></a>)", true },
        { R"(<a x="1"><b x="1"/><b x="2"/></a>)", false }, // the same name on different elements
        { R"(<a xy="1" x="2" y="3"/>)", false },
        // Many attributes (past the pairwise check), with and without a repeat deeper down.
        { R"(<a><b a1="1" a2="2" a3="3" a4="4" a5="5" a6="6" a7="7" a8="8" a9="9" a10="10" a11="11" a12="12" a13="13" a14="14" a15="15" a16="16" a17="17"><c x="1" x="2"/></b></a>)", true },
        { R"(<a><b a1="1" a2="2" a3="3" a4="4" a5="5" a6="6" a7="7" a8="8" a9="9" a10="10" a11="11" a12="12" a13="13" a14="14" a15="15" a16="16" a17="17"><c x="1" y="2"/></b></a>)", false },
        { R"(<a><b a1="1" a2="2" a3="3" a4="4" a5="5" a6="6" a7="7" a8="8" a9="9" a10="10" a11="11" a12="12" a13="13" a14="14" a15="15" a16="16" a1="17"/></a>)", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        const auto xml = juce::parseXML (juce::String (c.xml));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (StateBlob::hasRepeatedAttribute (*xml), c.repeated);
    }
}

TEST_F (State, LengthFieldBeyondTheDataReadsWhatIsPresent)
{
    auto blob = rawBlob (paramText ("4.5"));
    const juce::uint32 tooLong = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 100000);
    blob.copyFrom (&tooLong, 4, 4);

    restore (*processor, blob);
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pDriveSldr), 55.0f);
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pInGainSldr), 4.5f);
}

TEST_F (State, NonFiniteStoredValuesBecomeDefaults)
{
    const juce::String values[] { "nan", "NaN", "inf", "-inf", "1e999", "1e99999999999", "-2.5E+0012345678901" };

    for (const auto& value : values)
    {
        SCOPED_TRACE (value);
        setPlainValue (*processor, Globals::pInGainSldr, 5.0f);
        restore (*processor, rawBlob (paramText (value)));

        EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pDriveSldr), 55.0f);
        EXPECT_EQ (plainValue (*processor, Globals::pInGainSldr), 0.0f);
        EXPECT_EQ (processor->mainProcessor.inGain.get(), 0.0f);
    }

    // A child of any type whose "id" names a parameter is read by the parameter: it is cleaned too,
    // and to the parameter's own default (Link Min's is 0.1).
    restore (*processor, rawBlob (R"(<?xml version="1.0"?> <T226><EXTRA id="kx_t226_linkmin_sldr" value="nan"/></T226>)"));
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pLinkMinSldr), 0.1f);
}

TEST (StateNumbers, ExponentsNoDoubleCanHoldReadAsNotANumber)
{
    const std::pair<juce::var, double> cases[] {
        { "12.5", 12.5 },
        { " -3e2 dB", -300.0 },
        { "2.5E-3", 0.0025 },
        { "1e0000000000000000003", 1000.0 },
        { "7e+999999", HUGE_VAL },
        { juce::var (4.25), 4.25 },
        { juce::var (3), 3.0 },
        { "Warm", 0.0 },
    };

    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE (value.toString());
        EXPECT_EQ (StateBlob::readNumber (value), expected);
    }

    for (const auto* text : { "1e1234567", "-1.5e-99999999999", "9E+0012345678901", ".5e00000001234567" })
    {
        SCOPED_TRACE (text);
        EXPECT_TRUE (std::isnan (StateBlob::readNumber (juce::var (text))));
    }
}

//==============================================================================
TEST_F (State, ExtraEntriesAreWrittenOnceAndReadIgnoringCase)
{
    const auto& tag = Globals::pEXTRATree;
    EXPECT_EQ (processor->getEXTRAState (Globals::pIOMeterMode, tag).toString(), "Invalid Tree!!");
    EXPECT_EQ ((int) processor->getEXTRAState (Globals::pIOMeterMode, tag), 0); // the value + 1 convention's "missing"

    processor->setEXTRAState ("1.0.3", Globals::pVersion, tag);
    processor->setEXTRAState ("1.0.4", Globals::pVersion, tag);

    int count = 0;
    for (const auto& child : processor->apvts.state)
        if (child.getProperty ("id").toString() == Globals::pVersion)
            ++count;

    EXPECT_EQ (count, 1);
    EXPECT_EQ (processor->getEXTRAState (Globals::pVersion.toUpperCase(), tag).toString(), "1.0.4");

    // Two children whose keys differ only in case are both written.
    juce::ValueTree upper ("EXTRA");
    upper.setProperty ("id", Globals::pVersion.toUpperCase(), nullptr);
    upper.setProperty ("value", "old", nullptr);
    processor->apvts.state.appendChild (upper, nullptr);

    processor->setEXTRAState (7, Globals::pVersion, tag);
    EXPECT_EQ ((int) upper.getProperty ("value"), 7);
    EXPECT_EQ ((int) processor->getEXTRAState (Globals::pVersion, tag), 7);

    // The entries a parameter would read are left alone, and the host is not told.
    EXPECT_FLOAT_EQ (plainValue (*processor, Globals::pDriveSldr), 0.0f);
}

TEST_F (State, ExtraEntriesOfARestoredStateAreFoundWhateverTheCaseOfTheirType)
{
    // Only "Extra" children: every entry must still read as present.
    restore (*processor, rawBlob (R"(<?xml version="1.0"?> <T226><Extra id="kx_t226_tooltip_btn" value="1"/>)"
                                  R"(<Extra value="2" id="kx_t226_iometermode_btn"/></T226>)"));
    EXPECT_EQ (processor->getEXTRAState (Globals::pTooltipBtn, Globals::pEXTRATree).toString(), "1");
    EXPECT_EQ (processor->getEXTRAState (Globals::pIOMeterMode, "extra").toString(), "2");
    EXPECT_EQ (processor->getEXTRAState (Globals::pTooltipBtn, {}).toString(), "Invalid Tree!!");

    // Written back into the same child, not beside it.
    processor->setEXTRAState (2, Globals::pTooltipBtn, Globals::pEXTRATree);
    EXPECT_EQ (processor->apvts.state.getNumChildren(), Globals::numParameters + 2);
    EXPECT_EQ (processor->getEXTRAState (Globals::pTooltipBtn, Globals::pEXTRATree).toString(), "2");
}

TEST_F (State, ExtraTagIsFoundIgnoringItsCase)
{
    for (const auto* stored : { "extra", "Extra", "EXTRA" })
    {
        SCOPED_TRACE (stored);
        restore (*processor, rawBlob (juce::String (R"(<?xml version="1.0"?> <T226><)") + stored + R"( id="kx_t226_tooltip_btn" value="2"/></T226>)"));
        EXPECT_EQ (processor->getEXTRAState (Globals::pTooltipBtn, Globals::pEXTRATree).toString(), "2");
        EXPECT_EQ (processor->getEXTRAState (Globals::pTooltipBtn, "extra").toString(), "2");
        EXPECT_EQ (processor->getEXTRAState (Globals::pTooltipBtn, {}).toString(), "Invalid Tree!!");
        EXPECT_EQ (processor->getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).toString(), "Invalid Tree!!");
    }
}

TEST_F (State, UndoHistoryStaysBoundedUnderEndlessAutomation)
{
    processor->prepareToPlay (48000.0, 256);
    juce::Random random (7);

    for (int tick = 0; tick < 1500; ++tick)
    {
        for (int i = 0; i < 20; ++i)
            setPlainValue (*processor, processor->parameterIds[4 + random.nextInt (70)], random.nextFloat() * 10.0f);

        processor->apvts.copyState();                            // the tree's own flush, as its timer does
        processor->timerCallback (PluginProcessor::fifoTimerId); // the analyser tick
    }

    EXPECT_LE (processor->undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 100000);
}

//==============================================================================
namespace
{
class ModifiedState : public State
{
protected:
    bool redDotEntrySet() { return processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString() == "1"; }
};
} // namespace

TEST_F (ModifiedState, ChangesCountOnlyWhileTheWatchRuns)
{
    setPlainValue (*processor, Globals::pDriveSldr, 20.0f);
    EXPECT_FALSE (processor->parametersTouched.load());
    processor->timerCallback (PluginProcessor::modifiedTimerId);
    EXPECT_FALSE (processor->redDotShown);
    EXPECT_FALSE (redDotEntrySet());

    processor->startTimer (PluginProcessor::modifiedTimerId, PluginProcessor::modifiedTimerIntervalMs);

    setPlainValue (*processor, Globals::pBypassBtn, 1.0f);
    setPlainValue (*processor, Globals::pInfoDump, 1.0f);
    EXPECT_FALSE (processor->parametersTouched.load());

    setPlainValue (*processor, Globals::pEqGainArray[0], 3.0f);
    EXPECT_TRUE (processor->parametersTouched.load());

    processor->timerCallback (PluginProcessor::modifiedTimerId);
    EXPECT_TRUE (processor->redDotShown);
    EXPECT_TRUE (redDotEntrySet());
    EXPECT_FALSE (processor->parametersTouched.load());

    processor->stopTimer (PluginProcessor::modifiedTimerId);
    setPlainValue (*processor, Globals::pEqGainArray[0], 4.0f);
    EXPECT_FALSE (processor->parametersTouched.load());
}

TEST_F (ModifiedState, PreparingAndControlFlagsCountWhileTheWatchRuns)
{
    processor->startTimer (PluginProcessor::modifiedTimerId, PluginProcessor::modifiedTimerIntervalMs);

    processor->prepareToPlay (44100.0, 128);
    EXPECT_TRUE (processor->parametersTouched.exchange (false));

    processor->setParam (Globals::pVoiSldr, 0);
    EXPECT_TRUE (processor->parametersTouched.exchange (false));

    processor->stopTimer (PluginProcessor::modifiedTimerId);
}

TEST_F (ModifiedState, WatchReReportsAChangedLatency)
{
    processor->prepareToPlay (44100.0, 128);
    processor->setLatencySamples (0);

    processor->timerCallback (PluginProcessor::modifiedTimerId);
    EXPECT_EQ (processor->getLatencySamples(), processor->mainProcessor.latencySamples.load());
    EXPECT_EQ (processor->getLatencySamples(), 3);
}

//==============================================================================
TEST_F (State, ControlFlagsAreSetInBothEnginesAndReadFromMain)
{
    EXPECT_TRUE (processor->getParam (Globals::pDriveSatSliderArray[2]));
    processor->setParam (Globals::pDriveSatSliderArray[2].toUpperCase(), 0);
    EXPECT_FALSE (processor->getParam (Globals::pDriveSatSliderArray[2]));

    const auto control = SubProcessor::findControlFlag (Globals::pDriveSatSliderArray[2]);
    ASSERT_GE (control, 0);
    EXPECT_EQ (processor->responseProcessor.controlEnableFlags.controls[(size_t) control].load(), 0);

    processor->setParam (Globals::pMinQArray[6], 0);
    processor->setParam (Globals::pEqGainArray[9], 0);
    EXPECT_FALSE (processor->getParam (Globals::pMinQArray[6]));
    EXPECT_FALSE (processor->getParam (Globals::pEqGainArray[9]));
    EXPECT_EQ (processor->responseProcessor.controlEnableFlags.minQ[6].load(), 0);
    EXPECT_EQ (processor->responseProcessor.controlEnableFlags.bandGain[9].load(), 0);
    EXPECT_TRUE (processor->getParam (Globals::pMinQArray[5]));

    // Identifiers without a flag read as enabled and are not written.
    processor->setParam (Globals::pScaleBox, 0);
    EXPECT_TRUE (processor->getParam (Globals::pScaleBox));
    EXPECT_TRUE (processor->getParam (Globals::pMaxQArray[6]));
}

TEST (StateBlobText, Lv2StateTextWithACountItsDigitsCannotFillIsRefused)
{
    // JUCE's LV2 wrapper stores the blob as MemoryBlock::toBase64Encoding gives it; its decoder
    // allocates whatever count the text starts with (a negative one throws through the host).
    juce::MemoryBlock blob;
    StateBlob::write (juce::XmlElement ("T226"), blob);
    const auto encoded = blob.toBase64Encoding();
    const auto digits = encoded.fromFirstOccurrenceOf (".", false, false);

    const std::pair<juce::String, bool> cases[] {
        { encoded, true },
        { "-1." + digits, false },
        { "2147483647." + digits, false },
        { "99999999999." + digits, false },
        { juce::String ((int) blob.getSize() + 1) + "." + digits, false },
        { "+" + encoded, false },
        { " " + encoded, false },
        { "." + digits, false },
        { digits, false },
        { {}, false },
    };

    for (const auto& [text, decoded] : cases)
    {
        SCOPED_TRACE (text.substring (0, 24));
        juce::MemoryBlock destination ("left over", 9);
        EXPECT_EQ (StateBlob::fromBase64Text (text, destination), decoded);
        EXPECT_EQ (destination, decoded ? blob : juce::MemoryBlock());
    }
}
