/*
 * Checks that the preset browser keeps drags, drops, pastes and imports inside the presets root,
 * even when a folder of the root is a symbolic link that leads out of it. It also checks the rules
 * for names: folders and favourites that differ only in letter case, control and invisible format
 * characters, the wording of each refusal, and the label of a real folder named FAV. BrowserDoors
 * adds a folder beside the root and writes the processor's current state there as an outside
 * preset, and BrowserNames reuses the same fixture. Most tests lay out files on disk, then drive a
 * tree item, a command or the browser itself, pump the message loop so queued work runs, and
 * finally check what is on disk.
 */
#include "BrowserTestSupport.h"
#include "PresetFileTestSupport.h"

#include "presets/FileOutcomeMessages.h"
#include "presets/PresetNameRules.h"

using namespace skyloop::test;

namespace
{
/** The browser with an "Elsewhere" folder beside the presets root (outside it). */
class BrowserDoors : public BrowserFixture
{
protected:
    // Lies under the documents folder, so it is a real path outside the root and needs no link to
    // reach it.
    juce::File elsewhere() const { return documents.get().getChildFile ("Elsewhere"); }

    // Writes the processor's current state, so the outside file is a genuine preset, and not some
    // other file that a drop would refuse for its content alone.
    juce::File writeOutside (const juce::String& name)
    {
        juce::MemoryBlock data;
        processor->getStateInformation (data);
        const auto file = elsewhere().getChildFile (name);
        // EXPECT rather than ASSERT, so a failed write is reported but the calling test still
        // runs.
        EXPECT_TRUE (PresetManager::replaceFileContent (file, data));
        return file;
    }
};

using BrowserNames = BrowserDoors;
} // namespace

