/*
 * Exercises drag and drop on the browser's tree items and list. Covers moving presets and folders
 * within the root, copying files dropped in from outside, copying a folder with Shift held, loops
 * through links, name clashes, links in the way, and drag descriptions whose paths are not
 * absolute. Drags are juce::var descriptions built by filesDrag and dirDrag, and detailsOf wraps
 * them for the tree item. Most tests ask isInterestedInDragSource first and then drop anyway, so
 * both the interest check and the drop must enforce the same rules. One test also renders the open
 * browser and two of its panels to image files.
 */
#include "BrowserTestSupport.h"
#include "TestSnapshot.h"

#include "resources/EmbeddedFont.h"

using namespace skyloop::test;

namespace
{
using BrowserDragAndDrop = BrowserFixture;
} // namespace

TEST_F (BrowserDragAndDrop, AFolderIsNeverDroppedOntoItselfOrBelowItself)
{
    const auto a = presets().getChildFile ("A");
    a.getChildFile ("B").createDirectory();
    presets().getChildFile ("C").createDirectory();

    // Refused in four ways: a folder onto itself, onto its own subfolder, the root onto one of its
    // folders, and any folder onto the Favorites row.
    EXPECT_FALSE (itemFor (a).isInterestedInDragSource (detailsOf (dirDrag (a))));
    EXPECT_FALSE (itemFor (a.getChildFile ("B")).isInterestedInDragSource (detailsOf (dirDrag (a))));
    EXPECT_FALSE (itemFor (presets().getChildFile ("C")).isInterestedInDragSource (detailsOf (dirDrag (presets()))));
    EXPECT_FALSE (browser->favoritesItem->isInterestedInDragSource (detailsOf (dirDrag (a))));
    // An ordinary sibling folder accepts the same drag.
    EXPECT_TRUE (itemFor (presets().getChildFile ("C")).isInterestedInDragSource (detailsOf (dirDrag (a))));

    // A link that leads into A is inside A too: a copy there would copy A into itself without end.
    const auto intoA = presets().getChildFile ("C/IntoA");
    // The link C/IntoA leads to A/B, so by path it lies outside A but resolves inside it.
    ASSERT_TRUE (a.getChildFile ("B").createSymbolicLink (intoA, true));
    EXPECT_FALSE (itemFor (intoA).isInterestedInDragSource (detailsOf (dirDrag (a))));
    const auto other = presets().getChildFile ("D");
    other.createDirectory();
    // The same link accepts a folder that it does not lie inside.
    EXPECT_TRUE (itemFor (intoA).isInterestedInDragSource (detailsOf (dirDrag (other))));
}

TEST_F (BrowserDragAndDrop, DroppingAPresetMovesItAndShowsTheTarget)
{
    const auto p = writePreset ("P");
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    auto& item = itemFor (dest);
    ASSERT_TRUE (item.isInterestedInDragSource (detailsOf (filesDrag (p))));

    item.itemDropped (detailsOf (filesDrag (p)), 0);
    skyloop::test::pumpMessages();

    EXPECT_TRUE (dest.getChildFile (p.getFileName()).existsAsFile());
    EXPECT_FALSE (p.exists());
    // After a drop the list shows the target folder.
    EXPECT_EQ (browser->listModel.currentDirectory, dest);
    // A drop that succeeds shows no message.
    EXPECT_TRUE (messages.empty());
}

TEST_F (BrowserDragAndDrop, TheCurrentPresetIsFollowedWhenADropMovesIt)
{
    // writePresetsToMove returns the two presets and the destination folder, bound here by name.
    const auto [p, q, dest] = writePresetsToMove();

    browser->loadPresetIntoProcessor (p);
    itemFor (dest).itemDropped (detailsOf (filesDrag (p)), 0);
    // Checked before any pump, so a dropped file must update the stored preset name within
    // itemDropped. The folder drop below is pumped first.
    EXPECT_EQ (storedName(), "Dest/P");

    browser->loadPresetIntoProcessor (q);
    itemFor (dest).itemDropped (detailsOf (dirDrag (q.getParentDirectory())), 0);
    skyloop::test::pumpMessages();
    EXPECT_EQ (storedName(), "Dest/A/Q");
    // The browser's current file also follows the folder move, as well as the stored name.
    EXPECT_EQ (browser->currentPresetFile, dest.getChildFile ("A/Q.T226Preset"));
}

TEST_F (BrowserDragAndDrop, ANameClashIsReportedAndNothingIsOverwritten)
{
    const auto p = writePreset ("P");
    const auto clash = writePreset ("Dest/P");
    // Replaced with plain text, so any overwrite of it would show in its content.
    clash.replaceWithText ("keep me");
    auto& item = itemFor (clash.getParentDirectory());

    item.itemDropped (detailsOf (filesDrag (p)), 0);
    skyloop::test::pumpMessages();

    // Exactly one message, and both the existing file and the source stay as they were.
    EXPECT_EQ (messages.size(), 1u);
    EXPECT_EQ (lastMessage(), "Some files could not be moved.");
    EXPECT_EQ (clash.loadFileAsString(), "keep me");
    EXPECT_TRUE (p.existsAsFile());
}

