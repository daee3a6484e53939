/*
 * Tests the preset browser's file list, folder tree and preset loading, each test on its own
 * BrowserFixture instance. Presets are written under presets(), and the browser is driven either
 * by direct calls or by a MouseDriver clicking inside window. The results are read back as name
 * lists, tree items, stored state or processor values. Many tests write a preset with one gain and
 * then reset the gain, so that the gain coming back proves a load happened and an unchanged gain
 * proves it did not. The later tests check the timers behind the modified-state dot: one on the
 * processor that watches for changes, one on the browser that resumes that watch after a load.
 */
#include "BrowserTestSupport.h"

#include "presets/FavoritesTreeItem.h"
#include "presets/FileOutcomeMessages.h"
#include "presets/MTreeItemFoldersFirstNaturalComparator.h"
#include "presets/SuperRootItem.h"
#include "processor/ExtraSettings.h"

using namespace skyloop::test;

namespace
{
// Keeps the array's order and drops only the extension, so a comparison with an expected
// StringArray checks the sorting as well as the contents.
juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileNameWithoutExtension());
    return names;
}

// Reads every direct child as an MTreeViewItem and takes its folder's file name, in the order the
// tree holds them.
juce::StringArray subFolderNames (juce::TreeViewItem& item)
{
    juce::StringArray names;
    for (int i = 0; i < item.getNumSubItems(); ++i)
        names.add (dynamic_cast<MTreeViewItem*> (item.getSubItem (i))->folder.getFileName());
    return names;
}

using BrowserList = BrowserFixture;
using BrowserTree = BrowserFixture;
using BrowserLoading = BrowserFixture;
} // namespace

//==============================================================================
TEST_F (BrowserList, DefaultFirstThenNamesIgnoringCaseWithoutHiddenOrForeignFiles)
{
    // ".hidden" starts with a dot and must not be listed. "Preset 10" and "Preset 2" show that the
    // list compares text rather than numbers, unlike the tree.
    for (auto name : { "b", "A", "Preset 2", "Preset 10", ".hidden" })
        writePreset (juce::String ("Folder/") + name);
    // Written after the others, yet expected first.
    writePreset ("Folder/Default");
    // A file without the preset extension in the same folder, which must stay out of the rows.
    presets().getChildFile ("Folder/notes.txt").replaceWithText ("x");

    browser->listModel.setDirectory (presets().getChildFile ("Folder"));

    // After Default the names compare ignoring case, so "A" comes before "b", and "Preset 10"
    // comes before "Preset 2" because '1' sorts below '2'.
    EXPECT_EQ (namesOf (browser->listModel.rows), juce::StringArray ({ "Default", "A", "b", "Preset 10", "Preset 2" }));
}

