#include "BrowserTestSupport.h"

using namespace skyloop::test;

namespace
{
/** Opens and lists every row below item, as a user opening every folder would, up to a budget of
    rows (a tree that grows without bound stops there instead of running for minutes). Returns the
    number of rows seen. */
int openEverything (MTreeViewItem& item, int budget)
{
    item.setOpen (true);
    item.listIfWaiting();
    int rows = 1;

    for (int i = 0; i < item.getNumSubItems() && rows < budget; ++i)
        if (auto* sub = dynamic_cast<MTreeViewItem*> (item.getSubItem (i)))
            rows += openEverything (*sub, budget - rows);

    return rows;
}

/** The canonical folders of the rows below item that list sub-folders. */
void listedFolders (MTreeViewItem& item, juce::StringArray& folders)
{
    if (item.getNumSubItems() > 0)
        folders.add (PresetFileStore::canonical (item.folder).getFullPathName());

    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* sub = dynamic_cast<MTreeViewItem*> (item.getSubItem (i)))
            listedFolders (*sub, folders);
}

/** No folder is listed by two rows below item (a link loop or two links to one folder would). */
void expectEachFolderListedOnce (MTreeViewItem& item)
{
    juce::StringArray folders;
    listedFolders (item, folders);
    auto unique = folders;
    unique.removeDuplicates (false);
    EXPECT_EQ (folders.size(), unique.size()) << folders.joinIntoString ("\n");
}

juce::StringArray subFolderNames (juce::TreeViewItem& item)
{
    juce::StringArray names;

    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* sub = dynamic_cast<MTreeViewItem*> (item.getSubItem (i)))
            names.add (sub->folder.getFileName());

    return names;
}

using BrowserTreeListing = BrowserFixture;
} // namespace

TEST_F (BrowserTreeListing, SiblingLinksToEachOtherListEachFolderOnce)
{
    const juce::StringArray names { "A", "B", "C", "D", "E", "F", "G" };

    for (const auto& from : names)
        ASSERT_TRUE (presets().getChildFile ("Kit/" + from + "/Inner").createDirectory());

    for (const auto& from : names)
        for (const auto& to : names)
        {
            if (from != to)
            {
                ASSERT_TRUE (presets().getChildFile ("Kit/" + to).createSymbolicLink (presets().getChildFile ("Kit/" + from + "/to" + to), true));
            }
        }

    browser->rebuildTree ({});
    // 1 root + Kit + 7 folders, each with its Inner and 6 link rows: 58 rows. Following the links
    // into each other grows factorially (13 700 rows with 7 folders).
    const auto rows = openEverything (*browser->presetsRootItem, 5000);
    EXPECT_EQ (rows, 1 + 1 + 7 * (1 + 1 + 6));

    expectEachFolderListedOnce (*browser->presetsRootItem);
}

TEST_F (BrowserTreeListing, TwoLinksToOneFolderOutsideTheRootListItOnce)
{
    const auto big = documents.get().getChildFile ("Big");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (big.getChildFile ("Sub " + juce::String (i) + "/Deeper").createDirectory());

    ASSERT_TRUE (big.createSymbolicLink (presets().getChildFile ("One"), true));
    ASSERT_TRUE (big.createSymbolicLink (presets().getChildFile ("Two"), true));
    ASSERT_TRUE (big.getChildFile ("Sub 3").createSymbolicLink (presets().getChildFile ("Three"), true));

    browser->rebuildTree ({});
    const auto rows = openEverything (*browser->presetsRootItem, 5000);
    // Root, three link rows, Big's 20 sub-folders with one each below: Big listed once.
    EXPECT_EQ (rows, 1 + 3 + 20 * 2);

    expectEachFolderListedOnce (*browser->presetsRootItem);
}