//==============================================================================
TEST_F (BrowserDoors, DragAndDropNeverBringInFromOutsideTheRootNorTakeOut)
{
    const auto outsidePreset = writeOutside ("Out.T226Preset");
    const auto outsideFolder = elsewhere().getChildFile ("Folder");
    ASSERT_TRUE (outsideFolder.createDirectory());
    const auto p = writePreset ("P");
    const auto a = presets().getChildFile ("A");
    ASSERT_TRUE (a.createDirectory());
    const auto dest = presets().getChildFile ("Dest");
    ASSERT_TRUE (dest.createDirectory());
    // A folder of the root that really leads out of it.
    const auto exit = presets().getChildFile ("Exit");
    // The link "Exit" sits inside the root by its path but resolves to elsewhere(). A check that
    // only compared path prefixes would let drops through it, so the browser must resolve links.
    ASSERT_TRUE (elsewhere().createSymbolicLink (exit, true));

    // One row per attempted drag: its label for SCOPED_TRACE, the item it is dropped on, and the
    // drag description.
    struct Case
    {
        const char* what;
        juce::File target;
        juce::var drag;
    };
    const Case cases[] = {
        { "a preset from outside", dest, filesDrag (outsidePreset) },
        { "a folder from outside", dest, dirDrag (outsideFolder) },
        { "a preset onto a link out", exit, filesDrag (p) },
        { "a folder onto a link out", exit, dirDrag (a) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& item = itemFor (c.target);
        // The drop is still attempted after the refusal, so itemDropped must refuse on its own and
        // not rely on the interest check having been asked first.
        EXPECT_FALSE (item.isInterestedInDragSource (detailsOf (c.drag)));
        item.itemDropped (detailsOf (c.drag), 0);
        // Runs any work the drop queued before the next case starts.
        skyloop::test::pumpMessages();
    }

    EXPECT_TRUE (outsidePreset.existsAsFile());
    EXPECT_TRUE (outsideFolder.isDirectory());
    EXPECT_TRUE (p.existsAsFile());
    EXPECT_TRUE (a.isDirectory());
    // After all four cases the destination is still empty, and nothing reached elsewhere() through
    // the link.
    EXPECT_EQ (dest.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (elsewhere().getChildFile ("P.T226Preset").exists());
    EXPECT_FALSE (elsewhere().getChildFile ("A").exists());

    // The same drags between two folders of the root are fine.
    EXPECT_TRUE (itemFor (dest).isInterestedInDragSource (detailsOf (filesDrag (p))));
    // The same sources are accepted between two folders of the root, so the refusals above come
    // from where the items lie and not from what they are.
    EXPECT_TRUE (itemFor (dest).isInterestedInDragSource (detailsOf (dirDrag (a))));
}

TEST_F (BrowserDoors, AnImportLandsOnlyInAFolderThatReallyLiesInsideTheRoot)
{
    const auto downloads = documents.get().getChildFile ("Downloads");
    juce::MemoryBlock data;
    processor->getStateInformation (data);
    const auto import = downloads.getChildFile ("Import.T226Preset");
    ASSERT_TRUE (PresetManager::replaceFileContent (import, data));
    ASSERT_TRUE (elsewhere().createDirectory());
    const auto exit = presets().getChildFile ("Exit");
    ASSERT_TRUE (elsewhere().createSymbolicLink (exit, true));

    // The import source is an ordinary folder; only the target here is a link that leads out of
    // the root.
    auto& item = itemFor (exit);
    EXPECT_FALSE (item.isInterestedInFileDrag ({ import.getFullPathName() }));
    item.filesDropped ({ import.getFullPathName() }, 0);
    skyloop::test::pumpMessages();

    EXPECT_FALSE (elsewhere().getChildFile ("Import.T226Preset").exists());
    // The same file is accepted by the root itself, so the refusal at Exit is caused by the target
    // alone.
    EXPECT_TRUE (itemFor (presets()).isInterestedInFileDrag ({ import.getFullPathName() }));
}

TEST_F (BrowserDoors, APasteNeverMovesInAnItemFromOutsideTheRoot)
{
    const auto outsidePreset = writeOutside ("Out.T226Preset");
    const auto outsideFolder = elsewhere().getChildFile ("Folder");
    ASSERT_TRUE (outsideFolder.createDirectory());
    const auto dest = presets().getChildFile ("Dest");
    ASSERT_TRUE (dest.createDirectory());

    // Each pair gives paste the item and whether it is a folder.
    for (const auto& [item, isFolder] : { std::pair (outsidePreset, false), std::pair (outsideFolder, true) })
    {
        SCOPED_TRACE (item.getFullPathName());
        const auto result = browser->commands.paste (item, isFolder, dest);
        // The result is refused, not failed: nothing is attempted, and both outside items stay
        // where they are.
        EXPECT_EQ (result.kind, BrowserFileCommands::Result::Kind::refused);
        EXPECT_TRUE (item.exists());
        EXPECT_FALSE (dest.getChildFile (item.getFileName()).exists());
    }
}

TEST_F (BrowserDoors, AnUnavailableFavouriteCanNotBeDragged)
{
    const auto outside = writeOutside ("Lost.T226Preset");
    const auto inside = writePreset ("Here");
    // A favourite can lie outside the root, and the Favorites view still lists it.
    browser->listModel.setFavorite (outside);
    browser->listModel.setFavorite (inside);
    browser->showFavorites();

    const auto outsideRow = browser->listModel.indexOfFile (outside);
    const auto insideRow = browser->listModel.indexOfFile (inside);
    ASSERT_GE (outsideRow, 0);
    ASSERT_GE (insideRow, 0);

    juce::SparseSet<int> rows;
    // SparseSet ranges are half-open, so { row, row + 1 } selects exactly one row.
    rows.addRange ({ outsideRow, outsideRow + 1 });
    // A void description means the row offers no drag at all.
    EXPECT_TRUE (browser->listModel.getDragSourceDescription (rows).isVoid());

    juce::SparseSet<int> insideOnly;
    insideOnly.addRange ({ insideRow, insideRow + 1 });
    EXPECT_FALSE (browser->listModel.getDragSourceDescription (insideOnly).isVoid());
}

//==============================================================================
TEST_F (BrowserDoors, OnlyTheRootsExactDefaultIsRefusedByDragAndImport)
{
    const auto dest = presets().getChildFile ("Dest");
    ASSERT_TRUE (dest.createDirectory());
    const auto rootDefault = writePreset ("Default");

    // Presets named Default in a subfolder, and root presets whose name differs from Default only
    // in letter case, all stay movable; only the root's exact Default is protected.
    for (const auto* name : { "Sub/Default", "Sub/default", "Sub/DEFAULT", "default" })
    {
        SCOPED_TRACE (name);
        const auto preset = writePreset (name);
        auto& item = itemFor (dest);
        ASSERT_TRUE (item.isInterestedInDragSource (detailsOf (filesDrag (preset))));
        item.itemDropped (detailsOf (filesDrag (preset)), 0);
        skyloop::test::pumpMessages();
        EXPECT_TRUE (dest.getChildFile (preset.getFileName()).existsAsFile());
        // Cleared each time because the destination names clash: "Sub/default" and "default" both
        // give "default.T226Preset" in Dest.
        dest.getChildFile (preset.getFileName()).deleteFile();
    }

    EXPECT_FALSE (itemFor (dest).isInterestedInDragSource (detailsOf (filesDrag (rootDefault))));
    itemFor (dest).itemDropped (detailsOf (filesDrag (rootDefault)), 0);
    skyloop::test::pumpMessages();
    // The refused drop leaves the root's Default where it was.
    EXPECT_TRUE (rootDefault.existsAsFile());

    // An import named Default is an ordinary preset, except where it would become the root's Default.
    const auto downloads = documents.get().getChildFile ("Downloads");
    const auto importedDefault = downloads.getChildFile ("Default.T226Preset");
    ASSERT_TRUE (downloads.createDirectory());
    ASSERT_TRUE (rootDefault.copyFileTo (importedDefault));
    EXPECT_TRUE (itemFor (dest).isInterestedInFileDrag ({ importedDefault.getFullPathName() }));
    // Dropped on the root, the file would become the root's own Default, so only that target
    // refuses it.
    EXPECT_FALSE (itemFor (presets()).isInterestedInFileDrag ({ importedDefault.getFullPathName() }));
    // Checked without pumping messages, so filesDropped has to finish the copy before it returns.
    itemFor (dest).filesDropped ({ importedDefault.getFullPathName() }, 0);
    EXPECT_TRUE (dest.getChildFile ("Default.T226Preset").existsAsFile());
}

//==============================================================================
TEST_F (BrowserNames, APresetPastesIntoAFolderThatDiffersOnlyInLetterCase)
{
    const auto snare = writePreset ("Kit/Snare");
    const auto lower = presets().getChildFile ("kit");
    ASSERT_TRUE (lower.createDirectory());
    // On a case-sensitive disk "Kit" and "kit" are two folders; the assertion makes sure the test
    // really has two.
    ASSERT_NE (lower, snare.getParentDirectory());

    showAndSelect (snare);
    browser->itemActions.cutSelected();
    showFolder (lower);
    // The paste has to treat "kit" as a folder of its own, not as the folder the preset already
    // lives in.
    browser->itemActions.pasteIntoCurrentFolder();

    EXPECT_TRUE (messages.empty()) << lastMessage();
    EXPECT_TRUE (lower.getChildFile ("Snare.T226Preset").existsAsFile());
    EXPECT_FALSE (snare.exists());
}

TEST_F (BrowserNames, StarsOfPresetsThatDifferOnlyInLetterCaseAreIndependentAndSurviveAReload)
{
    const auto upper = writePreset ("Warm");
    const auto lower = writePreset ("warm");
    browser->listModel.setFavorite (upper);
    browser->listModel.setFavorite (lower);

    // Destroying the browser writes its settings, and makeBrowser reads them back, so the stars
    // below come from the stored settings.
    browser.reset(); // writes the pending settings at once
    makeBrowser();
    EXPECT_TRUE (browser->listModel.isFavorite (upper));
    EXPECT_TRUE (browser->listModel.isFavorite (lower));

    // Clearing one star must leave the other, so favourites are matched by exact path and not by a
    // case-folded one.
    browser->listModel.clearFavorite (upper);
    EXPECT_FALSE (browser->listModel.isFavorite (upper));
    EXPECT_TRUE (browser->listModel.isFavorite (lower));

    browser.reset();
    makeBrowser();
    // Compares the whole stored list: after the second reload only the lowercase path remains.
    EXPECT_EQ (browser->listModel.favorites, juce::StringArray (lower.getFullPathName()));
}

//==============================================================================
TEST (PresetNameRules, ControlAndInvisibleFormatCharactersAreFoundEverythingElsePasses)
{
    // Each string is decoded from UTF-8 before the check, so characters outside ASCII are tested
    // as characters and not as single bytes. The labels name which kind of character each sample
    // carries.
    for (const auto* bad : { "A\nB", "A\rB", "Tab\there", "Esc\x1b", "Del\x7f", "C1 \xc2\x85", "LS \xe2\x80\xa8" })
        EXPECT_TRUE (PresetNameRules::hasControlCharacters (juce::String::fromUTF8 (bad))) << bad;

    // Invisible format characters: a right-to-left override that shows "Pad\u202Eecnirp" backwards,
    // a zero-width space, direction marks and isolates, the soft hyphen, a byte-order mark, the
    // language tag.
    for (const juce::juce_wchar c : { 0x202e, 0x202a, 0x200b, 0x200e, 0x200f, 0x2060, 0x2064, 0x2066, 0x2069, 0xfeff,
                                      0x00ad, 0x061c, 0xe0001 })
        EXPECT_TRUE (PresetNameRules::hasControlCharacters ("Pad" + juce::String::charToString (c) + "Name"))
            << juce::String::toHexString ((int) c);

    // Visible neighbours of those ranges stay: a hyphen, a no-break space, an ellipsis, Arabic, Hebrew.
    for (const auto* good : { "Warm Pad", "Kit (2)", "\xe6\x9a\x96\xe3\x81\x8b\xe3\x81\x84", "Caf\xc3\xa9", "",
                              "A\xe2\x80\x90"
                              "B",
                              "A\xc2\xa0"
                              "B",
                              "A\xe2\x80\xa6", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85",
                              "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
                              // Text that needs joiners and tags: a Persian word with a zero-width
                              // non-joiner, an emoji family (zero-width joiners), the flag of Scotland.
                              "\xd9\x85\xdb\x8c\xe2\x80\x8c\xd8\xb4\xd9\x88\xd8\xaf",
                              "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
                              "\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xb3\xf3\xa0\x81\xa3\xf3\xa0\x81\xb4\xf3\xa0\x81\xbf" })
        EXPECT_FALSE (PresetNameRules::hasControlCharacters (juce::String::fromUTF8 (good))) << good;
}

TEST_F (BrowserNames, EveryPlaceThatTakesANameRefusesControlCharactersWithAMessage)
{
    const auto preset = writePreset ("Folder/Preset");
    const auto folder = preset.getParentDirectory();
    // A newline in the middle of an otherwise ordinary name.
    const juce::String name ("Warm\nPad");

    struct Door
    {
        const char* what;
        std::function<BrowserFileCommands::Result()> ask;
    };
    // One entry for each way a name comes in: the two save-as calls, both renames and the save
    // dialog's chosen file.
    const Door doors[] = {
        { "save as", [&] { return browser->commands.newPresetFile (folder, name); } },
        { "save as, right-to-left override",
          [&] { return browser->commands.newPresetFile (folder, "Evil" + juce::String::charToString (0x202e) + "daP"); } },
        { "rename preset", [&] { return browser->commands.renamePreset (preset, name); } },
        { "rename folder", [&] { return browser->commands.renameFolder (folder, "New\tName"); } },
        { "save dialog", [&] { return BrowserFileCommands::chosenPresetFile (folder.getChildFile (name)); } },
    };

    for (const auto& d : doors)
    {
        SCOPED_TRACE (d.what);
        const auto result = d.ask();
        EXPECT_EQ (result.kind, BrowserFileCommands::Result::Kind::refused);
        // Every refusal gives the same control-character message, not a generic one.
        EXPECT_EQ (result.message, PresetNameRules::controlCharacterMessage());
    }

    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_TRUE (folder.isDirectory());

    // Through the browser's own Save As, nothing is written and the message is shown.
    browser->saveAs (name);
    EXPECT_EQ (lastMessage(), PresetNameRules::controlCharacterMessage());
    // A recursive search for any file whose name contains "Warm" confirms that Save As wrote
    // nothing anywhere under the root.
    EXPECT_EQ (presets().findChildFiles (juce::File::findFiles, true, "*Warm*").size(), 0);

    // An import would bring such a name in.
    const auto downloads = documents.get().getChildFile ("Downloads");
    // A file name with a newline can exist on the disk, so an import could bring one into the
    // root.
    const auto odd = downloads.getChildFile ("Odd\nName.T226Preset");
    ASSERT_TRUE (downloads.createDirectory());
    ASSERT_TRUE (preset.copyFileTo (odd));
    auto& item = itemFor (folder);
    EXPECT_FALSE (item.isInterestedInFileDrag ({ odd.getFullPathName() }));
    item.filesDropped ({ odd.getFullPathName() }, 0);
    // The drop is tried even though refused; the file must not appear in the folder.
    EXPECT_FALSE (folder.getChildFile (odd.getFileName()).exists());
}

TEST_F (BrowserNames, EachRefusalSaysWhatIsWrong)
{
    const auto dest = presets().getChildFile ("Dest");
    ASSERT_TRUE (dest.createDirectory());
    const auto folder = presets().getChildFile ("Kit");
    writePreset ("Kit/Snare");
    ASSERT_TRUE (elsewhere().createDirectory());

    // A name that fits, taken, whose numbered form " (2)" would not: 80 Japanese characters and two
    // letters are 242 bytes, 253 with the extension, 257 numbered.
    const auto nearlyFull = japaneseName (80) + "ab";
    writePreset (nearlyFull);
    // 82 characters of three bytes each are 246 bytes, and 257 with the 11-character extension,
    // over the 255-byte limit the message speaks of.
    const auto tooLong = japaneseName (82);

    struct Case
    {
        const char* what;
        std::function<BrowserFileCommands::Result()> ask;
        juce::String message;
    };
    // Each case gives the call, and the exact message it must return.
    const Case cases[] = {
        { "paste outside the root", [&] { return browser->commands.paste (folder, true, elsewhere()); },
          FileOutcomeMessages::describe (PresetFileStore::Outcome::outsideRoot, false) },
        { "paste into a folder gone", [&] { return browser->commands.paste (folder, true, presets().getChildFile ("Gone")); },
          "The destination folder no longer exists." },
        { "save as a taken name whose number does not fit", [&] { return browser->commands.newPresetFile (presets(), nearlyFull); },
          "A preset of that name already exists here, and a numbered name would be too long for the disk. Please choose a shorter name." },
        { "save dialog, name too long", [&] { return BrowserFileCommands::chosenPresetFile (presets().getChildFile (tooLong)); },
          FileOutcomeMessages::nameTooLong() },
        { "save dialog, name too long with its extension",
          [&] { return BrowserFileCommands::chosenPresetFile (presets().getChildFile (tooLong + Globals::PresetExtention)); },
          FileOutcomeMessages::nameTooLong() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = c.ask();
        EXPECT_EQ (result.kind, BrowserFileCommands::Result::Kind::refused);
        EXPECT_EQ (result.message, c.message);
        // No refusal falls back to the generic wording of a failed write or a bad folder.
        EXPECT_FALSE (result.message.contains ("not a folder") || result.message.contains ("Couldn't write")) << result.message;
    }

    EXPECT_TRUE (folder.getChildFile ("Snare.T226Preset").existsAsFile());
    // The refused paste left nothing in elsewhere().
    EXPECT_EQ (namesIn (elsewhere()), juce::StringArray());

    // Through the browser: Save As and the save dialog say the same and write nothing.
    showFolder (presets());
    browser->saveAs (nearlyFull);
    // Refers to the third row of the table, so the order of cases must stay as it is.
    EXPECT_EQ (lastMessage(), cases[2].message);
    // Ctrl+S on a preset that vanished asks the save dialog for a file.
    const auto vanished = writePreset ("Vanished");
    showAndSelect (vanished);
    ASSERT_TRUE (vanished.deleteFile());
    // The file the fixture's save dialog returns when the browser asks for one.
    chooserAnswer = presets().getChildFile (tooLong);
    browser->saveCurrentPreset();
    skyloop::test::pumpMessages();
    EXPECT_EQ (lastMessage(), FileOutcomeMessages::nameTooLong());
    // Exactly one file carries the 80-character stem: the preset written above. Neither the
    // browser's Save As nor the dialog added a second.
    EXPECT_EQ (presets().findChildFiles (juce::File::findFiles, true, "*" + japaneseName (80) + "*").size(), 1);
}

//==============================================================================
TEST_F (BrowserNames, ARealFavFolderIsAnOrdinaryFolderUnderALabelOfItsOwn)
{
    // Two real folders on disk, "FAV" and "fav", which are not the Favorites row.
    const auto inUpper = writePreset ("FAV/Kept");
    const auto inLower = writePreset ("fav/Also");
    const auto starred = writePreset ("Starred");
    browser->listModel.setFavorite (starred);

    for (const auto& preset : { inUpper, inLower })
    {
        SCOPED_TRACE (preset.getFullPathName());
        auto& item = itemFor (preset.getParentDirectory());
        // The label adds folderOnDiskSuffix to the folder name, so the row can be told apart from
        // the Favorites row.
        EXPECT_EQ (item.getDisplayName(), preset.getParentDirectory().getFileName() + MTreeViewItem::folderOnDiskSuffix);
        item.setSelected (true, true);

        EXPECT_FALSE (browser->listModel.favoritesMode);
        EXPECT_EQ (browser->listModel.currentDirectory, preset.getParentDirectory());
        // Selecting the real folder lists its own single preset and leaves favourites mode off, so
        // the starred preset is not listed.
        EXPECT_EQ (browser->listModel.indexOfFile (preset), 0);
        EXPECT_EQ (browser->listModel.indexOfFile (starred), -1);
    }

    // The Favorites row still shows the favourites, and takes no drop into the real folder.
    browser->rebuildTree ({});
    browser->favoritesItem->setSelected (true, true);
    EXPECT_TRUE (browser->listModel.favoritesMode);
    EXPECT_EQ (browser->listModel.indexOfFile (starred), 0);
    // The Favorites row is not a folder: it takes no drop and offers no drag.
    EXPECT_FALSE (browser->favoritesItem->isInterestedInDragSource (detailsOf (filesDrag (starred))));
    EXPECT_TRUE (browser->favoritesItem->getDragSourceDescription().isVoid());
}