TEST_F (BrowserList, AnyScriptCaseOrDotInANameSortsAsTheCaseIgnoringComparisonDoes)
{
    // File names as found on disk: accents, Greek, German sharp s, a dotted capital I, Japanese, dots
    // inside a name, case variants of one name (kept in listing order) and of Default, and the
    // extension in any case. The foreign ones end in something else once case is ignored.
    const char* const listedNames[] = {
        "\xc3\x89t\xc3\xa9.T226Preset", "\xc3\xa9t\xc3\xa9.t226preset", "Zulu.T226PRESET", "eta.T226Preset",
        "\xce\xa9mega.T226Preset", "\xcf\x89mega.T226Preset", "Ab.T226Preset", "aB.T226Preset", "a.b.T226Preset",
        "a.T226Preset", "DEFAULT.T226Preset", "D\xc3\xa9\x66\x61ult.T226Preset", "Preset 2.T226Preset",
        "Preset 10.T226Preset", "\xc3\x9f.T226Preset", "ss.T226Preset", "\xc4\xb0stanbul.T226Preset",
        "istanbul.T226Preset", "\xe6\x97\xa5\xe6\x9c\xac.T226Preset", "Default.T226Preset", "a..T226Preset"
    };
    // Each of these differs from the preset extension once case is ignored, or starts with a dot,
    // so none of them may become a row.
    const char* const foreignNames[] = { "x.T226Pres\xc3\xa9t", "y.T226PresetX", "T226Preset", "z.txt", "w.T226Prese", ".h.T226Preset" };

    const auto folder = presets().getChildFile ("Folder");
    folder.createDirectory();

    // ASSERT stops the test if the disk rejects a name, so a missing file cannot skew the row
    // count below.
    for (const auto* name : listedNames)
        ASSERT_TRUE (folder.getChildFile (juce::String (juce::CharPointer_UTF8 (name))).replaceWithText ("x"));

    for (const auto* name : foreignNames)
        ASSERT_TRUE (folder.getChildFile (juce::String (juce::CharPointer_UTF8 (name))).replaceWithText ("x"));

    browser->listModel.setDirectory (folder);

    // The order the comparison itself gives, in the folder's own listing order: Default in any case
    // first (the last listed first), then every other name, equal ones in listing order.
    juce::Array<juce::File> defaults, others;

    // The expected order is built from the folder's own listing rather than a fixed list, because
    // the order of names that compare equal depends on the disk.
    for (const auto& f : PresetFileStore::presetFiles (folder))
    {
        // Inserting each Default at index 0 reverses them, so the last one listed ends up first.
        if (f.getFileNameWithoutExtension().equalsIgnoreCase ("Default"))
            defaults.insert (0, f);
        else
            others.add (f);
    }

    // stable_sort keeps listing order among names equal ignoring case, such as "Ab" and "aB",
    // which is what the browser must match.
    std::stable_sort (others.begin(), others.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0;
    });
    defaults.addArray (others);

    // The row count equals listedNames exactly: every listed name appears and no foreign one does.
    ASSERT_EQ (browser->listModel.getNumRows(), (int) std::size (listedNames));
    EXPECT_EQ (browser->listModel.rows, defaults);
    const auto names = namesOf (browser->listModel.rows);
    // "DEFAULT" and "Default" compare equal ignoring case, so both must lead the list ahead of
    // every other name.
    EXPECT_TRUE (names[0].equalsIgnoreCase ("Default") && names[1].equalsIgnoreCase ("Default")) << names.joinIntoString ("|");

    // Each row must name a real file, proving the names survive the round trip to disk.
    for (const auto& row : browser->listModel.rows)
        EXPECT_TRUE (row.existsAsFile()) << row.getFullPathName();
}

TEST_F (BrowserList, FavouritesAreStoredAndReadBackByTheNextBrowser)
{
    const auto warm = writePreset ("Warm");
    const auto cold = writePreset ("Cold");
    // Two stars set and one cleared, so only Warm should survive the reload.
    browser->listModel.setFavorite (warm);
    browser->listModel.setFavorite (cold);
    browser->listModel.clearFavorite (cold);
    browser.reset(); // writes the pending settings at once
    // A new browser, which has to read the favourites back from the settings rather than from
    // memory.
    makeBrowser();

    // Favourites are kept as full path strings.
    EXPECT_EQ (browser->listModel.favorites, juce::StringArray (warm.getFullPathName()));
    // Favourites mode builds its rows from the favourites rather than from a folder.
    browser->listModel.setFavoritesMode (true);
    EXPECT_EQ (namesOf (browser->listModel.rows), juce::StringArray ("Warm"));
}

TEST_F (BrowserList, ReadingFavouritesDropsBlanksAndExactDuplicatesButKeepsCaseTwins)
{
    // On a case-sensitive disk "X" and "x" are two presets, each with its own star.
    browser->favoritesSettings->setValue (MListBoxModel::favoritesKey, "/a/X.T226Preset\n\n  \n/a/x.t226preset\r\n/b/Y.T226Preset\n/a/X.T226Preset");
    // Traced: the six lines become three. Empty and whitespace-only lines go, "\r\n" counts as a
    // line end, the second "/a/X.T226Preset" is dropped and the first keeps its place, and
    // "/a/x.t226preset" stays because paths match case-sensitively.
    browser->listModel.loadFavoritesFromSettings();
    EXPECT_EQ (browser->listModel.favorites, juce::StringArray ({ "/a/X.T226Preset", "/a/x.t226preset", "/b/Y.T226Preset" }));
}

TEST_F (BrowserList, StarClickTogglesTheFavouriteWithoutLoading)
{
    const auto warm = writePreset ("Warm");
    // Opening the browser lays out the list, so row positions are real and can be clicked.
    browser->setPMVisibility (true);
    showFolder (presets());
    const auto row = browser->listModel.indexOfFile (warm);
    // starArea is relative to a row, so the click point is the row's top-left in list coordinates
    // plus the star's centre.
    const auto star = MListBoxModel::starArea (browser->presetList.getRowHeight()).getCentre();
    const auto rowTop = browser->presetList.getRowPosition (row, true).getPosition();
    // Read before the click so the test can show that the stored name, and so the loaded preset,
    // did not change.
    const auto nameBefore = storedName();

    skyloop::test::MouseDriver mouse (*window);
    mouse.click (browser->presetList, rowTop + star);
    EXPECT_TRUE (browser->listModel.isFavorite (warm));
    EXPECT_EQ (storedName(), nameBefore);

    // A second click on the same spot toggles the favourite off again.
    mouse.click (browser->presetList, rowTop + star);
    EXPECT_FALSE (browser->listModel.isFavorite (warm));
}