TEST_F (BrowserTreeListing, OpeningTheEditorListsOnlyTheRootAndAnArrowKeepsTheTree)
{
    ASSERT_TRUE (presets().getChildFile ("A/B/C/D").createDirectory());
    const auto first = writePreset ("First");
    writePreset ("Second");

    browser.reset();
    makeBrowser();
    ASSERT_EQ (subFolderNames (*browser->presetsRootItem), juce::StringArray ("A"));
    auto* a = dynamic_cast<MTreeViewItem*> (browser->presetsRootItem->getSubItem (0));
    ASSERT_NE (a, nullptr);
    EXPECT_FALSE (a->isListed()) << "a folder the user has not opened was read";
    EXPECT_EQ (a->getNumSubItems(), 0);

    // The row's marker comes from what was listed, not from the disk at every paint.
    a->listIfWaiting();
    ASSERT_EQ (subFolderNames (*a), juce::StringArray ("B"));
    ASSERT_TRUE (presets().getChildFile ("A/B").deleteRecursively());
    EXPECT_TRUE (a->mightContainSubItems());

    // An arrow step neither rebuilds the tree nor lists other folders.
    browser->loadPresetIntoProcessor (first);
    auto* rootItem = browser->presetsRootItem;
    auto* b = MTreeViewItem::findItemFor (browser->presetsRootItem, presets().getChildFile ("A/B"));
    ASSERT_NE (b, nullptr);
    b->setOpen (false);
    click (browser->nextPresetButton);
    EXPECT_EQ (browser->currentPresetFile, presets().getChildFile ("Second.T226Preset"));
    EXPECT_EQ (browser->presetsRootItem, rootItem);
    EXPECT_FALSE (b->isOpen());
}

TEST_F (BrowserTreeListing, AnOpenRowListsItsFolderWhenItIsPainted)
{
    ASSERT_TRUE (presets().getChildFile ("A/B").createDirectory());
    browser->rebuildTree ({});
    browser->setPMVisibility (true);
    skyloop::test::pumpMessages();
    auto* a = dynamic_cast<MTreeViewItem*> (browser->presetsRootItem->getSubItem (0));
    ASSERT_NE (a, nullptr);
    EXPECT_FALSE (a->isListed());

    (void) browser->presetTree.createComponentSnapshot (browser->presetTree.getLocalBounds());
    skyloop::test::pumpMessages();

    EXPECT_TRUE (a->isListed());
    EXPECT_EQ (subFolderNames (*a), juce::StringArray ("B"));
}

TEST_F (BrowserTreeListing, FoldersMadeOnDiskAfterTheEditorOpenedShowInTheTree)
{
    ASSERT_TRUE (presets().getChildFile ("A/B").createDirectory());
    browser->rebuildTree ({});
    auto* b = MTreeViewItem::findItemFor (browser->presetsRootItem, presets().getChildFile ("A/B"));
    ASSERT_NE (b, nullptr);
    b->setSelected (true, true);
    auto* a = dynamic_cast<MTreeViewItem*> (b->getParentItem());
    ASSERT_NE (a, nullptr);

    // While the browser was closed: shown when it opens.
    ASSERT_TRUE (presets().getChildFile ("New").createDirectory());
    ASSERT_TRUE (presets().getChildFile ("A/Also").createDirectory());
    browser->setPMVisibility (true);

    EXPECT_EQ (subFolderNames (*browser->presetsRootItem), juce::StringArray ({ "A", "New" }));
    EXPECT_EQ (subFolderNames (*a), juce::StringArray ({ "Also", "B" }));
    EXPECT_TRUE (b->isSelected()) << "the rows that stay keep their state";

    // While it is open: the timer's check follows, removed folders go.
    ASSERT_TRUE (presets().getChildFile ("Later").createDirectory());
    ASSERT_TRUE (presets().getChildFile ("New").deleteRecursively());
    browser->timerCallback (MPresetManager::treeWatchTimerId);
    EXPECT_EQ (subFolderNames (*browser->presetsRootItem), juce::StringArray ({ "A", "Later" }));
}