TEST_F (BrowserDragAndDrop, FilesFromOutsideAreCopiedButNeverTheDefaultOrForeignFiles)
{
    const auto outside = documents.get().getChildFile ("Downloads");
    outside.createDirectory();
    juce::MemoryBlock data;
    processor->getStateInformation (data);
    const auto import = outside.getChildFile ("Import.T226Preset");
    import.replaceWithData (data.getData(), data.getSize());
    const auto otherDefault = outside.getChildFile ("DEFAULT.T226Preset");
    otherDefault.replaceWithData (data.getData(), data.getSize());
    const auto text = outside.getChildFile ("notes.txt");
    text.replaceWithText ("x");
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    auto& item = itemFor (dest);

    // One foreign file in the list refuses the whole drag, not just that file.
    EXPECT_FALSE (item.isInterestedInFileDrag ({ import.getFullPathName(), text.getFullPathName() }));
    // Only the root's own Default is protected: one from elsewhere is an ordinary preset.
    EXPECT_TRUE (item.isInterestedInFileDrag ({ otherDefault.getFullPathName() }));
    ASSERT_TRUE (item.isInterestedInFileDrag ({ import.getFullPathName() }));

    item.filesDropped ({ import.getFullPathName() }, 0);

    EXPECT_TRUE (dest.getChildFile ("Import.T226Preset").existsAsFile());
    // A drop from outside copies: the source file stays.
    EXPECT_TRUE (import.existsAsFile());
    // The copied preset is listed at once, as the folder's only file at row 0.
    EXPECT_EQ (browser->listModel.indexOfFile (dest.getChildFile ("Import.T226Preset")), 0);

    // ... but never becomes the root's own Default.
    const auto exactDefault = outside.getChildFile ("Default.T226Preset");
    exactDefault.replaceWithData (data.getData(), data.getSize());
    // The import would land in the root under the exact Default name, so the root refuses it.
    EXPECT_FALSE (itemFor (presets()).isInterestedInFileDrag ({ exactDefault.getFullPathName() }));
}

TEST_F (BrowserDragAndDrop, CopyingAFolderDoesNotFollowALinkIntoItsAncestors)
{
    const auto a = presets().getChildFile ("A");
    a.getChildFile ("Inner").createDirectory();
    // The link A/Inner/Loop leads back to A, so a copy that followed links would never end.
    ASSERT_TRUE (a.createSymbolicLink (a.getChildFile ("Inner/Loop"), true));
    writePreset ("A/Inner/P");
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    auto& item = itemFor (dest);

    // Shift is set globally so the drop copies instead of moving. It is reset straight after, so
    // no later test sees it.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    item.itemDropped (detailsOf (dirDrag (a)), 0);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    skyloop::test::pumpMessages();

    EXPECT_TRUE (dest.getChildFile ("A/Inner/P.T226Preset").existsAsFile());
    // The copy keeps the preset but leaves out the looping link.
    EXPECT_FALSE (dest.getChildFile ("A/Inner/Loop").exists());
    // The source is still there, which shows this was a copy and not a move.
    EXPECT_TRUE (a.isDirectory());
}

TEST_F (BrowserDragAndDrop, ListDragDescriptionsNameOnlyPresets)
{
    const auto p = writePreset ("P");
    showFolder (presets());
    juce::SparseSet<int> rows;
    // A one-row half-open range holding only P.
    rows.addRange ({ browser->listModel.indexOfFile (p), browser->listModel.indexOfFile (p) + 1 });
    juce::Array<juce::File> files;
    // The list's description parses back to the same file, so the list and the tree share one drag
    // format.
    ASSERT_TRUE (MTreeViewItem::parseFilesDrag (browser->listModel.getDragSourceDescription (rows), files));
    EXPECT_EQ (files, juce::Array<juce::File> { p });
    // An empty selection gives no drag.
    EXPECT_TRUE (browser->listModel.getDragSourceDescription ({}).isVoid());
}