TEST_F (BrowserList, InTheFolderViewAStarClickChangesNothingButTheStar)
{
    const auto folder = presets().getChildFile ("Sub");
    const auto warm = writePreset ("Sub/Warm");
    browser->setPMVisibility (true);
    // Selects Sub in the tree and lists it, as the folder view this test needs.
    browser->rebuildTree (folder);
    // A copy of the rows, to show that the star click does not rebuild the list.
    const auto rowsBefore = browser->listModel.rows;
    const auto row = browser->listModel.indexOfFile (warm);
    const auto star = MListBoxModel::starArea (browser->presetList.getRowHeight()).getCentre();
    const auto rowTop = browser->presetList.getRowPosition (row, true).getPosition();

    skyloop::test::MouseDriver mouse (*window);
    mouse.click (browser->presetList, rowTop + star);

    EXPECT_TRUE (browser->listModel.isFavorite (warm));
    // The star must not switch to favourites mode, reset the tree selection or close the browser.
    EXPECT_FALSE (browser->listModel.favoritesMode);
    EXPECT_EQ (browser->listModel.rows, rowsBefore);
    auto* selected = dynamic_cast<MTreeViewItem*> (browser->presetTree.getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->folder, folder);
    EXPECT_TRUE (browser->isOpen());
}

TEST_F (BrowserList, ADoubleClickLoadsThePresetAndClosesTheBrowser)
{
    const auto warm = writePreset ("Warm");
    // Other is saved with gain 4 and the gain is then set back to 0, so a gain of 4 after the
    // double click proves Other was loaded.
    setGain (4.0f);
    writePreset ("Other");
    setGain (0.0f);
    browser->setPMVisibility (true);
    showFolder (presets());
    const auto row = browser->listModel.indexOfFile (presets().getChildFile ("Other.T226Preset"));
    const auto rowCentre = browser->presetList.getRowPosition (row, true).getCentre();

    skyloop::test::MouseDriver mouse (*window);
    // Unlike a single click, a double click also closes the browser.
    mouse.doubleClick (browser->presetList, rowCentre);

    EXPECT_FALSE (browser->isOpen());
    EXPECT_EQ (storedName(), "Other");
    EXPECT_NEAR (gainParam().get(), 4.0f, 0.01f);
    EXPECT_EQ (browser->currentPresetFile, presets().getChildFile ("Other.T226Preset"));
    // Warm only adds a second row, so the double click has to pick the right one.
    juce::ignoreUnused (warm);
}

TEST_F (BrowserList, AClickJustRightOfTheStarLoadsThePresetInstead)
{
    const auto warm = writePreset ("Warm");
    browser->setPMVisibility (true);
    showFolder (presets());
    const auto row = browser->listModel.indexOfFile (warm);
    const auto star = MListBoxModel::starArea (browser->presetList.getRowHeight());
    const auto rowTop = browser->presetList.getRowPosition (row, true).getPosition();
    const auto nameBefore = storedName();

    skyloop::test::MouseDriver mouse (*window);
    // A JUCE rectangle's right edge lies just outside it, so this point is the first pixel past
    // the star and counts as the row body.
    mouse.click (browser->presetList, rowTop + juce::Point<int> { star.getRight(), star.getCentreY() });

    EXPECT_FALSE (browser->listModel.isFavorite (warm));
    // A changed stored name shows a load happened instead of a star toggle.
    EXPECT_NE (storedName(), nameBefore);
}

