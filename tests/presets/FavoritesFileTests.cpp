/*
 * Tests how the browser reads and writes the favourites settings file. One test writes damaged
 * files in turn and expects each to be kept aside under a new name, a message naming that copy, an
 * empty favourites list, and a new file that saves and reloads a favourite. The other saves
 * favourites whose paths hold XML-special and non-ASCII characters and expects them back with no
 * message. Resetting the browser saves its favourites and makeBrowser reads them again, so each
 * check runs across a real save and load.
 */
#include "BrowserTestSupport.h"

#include "presets/FavoritesSettingsFile.h"

#include <string>

using namespace skyloop::test;

namespace
{
using FavoritesFile = BrowserFixture;

juce::MemoryBlock blockOf (const std::string& bytes) { return { bytes.data(), bytes.size() }; }

/** A favourites file JUCE's settings class writes, holding one value of the given text. */
std::string propertiesWith (const std::string& value)
{
    // The value goes in unescaped, so a case can put broken references or raw bytes straight into
    // the attribute.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n\n<PROPERTIES>\n  <VALUE name=\"favoritePresets\" val=\""
           + value
           + "\"/>\n</PROPERTIES>\n";
}
} // namespace

TEST_F (FavoritesFile, ADamagedFileIsSetAsideWithAMessageAndTheBrowserStartsWithoutFavourites)
{
    const struct
    {
        const char* damage;
        std::string bytes;
    } cases[] = {
        // JUCE's parser never ends on an instruction followed by text inside the root.
        { "instruction then text inside the root", "<PROPERTIES><?x?>6_eb" },
        { "a reference that is not whole", propertiesWith ("/a&bogus") },
        { "a number that is no reference", propertiesWith ("/a&#12") },
        { "an unclosed root", "<PROPERTIES><VALUE name=\"favoritePresets\" val=\"/a\"/>" },
        { "text after the root", propertiesWith ("/a") + "tail" },
        { "another root, which the first change would overwrite", "<OTHER><VALUE name=\"x\" val=\"1\"/></OTHER>" },
        { "bytes that are not UTF-8", propertiesWith ("/a\xC0\x80") },
        { "a zero byte", propertiesWith (std::string ("/a\0b", 4)) },
        { "a typed attribute", "<PROPERTIES><VALUE name=\"x\" base64:val=\"-5.abc\"/></PROPERTIES>" },
        { "larger than the limit", propertiesWith (std::string ((size_t) Globals::maxFavoritesFileBytes, 'a')) },
    };

    const auto file = FavoritesSettingsFile::location();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.damage);
        browser.reset();
        // Each case starts from an empty folder, so the copy and file left by the case before
        // cannot meet this one.
        file.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        messages.clear();

        makeBrowser();
        // The message comes on the message loop, so messages are pumped until one is captured.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! messages.empty(); })) << "no message";
        EXPECT_TRUE (lastMessage().contains ("set aside")) << lastMessage();

        // The damaged bytes are kept, whole, under a new name beside the file.
        const auto aside = file.getSiblingFile (file.getFileNameWithoutExtension() + " (damaged)" + file.getFileExtension());
        EXPECT_EQ (contentOf (aside), blockOf (c.bytes));
        EXPECT_TRUE (lastMessage().contains (aside.getFullPathName()));

        // The browser works, and its favourites go into a new file.
        EXPECT_TRUE (browser->listModel.favorites.isEmpty());
        const auto preset = writePreset ("Kept");
        browser->listModel.setFavorite (preset);
        browser.reset();
        // The file saved after the damage passes the same check the reading makes.
        EXPECT_TRUE (FavoritesSettingsFile::isSafeToRead (file));
        makeBrowser();
        EXPECT_TRUE (browser->listModel.isFavorite (preset));
    }
}

TEST_F (FavoritesFile, FavouritesWithAnyCharactersAreKeptWithoutAMessage)
{
    // Characters XML must escape, both kinds of quotes, a four-byte UTF-8 character and a tab,
    // used as a preset name and as a folder name.
    const auto tricky = juce::String (juce::CharPointer_UTF8 ("Ωμέγα & \"quoted\" <x> 'single' \xF0\x9F\x8E\xB9 tab\t"));
    const auto presetsWritten = { writePreset (tricky), writePreset (tricky + "/" + tricky), writePreset ("Plain") };

    for (const auto& preset : presetsWritten)
        browser->listModel.setFavorite (preset);

    browser.reset(); // saves
    EXPECT_TRUE (FavoritesSettingsFile::isSafeToRead (FavoritesSettingsFile::location()));
    makeBrowser();
    pumpMessages();

    for (const auto& preset : presetsWritten)
        EXPECT_TRUE (browser->listModel.isFavorite (preset)) << preset.getFullPathName();

    // Reading these names back must not treat the file as damaged.
    EXPECT_TRUE (messages.empty()) << lastMessage();
}
