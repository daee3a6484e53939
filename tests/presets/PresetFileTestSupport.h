#pragma once

#include "../processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

/** Helpers of the tests that work on preset files directly, without a browser. */
namespace skyloop::test
{
/** The text's UTF-8 bytes, as a block the store writes. */
inline juce::MemoryBlock bytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** Writes a text file, making its folder first. */
inline juce::File writeFile (const juce::File& f, const juce::String& text)
{
    f.getParentDirectory().createDirectory();
    EXPECT_TRUE (f.replaceWithText (text));
    return f;
}

/** Everything in a folder, hidden entries too (left-overs of a failed write or copy show here),
    sorted, without the file a full-disk test fills its disk with. */
inline juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());

    names.removeString (".filler");
    names.sort (false);
    return names;
}

/** A name of the given number of three-byte characters (Japanese). */
inline juce::String japaneseName (int characters)
{
    juce::String name;

    for (int i = 0; i < characters; ++i)
        name << juce::String::charToString ((juce::juce_wchar) (0x3042 + i % 80));

    return name;
}

/** A test whose documents folder (and presets below it) is a fresh temporary folder. */
class DocumentsFolderTest : public testing::Test
{
protected:
    juce::File here() const { return documents.get(); }
    ScopedDocumentsFolder documents;
};
} // namespace skyloop::test