TEST_F (BrowserList, FavouritesModeListsExistingPresetsByNameAndLeavingItShowsTheFolderAgain)
{
    const auto folder = presets().getChildFile ("Folder");
    // Favourites spread across the root and two folders, plus a non-preset file and a preset that
    // is never written.
    const auto zed = writePreset ("Folder/Zed");
    const auto def = writePreset ("Default");
    const auto alpha = writePreset ("Other/alpha");
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("x");
    const auto gone = folder.getChildFile ("Gone" + Globals::PresetExtention);
    // The folder that leaving favourites mode should show again.
    browser->listModel.setDirectory (folder);

    for (const auto& f : { zed, def, alpha, text, gone })
        browser->listModel.setFavorite (f);

    browser->listModel.setFavoritesMode (true);
    // Only existing preset files are listed, sorted ignoring case, with Default given no lead
    // place: alpha, Default, Zed.
    EXPECT_EQ (namesOf (browser->listModel.rows), juce::StringArray ({ "alpha", "Default", "Zed" }));
    EXPECT_EQ (browser->listModel.favorites.size(), 5); // a missing file stays a favourite

    browser->listModel.setFavoritesMode (false);
    EXPECT_FALSE (browser->listModel.favoritesMode);
    // Leaving favourites mode relists currentDirectory, whose only preset is Zed.
    EXPECT_EQ (browser->listModel.rows, juce::Array<juce::File> { zed });
}

TEST_F (BrowserList, ExternalChangesShowWhenTheFolderIsShownAgain)
{
    showFolder (presets());
    const auto rowsBefore = browser->listModel.getNumRows();
    writePreset ("Added Outside");
    // Showing the folder again re-reads the disk, so a preset written meanwhile adds one row.
    showFolder (presets());
    EXPECT_EQ (browser->listModel.getNumRows(), rowsBefore + 1);
}

TEST_F (BrowserList, OnlyCutAndPasteOfTheBrowserShortcutsWorkInTheListAndTree)
{
    auto selected = writePreset ("Keep");
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    showAndSelect (selected);
    const auto before = selected.getLastModificationTime();
    // The list consumes the save shortcut (it returns true), but the unchanged modification time
    // shows the selected preset was not written.
    EXPECT_TRUE (browser->presetList.keyPressed (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 's')));
    EXPECT_EQ (selected.getLastModificationTime(), before);

    // As X11 delivers them: the letter's key code, the control character as text.
    EXPECT_TRUE (browser->presetList.keyPressed (juce::KeyPress ('x', juce::ModifierKeys::commandModifier, 0x18)));
    // Cut only marks the selection; nothing moves until the paste.
    EXPECT_TRUE (browser->itemActions.hasCut);
    // Selecting Dest in the tree makes it the paste target.
    browser->rebuildTree (dest);
    EXPECT_TRUE (browser->presetTree.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0x16)));
    // After the paste the file is in Dest and the pending cut is cleared.
    EXPECT_TRUE (dest.getChildFile ("Keep.T226Preset").existsAsFile());
    EXPECT_FALSE (browser->itemActions.hasCut);

    // Plain letters still do nothing there.
    EXPECT_TRUE (browser->presetTree.keyPressed (juce::KeyPress ('x', {}, 'x')));
    // A plain 'x' is still consumed but does not start a cut.
    EXPECT_FALSE (browser->itemActions.hasCut);
}

//==============================================================================
TEST (FolderOrder, NaturalNumbersAndCaseAsTheTreeShowsThem)
{
    // Each case is name a, name b and the expected sign. Numbers compare by value ("2" before
    // "10"), leading zeros don't count ("Take01" equals "Take1"), case is ignored, a shorter
    // prefix comes first, and a digit sorts before a letter.
    const std::tuple<const char*, const char*, int> cases[] = {
        { "Bass 2", "Bass 10", -1 },
        { "Take01", "Take1", 0 },
        { "bass", "Bass", 0 },
        { "Bass", "Bass 2", -1 },
        { "1abc", "abc", -1 },
        { "b", "A", 1 },
    };

    for (auto [a, b, expected] : cases)
    {
        SCOPED_TRACE (juce::String (a) + " / " + b);
        // compareNames may return any magnitude, so the result is clamped to -1..1 before it is
        // compared.
        EXPECT_EQ (juce::jlimit (-1, 1, MTreeItemFoldersFirstNaturalComparator::compareNames (a, b)), expected);
    }
}

TEST_F (BrowserTree, FavouritesFirstThenFoldersInNaturalOrderWithoutHiddenOnes)
{
    // ".secret" starts with a dot and must not appear as a folder.
    for (auto name : { "Bass 10", "bass 2", "Bass 1", ".secret" })
        presets().getChildFile (name).createDirectory();

    browser->rebuildTree ({});

    // The super root holds exactly two items, with the favourites item first.
    ASSERT_EQ (browser->superRoot->getNumSubItems(), 2);
    EXPECT_EQ (browser->superRoot->getSubItem (0), (juce::TreeViewItem*) browser->favoritesItem);
    // Natural order ignoring case: 1, 2, 10, whatever the case of "bass 2".
    EXPECT_EQ (subFolderNames (*browser->presetsRootItem), juce::StringArray ({ "Bass 1", "bass 2", "Bass 10" }));
}

