#include "BrowserTestSupport.h"
#include "PresetFileTestSupport.h"

#include "presets/PresetFileStore.h"
#include "processor/Utf8Text.h"
#include "tools/fuzz/RawFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

using namespace skyloop::test;

namespace
{
/** Names as they come out of archives packed on other systems or cut by hand: any bytes but '/' and
    zero. Each is one of the shapes that JUCE 7.0.5 turned into a heap overflow (a byte that decodes
    to zero), or into a character no XML text can hold (a surrogate, a code beyond U+10FFFF). */
struct BadName
{
    const char* shape;
    std::string bytes;
};

const std::vector<BadName>& badNames()
{
    static const std::vector<BadName> names {
        { "cp1252 euro sign", "Warm \x80 Pad" },
        { "cp437 C cedilla at the start", "\x80"
                                          "a bas" },
        { "overlong zero", "Ov\xC0\x80rlong" },
        { "three-byte overlong zero", "Ov\xE0\x80\x80rlong" },
        { "surrogate", "Sur\xED\xA0\x80gate" },
        { "beyond U+10FFFF", "Big\xF4\x90\x80\x80" },
        { "lone continuation bytes", "\xBF\xBF\xBF" },
        { "sequence cut by a letter", "Cut\xE2\x82x" },
        { "sequence cut at the end", "End\xE2\x82" },
        { "lead byte C0 before a letter", "\xC0"
                                          "A" },
        { "byte FF", "\xFF\xFE" },
    };
    return names;
}

std::string raw (const juce::File& folder, const std::string& name)
{
    return folder.getFullPathName().toStdString() + "/" + name;
}

/** Creates a file of the given bytes under a name of any bytes (JUCE cannot name it). */
void writeRawFile (const juce::File& folder, const std::string& name, const juce::MemoryBlock& content)
{
    EXPECT_TRUE (RawFile::write (raw (folder, name), content.getData(), content.getSize())) << name;
}

void makeRawFolder (const juce::File& folder, const std::string& name)
{
    ASSERT_EQ (::mkdir (raw (folder, name).c_str(), 0755), 0) << name;
}

/** The file's bytes, read without JUCE; empty when it is gone. */
std::string rawContent (const juce::File& folder, const std::string& name) { return RawFile::read (raw (folder, name)); }

bool rawFolderExists (const juce::File& folder, const std::string& name)
{
    struct stat info
    {};
    return ::lstat (raw (folder, name).c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}

std::string presetName (const std::string& bytes) { return bytes + Globals::PresetExtention.toStdString(); }

/** A listing may leave a name out, but every entry it gives must be a real file under its real name. */
void expectRealEntries (const juce::Array<juce::File>& listed, const char* listing)
{
    for (const auto& f : listed)
    {
        EXPECT_TRUE (f.exists()) << listing << " gave a name that names no file: " << f.getFullPathName();
        EXPECT_TRUE (Utf8Text::isWellFormed (f.getFileName().toRawUTF8())) << listing;
    }
}

/** A folder holding, for every bad name, a preset file and a folder, beside one good preset and one
    good folder; the bytes the files hold. */
class NamesNotUtf8 : public BrowserFixture
{
protected:
    void fillFolder (const juce::File& folder)
    {
        processor->getStateInformation (content);
        folder.createDirectory();
        folder.getChildFile ("Good folder").createDirectory();
        ASSERT_TRUE (PresetManager::replaceFileContent (folder.getChildFile ("Good" + Globals::PresetExtention), content));

        for (const auto& name : badNames())
        {
            writeRawFile (folder, presetName (name.bytes), content);
            makeRawFolder (folder, name.bytes);
            writeRawFile (folder.getChildFile ("Good folder"), presetName (name.bytes), content);
        }
    }

    void expectUntouched (const juce::File& folder)
    {
        for (const auto& name : badNames())
        {
            SCOPED_TRACE (name.shape);
            EXPECT_EQ (rawContent (folder, presetName (name.bytes)), contentBytes());
            EXPECT_TRUE (rawFolderExists (folder, name.bytes));
        }
    }

    std::string contentBytes() const { return { static_cast<const char*> (content.getData()), content.getSize() }; }

    juce::MemoryBlock content;
};
} // namespace

TEST_F (NamesNotUtf8, JuceListingsAndTheStoreSkipThemAndLeaveThemOnDisk)
{
    fillFolder (presets());

    juce::Array<juce::File> iterated;

    for (const auto& entry : juce::RangedDirectoryIterator (presets(), true, "*", juce::File::findFilesAndDirectories))
        iterated.add (entry.getFile());

    const auto found = presets().findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    const auto presetFiles = PresetFileStore::presetFiles (presets());
    const auto subFolders = PresetFileStore::subFolders (presets(), false);

    expectRealEntries (iterated, "RangedDirectoryIterator");
    expectRealEntries (found, "findChildFiles");
    expectRealEntries (presetFiles, "presetFiles");
    expectRealEntries (subFolders, "subFolders");

    EXPECT_TRUE (presetFiles.contains (presets().getChildFile ("Good" + Globals::PresetExtention)));
    EXPECT_TRUE (subFolders.contains (presets().getChildFile ("Good folder")));

    expectUntouched (presets());
}

TEST_F (NamesNotUtf8, NewInstancesTheBrowserAndItsFavouritesWorkBesideThem)
{
    fillFolder (presets());
    presets().getChildFile ("Default" + Globals::PresetExtention).deleteFile();

    // Every new instance lists the presets folder for its Default preset.
    PluginProcessor another;
    EXPECT_TRUE (presets().getChildFile ("Default" + Globals::PresetExtention).existsAsFile());

    browser.reset();
    makeBrowser();
    browser->rebuildTree ({});
    showFolder (presets());

    const auto treeRows = MTreeViewItem::visibleSubFolders (presets(), false);
    expectRealEntries (treeRows, "the tree");
    EXPECT_TRUE (treeRows.contains (presets().getChildFile ("Good folder")));

    const auto good = presets().getChildFile ("Good" + Globals::PresetExtention);
    EXPECT_GE (browser->listModel.indexOfFile (good), 0);

    for (const auto& folder : { presets(), presets().getChildFile ("Good folder") })
    {
        showFolder (folder);

        for (int row = 0; row < browser->listModel.getNumRows(); ++row)
            EXPECT_TRUE (browser->listModel.rows[row].existsAsFile()) << browser->listModel.rows[row].getFullPathName();
    }

    // A favourite beside them, shown in the favourites' list.
    browser->listModel.setFavorite (good);
    browser->listModel.setFavoritesMode (true);
    EXPECT_GE (browser->listModel.indexOfFile (good), 0);
    browser->listModel.setFavoritesMode (false);

    // A folder that holds such names goes to the trash whole.
    const auto goodFolder = presets().getChildFile ("Good folder");
    EXPECT_EQ (browser->moveToTrash (goodFolder), PresetTrash::Outcome::done);
    EXPECT_FALSE (goodFolder.exists());

    expectUntouched (presets());
    EXPECT_TRUE (messages.empty()) << lastMessage();
}

//==============================================================================
// Whatever bytes name a preset or its folder, the state that loading it makes reads back whole.

TEST_F (NamesNotUtf8, AnyBytesAsPresetAndFolderNamesSaveStatesThatReadBackWhole)
{
    processor->getStateInformation (content);
    std::mt19937 random (20261214);
    std::vector<std::string> names;

    for (const auto& name : badNames())
        names.push_back (name.bytes);

    // Random names of one to eight pieces: ASCII (control characters too), UTF-8 of any character
    // (the non-characters U+FFFE and U+10FFFF too), and, in one piece out of five, bytes that are not
    // UTF-8. About half of the names are UTF-8 and are listed.
    const auto utf8Of = [] (juce::uint32 c) {
        std::string out;

        if (c < 0x80)
            out += (char) c;
        else if (c < 0x800)
            out += { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) };
        else if (c < 0x10000)
            out += { (char) (0xe0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
        else
            out += { (char) (0xf0 | (c >> 18)), (char) (0x80 | ((c >> 12) & 0x3f)), (char) (0x80 | ((c >> 6) & 0x3f)),
                     (char) (0x80 | (c & 0x3f)) };

        return out;
    };
    const std::vector<std::string> notUtf8 { "\x80", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xBF", "\xE2\x82", "\xFF" };

    for (int n = 0; n < 120; ++n)
    {
        std::string name;
        const auto pieces = 1 + random() % 8;

        for (size_t i = 0; i < pieces; ++i)
        {
            const auto kind = random() % 20;

            if (kind < 4)
                name += notUtf8[random() % notUtf8.size()];
            else if (kind < 5)
                name += (char) (1 + random() % 31);
            else if (kind < 12)
                name += (char) (0x20 + random() % 0x5f);
            else
            {
                static const juce::uint32 someCharacters[] { 0xe9, 0x3a9, 0x416, 0x20ac, 0x65e5, 0xfffe, 0xffff, 0x1f3b9, 0x10ffff };
                name += utf8Of (someCharacters[random() % std::size (someCharacters)]);
            }
        }

        std::replace (name.begin(), name.end(), '/', '|');

        if (name[0] != '.')
            names.push_back (name);
    }

    for (const auto& name : names)
    {
        if (rawFolderExists (presets(), name))
            continue;

        makeRawFolder (presets(), name);
        writeRawFile (presets(), presetName (name), content);
    }

    browser->rebuildTree ({});
    auto listed = PresetFileStore::presetFiles (presets());

    for (const auto& folder : PresetFileStore::subFolders (presets(), false))
    {
        // A preset saved into each folder the browser shows, as its Save As does.
        const auto saved = folder.getChildFile ("Saved" + Globals::PresetExtention);
        ASSERT_TRUE (PresetManager::writeStateAsPreset (*processor, saved, std::nullopt, false))
            << saved.getFullPathName();
        listed.addArray (PresetFileStore::presetFiles (folder));
    }

    EXPECT_GT (listed.size(), 60); // the random names that are UTF-8, and the saved presets

    for (const auto& file : listed)
    {
        SCOPED_TRACE (file.getFullPathName());
        ASSERT_TRUE (browser->applyPresetFile (file, true)) << lastMessage();
        browser->saveToState (file);

        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        ASSERT_NE (StateBlob::read (saved.getData(), (int) saved.getSize()), nullptr) << "the saved state is refused";

        PluginProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (restored.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), storedName());
        EXPECT_TRUE (storedName().isNotEmpty());
    }

    for (const auto& name : names)
    {
        EXPECT_EQ (rawContent (presets(), presetName (name)), contentBytes());
        EXPECT_TRUE (rawFolderExists (presets(), name));
    }
}

TEST_F (NamesNotUtf8, AStateSavedWithSuchANameByAnEarlierVersionRestoresWhole)
{
    // Earlier versions listed a name holding a surrogate or a code beyond Unicode, put it into the
    // state on loading, and wrote it as a number that names no character.
    for (const auto* written : { "&#55296;", "&#xDFFF;", "&#1114112;", "&#2097152;" })
    {
        SCOPED_TRACE (written);
        setGain (7.0f);
        processor->setEXTRAState ("Sur@gate/Pad", Globals::pPresetName, Globals::pEXTRATree);
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        auto text = StateBlob::read (blob.getData(), (int) blob.getSize())->toString (juce::XmlElement::TextFormat().singleLine());
        text = text.replace ("Sur@gate", juce::String ("Sur") + written + "gate");
        juce::MemoryBlock old;
        old.append ("VC2!", 4);
        const auto length = (juce::uint32) text.getNumBytesAsUTF8() + 1;
        old.append (&length, 4);
        old.append (text.toRawUTF8(), length);

        PluginProcessor restored;
        restored.setStateInformation (old.getData(), (int) old.getSize());
        EXPECT_NEAR (*restored.apvts.getRawParameterValue (Globals::pEqGainArray[0]), 7.0f, 1e-4f);
        EXPECT_EQ (restored.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(),
                   juce::String::fromUTF8 ("Sur\xEF\xBF\xBDgate/Pad"));
        setGain (0.0f);
    }
}