//==============================================================================
TEST_F (BrowserDragAndDrop, SnapshotOfTheOpenBrowser)
{
    const EmbeddedFont font; // as in the editor, which installs it (the stars come from it)
    for (auto name : { "Guitars/Warm", "Guitars/Crunch", "Keys/Rhodes", "Bass 2/Sub", "Bass 10/Growl" })
        writePreset (name);
    const auto warm = presets().getChildFile ("Guitars/Warm.T226Preset");
    // Reading the folders again so the new preset folders appear in the tree.
    browser->rebuildTree ({}); // the folders were written after the browser was built
    browser->loadPresetIntoProcessor (warm);
    browser->listModel.setFavorite (warm);
    // Set so the image shows the preset as modified.
    processor->redDotShown = true;
    click (browser->presetNameBox);
    browser->resized();
    skyloop::test::pumpMessages();

    const auto writeSnapshot = [&] (const juce::String& name) {
        window->createComponentSnapshot (window->getLocalBounds()); // the first paint attaches the looks
        // Rendered at twice the size; write returns false if it could not save the image.
        return TestSnapshot::write (window->createComponentSnapshot (window->getLocalBounds(), true, 2.0f), name);
    };

    EXPECT_TRUE (writeSnapshot ("preset-browser.png"));

    browser->deleteButton.triggerClick(); // the question about the selected preset
    skyloop::test::pumpMessages();
    EXPECT_TRUE (writeSnapshot ("preset-browser-question.png"));

    // The delete question is closed first, so the next image shows the name panel alone.
    browser->deletePanel.crossButton.triggerClick();
    browser->renameButton.triggerClick(); // the name panel
    skyloop::test::pumpMessages();
    EXPECT_TRUE (writeSnapshot ("preset-browser-name.png"));
}

TEST_F (BrowserDragAndDrop, ALinkInTheWayCountsAsTakenAndNothingIsLost)
{
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    // Never created, so each link made below leads nowhere.
    const auto nowhere = documents.get().getChildFile ("gone");
    const auto preset = writePreset ("P");
    const auto folder = presets().getChildFile ("A");
    writePreset ("A/Inside");
    const auto outside = documents.get().getChildFile ("Import.T226Preset");
    ASSERT_TRUE (preset.copyFileTo (outside));

    // A dangling link sits in Dest under the very name of each source.
    for (const auto& name : { preset.getFileName(), folder.getFileName(), outside.getFileName() })
        ASSERT_TRUE (nowhere.createSymbolicLink (dest.getChildFile (name), true));

    struct Drop
    {
        const char* what;
        std::function<void (MTreeViewItem&)> drop;
        juce::File source;
        // Each kind of drop has its own wording: a moved file, a folder, an imported copy.
        const char* message;
    };
    const Drop drops[] = {
        { "preset", [&] (MTreeViewItem& i) { i.itemDropped (detailsOf (filesDrag (preset)), 0); }, preset,
          "Some files could not be moved." },
        { "folder", [&] (MTreeViewItem& i) { i.itemDropped (detailsOf (dirDrag (folder)), 0); }, folder,
          "A folder with the same name already exists here." },
        { "import", [&] (MTreeViewItem& i) { i.filesDropped ({ outside.getFullPathName() }, 0); }, outside,
          "Some files could not be copied." },
    };

    for (const auto& d : drops)
    {
        SCOPED_TRACE (d.what);
        // Cleared so lastMessage belongs to this drop only.
        messages.clear();
        d.drop (itemFor (dest));
        skyloop::test::pumpMessages();

        EXPECT_EQ (lastMessage(), d.message);
        EXPECT_TRUE (d.source.exists());
        // The link is still a link, so nothing replaced it, and the source still exists.
        EXPECT_TRUE (dest.getChildFile (d.source.getFileName()).isSymbolicLink());
    }

    // The folder's content survived the refused folder drop.
    EXPECT_TRUE (folder.getChildFile ("Inside.T226Preset").existsAsFile());
}

TEST_F (BrowserDragAndDrop, APathThatIsNotAbsoluteMakesTheWholeDragRefused)
{
    const auto p = writePreset ("P");
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();

    // The description is built by hand, without the helpers, so it can carry a relative path; the
    // var takes ownership of the object.
    auto* files = new juce::DynamicObject();
    files->setProperty ("kind", "files");
    // One relative path next to one absolute path.
    files->setProperty ("paths", juce::Array<juce::var> { juce::var ("P.T226Preset"), juce::var (p.getFullPathName()) });
    const juce::var filesDescription (files);
    auto* dir = new juce::DynamicObject();
    dir->setProperty ("kind", "dir");
    dir->setProperty ("path", "Dest");
    const juce::var dirDescription (dir);

    juce::Array<juce::File> parsed;
    // Parsing accepts the structure and returns both entries; it does not reject the relative
    // path.
    ASSERT_TRUE (MTreeViewItem::parseFilesDrag (filesDescription, parsed));
    EXPECT_EQ (parsed.size(), 2);
    juce::File folder (p);
    ASSERT_TRUE (MTreeViewItem::parseDirDrag (dirDescription, folder));
    // The directory form parses but leaves an empty File where the relative path was, replacing
    // the value passed in.
    EXPECT_EQ (folder, juce::File());

    auto& item = itemFor (dest);
    // Both drags are refused as a whole because of the one path that is not absolute.
    EXPECT_FALSE (item.isInterestedInDragSource (detailsOf (filesDescription)));
    EXPECT_FALSE (item.isInterestedInDragSource (detailsOf (dirDescription)));
    item.itemDropped (detailsOf (filesDescription), 0);
    skyloop::test::pumpMessages();
    // The drop that goes ahead anyway moves nothing, not even the valid absolute path.
    EXPECT_TRUE (p.existsAsFile());
}