TEST_F (BrowserTree, ALinkBackIntoItsAncestorsIsNotListed)
{
    const auto inner = presets().getChildFile ("Outer/Inner");
    inner.createDirectory();
    // Creates inner/Loop as a link to Outer, one of its own ancestors, so following it while
    // building the tree would never end.
    ASSERT_TRUE (presets().getChildFile ("Outer").createSymbolicLink (inner.getChildFile ("Loop"), true));
    inner.getChildFile ("Sub").createDirectory();

    browser->rebuildTree ({});

    auto* item = MPresetManager::findItemForDir (browser->presetsRootItem, inner);
    ASSERT_NE (item, nullptr);
    // Sub is listed under Inner, but Loop is not.
    EXPECT_EQ (subFolderNames (*item), juce::StringArray ("Sub"));
}

TEST_F (BrowserTree, SelectingAFolderListsItAndFavouritesDisableFolderButtons)
{
    const auto warm = writePreset ("Guitars/Warm");
    browser->rebuildTree (warm.getParentDirectory());
    EXPECT_EQ (browser->listModel.currentDirectory, warm.getParentDirectory());
    // Warm is the only preset in Guitars, so it is row 0.
    EXPECT_EQ (browser->listModel.indexOfFile (warm), 0);

    // The second argument deselects the other items, so only favourites stays selected.
    browser->favoritesItem->setSelected (true, true);
    EXPECT_TRUE (browser->listModel.favoritesMode);
    // Favourites is not a folder, so the folder buttons are turned off.
    EXPECT_FALSE (browser->newFolderButton.isEnabled());
    EXPECT_FALSE (browser->deleteButton.isEnabled());
}

TEST_F (BrowserTree, CollapsingKeepsTheSubFoldersAndReopeningListsThemFromDisk)
{
    const auto a = presets().getChildFile ("A");
    a.getChildFile ("Old").createDirectory();
    a.getChildFile ("FAV").createDirectory();
    browser->rebuildTree ({});
    auto* item = MPresetManager::findItemForDir (browser->superRoot, a);
    ASSERT_NE (item, nullptr);

    // Closing the item does not drop its children.
    item->setOpen (false);
    EXPECT_EQ (subFolderNames (*item), juce::StringArray ({ "FAV", "Old" }));

    // The disk changes while the item is closed.
    a.getChildFile ("Old").deleteRecursively();
    a.getChildFile ("New").createDirectory();
    // Reopening relists the folder from disk: Old is gone and New is added, in sorted order.
    item->setOpen (true);
    EXPECT_EQ (subFolderNames (*item), juce::StringArray ({ "FAV", "New" }));
}

TEST_F (BrowserTree, FindItemComparesPathsExactly)
{
    presets().getChildFile ("Keys").createDirectory();
    browser->rebuildTree ({});
    EXPECT_NE (MPresetManager::findItemForDir (browser->superRoot, presets().getChildFile ("Keys")), nullptr);
    // Only the exact path matches. "KEYS" is not found even on a disk that ignores case.
    EXPECT_EQ (MPresetManager::findItemForDir (browser->superRoot, presets().getChildFile ("KEYS")), nullptr);
}

//==============================================================================
TEST_F (BrowserLoading, ClickingAPresetLoadsItAndRecordsItsPathInTheState)
{
    // Warm is saved with gain 5 and the gain is then reset to 0, so a gain of 5 proves the click
    // loaded it.
    setGain (5.0f);
    const auto warm = writePreset ("Guitars/Warm");
    setGain (0.0f);
    int callbacks = 0;
    // Adds up every value passed, so 1 means one call with 1.
    browser->presetChangedCallback = [&] (int v) { callbacks += v; };

    browser->setPMVisibility (true);
    showFolder (warm.getParentDirectory());
    const auto row = browser->listModel.indexOfFile (warm);
    skyloop::test::MouseDriver mouse (*window);
    // A single click loads but leaves the browser open.
    mouse.click (browser->presetList, browser->presetList.getRowPosition (row, true).getCentre());

    EXPECT_NEAR (gainParam().get(), 5.0f, 0.01f);
    // The stored name is the path below the presets root, without the extension.
    EXPECT_EQ (storedName(), "Guitars/Warm");
    EXPECT_EQ (browser->presetNameBox.getButtonText(), "Warm");
    EXPECT_EQ (browser->presetApplied, 1);
    EXPECT_TRUE (browser->presetLoading);
    EXPECT_EQ (callbacks, 1);
    EXPECT_EQ (browser->currentPresetFile, warm);
    EXPECT_TRUE (browser->isOpen());
}

TEST_F (BrowserLoading, ArrowsStepWithinTheCurrentFolderWithoutWrapping)
{
    const auto a = writePreset ("Set/A");
    const auto b = writePreset ("Set/B");
    // Loads A, the first preset in Set, so the browser starts at the start of the folder.
    browser->loadPresetIntoProcessor (a);

    // Previous at the first preset stays on A, with no wrap to the end.
    browser->buttonClicked (&browser->prevPresetButton);
    EXPECT_EQ (browser->currentPresetFile, a);
    browser->buttonClicked (&browser->nextPresetButton);
    EXPECT_EQ (browser->currentPresetFile, b);
    // Next at the last preset stays on B.
    browser->buttonClicked (&browser->nextPresetButton);
    EXPECT_EQ (browser->currentPresetFile, b);
    // The list selection follows the loaded preset.
    EXPECT_EQ (browser->listModel.indexOfFile (b), browser->presetList.getSelectedRow());
}

TEST_F (BrowserLoading, NameBoxOpensAtTheCurrentPresetAndClosesAgain)
{
    const auto warm = writePreset ("Guitars/Warm");
    browser->loadPresetIntoProcessor (warm);
    // Opens the browser in the current preset's folder with that preset selected and the backdrop
    // dimmed to 0.7.
    click (browser->presetNameBox);
    EXPECT_TRUE (browser->isOpen());
    EXPECT_FLOAT_EQ (browser->backdropAlpha, 0.7f);
    EXPECT_EQ (browser->listModel.currentDirectory, warm.getParentDirectory());
    EXPECT_EQ (browser->selectedPreset(), warm);

    // A second click closes the browser and clears the backdrop.
    click (browser->presetNameBox);
    EXPECT_FALSE (browser->isOpen());
    EXPECT_FLOAT_EQ (browser->backdropAlpha, 0.0f);
}

/** Presets that are not this plug-in's, unreadable or oversized are reported; nothing changes. */
struct BadPresetCase
{
    // Shown through SCOPED_TRACE so a failure names its case.
    const char* label;
    // Writes the bad contents into the given preset file.
    std::function<void (const juce::File&)> make;
    // The exact text that lastMessage() must report.
    const char* message;
};

// The parameter is an index into the cases array inside the test.
class BrowserBadPresets : public BrowserFixture, public testing::WithParamInterface<int>
{
};

TEST_P (BrowserBadPresets, AreReportedAndTheStateStays)
{
    const BadPresetCase cases[] = {
        { "foreign XML", [] (const juce::File& f) {
              juce::MemoryBlock blob;
              // A well-formed state blob whose XML root is not this plug-in's state.
              StateBlob::write (*juce::parseXML ("<Other/>"), blob);
              f.replaceWithData (blob.getData(), blob.getSize()); },
          "The file is not a preset of this plug-in." },
        { "random bytes", [] (const juce::File& f) { f.replaceWithText ("not a preset"); },
          "The file is not a preset of this plug-in." },
        { "empty", [] (const juce::File& f) { f.create(); }, "The file is not a preset of this plug-in." },
        { "larger than 16 MiB", [] (const juce::File& f) {
              juce::FileOutputStream out (f);
              // One byte over maxPresetFileBytes, the smallest size that must be refused as too
              // large.
              out.writeRepeatedByte (0, (size_t) Globals::maxPresetFileBytes + 1); },
          "The preset file is too large to be a preset." },
    };
    const auto& c = cases[GetParam()];
    SCOPED_TRACE (c.label);

    const auto good = writePreset ("Good");
    // Good is loaded first and the gain is then moved to 3, so an unchanged 3 shows the bad file
    // changed nothing.
    browser->loadPresetIntoProcessor (good);
    setGain (3.0f);
    const auto bad = presets().getChildFile (juce::String ("Bad") + Globals::PresetExtention);
    c.make (bad);
    showFolder (presets());

    browser->loadPresetIntoProcessor (bad);

    // Each case must be reported, and the gain, stored name and current file must stay as they
    // were.
    EXPECT_EQ (lastMessage(), c.message);
    EXPECT_NEAR (gainParam().get(), 3.0f, 0.01f);
    EXPECT_EQ (storedName(), "Good");
    EXPECT_EQ (browser->currentPresetFile, good);
}

// Range(0, 4) runs indexes 0 to 3, one per case; a new case needs the end raised.
INSTANTIATE_TEST_SUITE_P (Cases, BrowserBadPresets, testing::Range (0, 4));

TEST_F (BrowserLoading, APresetTheProcessorRefusesIsReportedAndNameVersionAndDotStay)
{
    // It reads as one of ours, so only the processor can tell: a newer version's state with an
    // entry of 100 000 characters, whose later saves could outgrow what the reader takes.
    const auto good = writePreset ("Good");
    browser->loadPresetIntoProcessor (good);
    setGain (3.0f);
    // The dot is set both in the stored state and in the flag, so the test can show that a refused
    // load leaves both alone.
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree); // as the modified-state watch marks it
    processor->redDotShown = true;
    // The version is recorded so the test can show that the refused state did not overwrite it.
    const auto versionBefore = processor->getEXTRAState (Globals::pVersion, Globals::pEXTRATree).toString();

    auto xml = processor->apvts.copyState().createXml();
    ExtraSettings::write (*xml, "9.0.0", Globals::pVersion);
    // Newer version string plus an entry of 100 000 characters, which the processor refuses while
    // the browser's own check passes it.
    ExtraSettings::write (*xml, juce::String::repeatedString ("x", 100000), "kx_t226_from_a_newer_version");
    juce::MemoryBlock blob;
    StateBlob::write (*xml, blob);
    // Proves that the refusal below comes from the processor and not from the blob reader.
    ASSERT_NE (StateBlob::read (blob.getData(), (int) blob.getSize()), nullptr) << "the browser's check must pass it";
    const auto refused = presets().getChildFile (juce::String ("Newer") + Globals::PresetExtention);
    ASSERT_TRUE (refused.replaceWithData (blob.getData(), blob.getSize()));
    showFolder (presets());

    browser->loadPresetIntoProcessor (refused);

    // The processor's refusal must be reported, and the gain, name, name box, current file,
    // version, dot and loading flag must all stay unchanged.
    EXPECT_EQ (lastMessage(), FileOutcomeMessages::refusedByProcessor());
    EXPECT_NEAR (gainParam().get(), 3.0f, 0.01f);
    EXPECT_EQ (storedName(), "Good");
    EXPECT_EQ (browser->presetNameBox.getButtonText(), "Good");
    EXPECT_EQ (browser->currentPresetFile, good);
    EXPECT_EQ (processor->getEXTRAState (Globals::pVersion, Globals::pEXTRATree).toString(), versionBefore);
    EXPECT_EQ (processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "1");
    EXPECT_TRUE (processor->redDotShown);
    EXPECT_FALSE (browser->presetLoading);
}

TEST_F (BrowserLoading, AStoredNameOutsideThePresetsRootIsNeverUsedAsAPath)
{
    // A valid preset outside the presets root, so only the path check can keep it from loading.
    const auto outside = documents.get().getChildFile (juce::String ("Outside") + Globals::PresetExtention);
    juce::MemoryBlock data;
    processor->getStateInformation (data);
    outside.replaceWithData (data.getData(), data.getSize());
    // A stored name whose parent steps lead out of the presets root.
    processor->setEXTRAState ("../../../Outside", Globals::pPresetName, Globals::pEXTRATree);

    browser->updatePresetNameBox();
    // The name is not turned into a file, so the current preset file stays empty.
    EXPECT_EQ (browser->currentPresetFile, juce::File());

    const auto folderBefore = browser->listModel.currentDirectory;
    // Next finds no current preset to step from, so neither the folder nor the stored name
    // changes.
    browser->buttonClicked (&browser->nextPresetButton);
    EXPECT_EQ (browser->listModel.currentDirectory, folderBefore);
    EXPECT_EQ (storedName(), "../../../Outside");
}

//==============================================================================
TEST_F (BrowserLoading, ALoadClearsTheDotAndPausesTheWatch)
{
    // Both markers are set before the load, to show that the load clears them.
    processor->redDotShown = true;
    processor->parametersTouched = true;
    browser->loadPresetIntoProcessor (writePreset ("P"));

    EXPECT_FALSE (processor->redDotShown);
    EXPECT_FALSE (processor->parametersTouched);
    EXPECT_EQ (processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "0");
    // After the load the processor's change watch is stopped and the browser's resume timer is
    // running.
    EXPECT_FALSE (processor->isTimerRunning (PluginProcessor::modifiedTimerId));
    EXPECT_TRUE (browser->isTimerRunning (MPresetManager::resumeWatchTimerId));

    // Firing the resume timer by hand restarts the processor's watch without waiting for real
    // time.
    browser->timerCallback (MPresetManager::resumeWatchTimerId);
    EXPECT_TRUE (processor->isTimerRunning (PluginProcessor::modifiedTimerId));
}

TEST_F (BrowserLoading, WithRealTimersTheDotIgnoresTheLoadAndShowsALaterChange)
{
    // The real processor and browser timers, on the message loop: a change made by the load itself
    // (inside the paused second) never shows the dot; a change after it shows within about 1.5 s.
    const auto runUntil = [] (std::function<bool()> done, int maxMs) {
        // The deadline uses the millisecond counter so that it does not depend on the wall clock.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maxMs;

        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return done();
    };

    // Starts the real watch timer first, so the load has something to pause.
    processor->startTimer (PluginProcessor::modifiedTimerId, PluginProcessor::modifiedTimerIntervalMs);
    browser->loadPresetIntoProcessor (writePreset ("P"));
    setGain (3.0f); // inside the paused second
    // A change made inside the paused second must not raise the dot, even after 2.5 s.
    EXPECT_FALSE (runUntil ([this] { return processor->redDotShown; }, 2500));

    setGain (5.0f);
    // A change after the pause must raise the dot and store "1" in the state.
    EXPECT_TRUE (runUntil ([this] { return processor->redDotShown; }, 5000));
    EXPECT_EQ (processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "1");
}

TEST_F (BrowserLoading, DestroyingTheBrowserResumesTheWatch)
{
    // Clearing the dot stops the processor's watch, as the assert then checks.
    browser->clearRedDot();
    ASSERT_FALSE (processor->isTimerRunning (PluginProcessor::modifiedTimerId));
    browser.reset();
    // Destroying the browser has to restart the watch itself, or no later change would ever raise
    // the dot.
    EXPECT_TRUE (processor->isTimerRunning (PluginProcessor::modifiedTimerId));
}

TEST_F (BrowserLoading, TheDotIsDrawnFromTheProcessorFlag)
{
    // A point 3 pixels into the name box from its top-left corner, where the dot is drawn.
    const auto dot = browser->presetNameBox.getPosition() + juce::Point<int> (3, 3);
    processor->redDotShown = true;
    // The pixel is pure red only while the processor flag is set.
    EXPECT_EQ (skyloop::test::pixelOf (*browser, dot), juce::Colour (0xffff0000));
    processor->redDotShown = false;
    EXPECT_NE (skyloop::test::pixelOf (*browser, dot), juce::Colour (0xffff0000));
}

TEST_F (BrowserLoading, InTheFavouritesViewAClickLoadsAndAClearedStarLeavesTheList)
{
    const auto warm = writePreset ("Guitars/Warm");
    const auto cold = writePreset ("Cold");
    browser->listModel.setFavorite (warm);
    browser->listModel.setFavorite (cold);
    browser->setPMVisibility (true);
    browser->favoritesItem->setSelected (true, true);
    ASSERT_TRUE (browser->listModel.favoritesMode);
    ASSERT_EQ (browser->listModel.getNumRows(), 2);
    // With no preset selected in favourites mode, delete is off.
    EXPECT_FALSE (browser->deleteButton.isEnabled());

    skyloop::test::MouseDriver mouse (*window);
    // The row rectangle of a file in the current list.
    const auto rowOf = [&] (const juce::File& f) {
        return browser->presetList.getRowPosition (browser->listModel.indexOfFile (f), true);
    };
    // A click on a favourites row loads it, keeps favourites mode and turns delete on for the
    // selected preset.
    mouse.click (browser->presetList, rowOf (warm).getCentre());
    EXPECT_EQ (browser->currentPresetFile, warm);
    EXPECT_EQ (storedName(), "Guitars/Warm");
    EXPECT_TRUE (browser->deleteButton.isEnabled());
    EXPECT_TRUE (browser->listModel.favoritesMode);

    // A click on Cold's star clears the favourite, so Cold leaves the list and the selection is
    // cleared.
    mouse.click (browser->presetList, rowOf (cold).getPosition() + MListBoxModel::starArea (browser->presetList.getRowHeight()).getCentre());
    EXPECT_TRUE (browser->listModel.favoritesMode);
    EXPECT_EQ (browser->listModel.rows, juce::Array<juce::File> { warm });
    EXPECT_EQ (browser->presetList.getSelectedRow(), -1);
    EXPECT_EQ (browser->currentPresetFile, warm); // a star never loads
}
