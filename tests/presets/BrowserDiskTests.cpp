/*
 * Runs the preset browser against real filesystems: small tmpfs mounts, either filled or separate
 * from the presets disk, plus FIFOs, symbolic links and files left behind by a crashed save. Each
 * test checks that no preset is lost, nothing is left over and the right message is shown.
 * BrowserOnRealDisks adds two helpers to BrowserFixture: a drop made with or without shift, and a
 * lookup among recorded messages. BrowserOntoAFullDisk runs one test once for each way of bringing
 * a preset or folder in, each with its expected title and text. Tests that need a tmpfs are
 * skipped where none can be mounted.
 */
#include "BrowserTestSupport.h"
#include "PresetFileTestSupport.h"
#include "ScopedTmpfs.h"

#include "presets/NameClaim.h"

#include <sys/stat.h>

using namespace skyloop::test;

namespace
{
class BrowserOnRealDisks : public BrowserFixture
{
protected:
    // Drops an item with the given shift state in the global modifier state, then resets that
    // state so later drops in the same test are not treated as shift drops. Pumping messages lets
    // anything the drop posted run before the test checks files or messages.
    void dropWithShift (MTreeViewItem& item, const juce::DragAndDropTarget::SourceDetails& details, bool shift)
    {
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        item.itemDropped (details, 0);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        skyloop::test::pumpMessages();
    }

    // Looks through every recorded message, not only the last one, because a failing operation may
    // post others after the one under test. Both title and text must match exactly.
    bool hasMessage (const juce::String& title, const juce::String& text) const
    {
        for (const auto& [t, m] : messages)
            if (t == title && m == text)
                return true;

        return false;
    }
};

/** One way of bringing a preset or a folder into another folder. */
enum class Bringing
{
    // A paste is a cut followed by a paste, and a plain drag is a move. The expected titles show
    // that a shift drag copies, and an import drops files from outside the presets folder.
    pastePreset,
    dragPreset,
    shiftDragPreset,
    importPreset,
    pasteFolder,
    dragFolder,
    shiftDragFolder
};

struct BringingCase
{
    Bringing how;
    // title and message are the exact alert text this way of bringing must produce on a full disk.
    const char* title;
    const char* message;
};

// Has no members of its own; GetParam gives each run its BringingCase.
class BrowserOntoAFullDisk : public BrowserOnRealDisks, public testing::WithParamInterface<BringingCase>
{
};
} // namespace

//==============================================================================
TEST_P (BrowserOntoAFullDisk, NothingIsLostNothingIsLeftAndTheFailureIsReported)
{
    const auto& c = GetParam();
    // Mounts a tmpfs of size 64 at presets/Full. Filling it on the next lines makes any write into
    // it fail.
    ScopedTmpfs full (presets().getChildFile ("Full"), 64);
    SKIP_WITHOUT_TMPFS (full);
    full.fill();

    // The folder cases bring a folder holding one preset at the top and one in a subfolder, so a
    // partial recursive move would show up as a missing file.
    const auto isFolder = c.how == Bringing::pasteFolder || c.how == Bringing::dragFolder || c.how == Bringing::shiftDragFolder;
    // The import source lives in the documents folder, outside the presets root, because an import
    // copies from outside.
    const auto outside = documents.get().getChildFile ("Import.T226Preset");
    juce::File source;

    if (c.how == Bringing::importPreset)
    {
        source = outside;
        juce::MemoryBlock data;
        // Writes the processor's current state, so the import source is a readable preset.
        processor->getStateInformation (data);
        ASSERT_TRUE (PresetManager::replaceFileContent (source, data));
    }
    else
    {
        source = isFolder ? presets().getChildFile ("Folder") : writePreset ("P");

        if (isFolder)
            for (const auto* name : { "Folder/A", "Folder/Sub/B" })
                writePreset (name);
    }

    // For folders only A.T226Preset is compared byte for byte; Sub/B is checked for existence
    // further down.
    const auto before = contentOf (isFolder ? source.getChildFile ("A.T226Preset") : source);

    switch (c.how)
    {
        case Bringing::pastePreset:
        case Bringing::pasteFolder:
            // Showing a folder selects it, so cutSelected cuts the folder; a preset has to be
            // shown and selected as a row.
            if (isFolder)
                showFolder (source);
            else
            {
                showAndSelect (source);
            }

            browser->itemActions.cutSelected();
            showFolder (full.get());
            browser->itemActions.pasteIntoCurrentFolder();
            // After a paste fails the cut is still pending.
            EXPECT_TRUE (browser->itemActions.hasCut); // the user may paste elsewhere
            break;
        case Bringing::dragPreset:
        case Bringing::shiftDragPreset:
            // Shift is held only in the shift-drag case; the instantiation expects that case to
            // report a copy and the plain drag a move.
            dropWithShift (itemFor (full.get()), detailsOf (filesDrag (source)), c.how == Bringing::shiftDragPreset);
            break;
        case Bringing::dragFolder:
        case Bringing::shiftDragFolder:
            dropWithShift (itemFor (full.get()), detailsOf (dirDrag (source)), c.how == Bringing::shiftDragFolder);
            break;
        case Bringing::importPreset:
            // Simulates files dropped from outside the browser onto the full folder's tree item.
            // The messages pumped afterwards let the copy finish.
            itemFor (full.get()).filesDropped ({ source.getFullPathName() }, 0);
            skyloop::test::pumpMessages();
            break;
    }

    // On failure, prints the last message seen, or that none was posted.
    EXPECT_TRUE (hasMessage (c.title, c.message)) << (messages.empty() ? "no message" : messages.back().first + " / " + messages.back().second);
    const auto after = contentOf (isFolder ? source.getChildFile ("A.T226Preset") : source);
    EXPECT_EQ (after, before);
    // A non-empty result rules out a source that was truncated on both sides of the comparison.
    EXPECT_GT (after.getSize(), 0u);

    if (isFolder)
    {
        EXPECT_TRUE (source.getChildFile ("Sub/B.T226Preset").existsAsFile());
    }

    // The full mount must stay empty: no partial copy and no temporary file may remain.
    EXPECT_EQ (namesIn (full.get()), juce::StringArray());
}

// The messages differ by route: a pasted preset reports "Move failed", while a dragged one reports
// that some files could not be moved.
INSTANTIATE_TEST_SUITE_P (EveryWay, BrowserOntoAFullDisk, testing::Values (BringingCase { Bringing::pastePreset, "Paste Preset", "Move failed. Check permissions or disk." }, BringingCase { Bringing::dragPreset, "Move Preset", "Some files could not be moved." }, BringingCase { Bringing::shiftDragPreset, "Copy Preset", "Some files could not be copied." }, BringingCase { Bringing::importPreset, "Import Preset", "Some files could not be copied." }, BringingCase { Bringing::pasteFolder, "Paste Folder", "Move failed. Check permissions or disk." }, BringingCase { Bringing::dragFolder, "Move Folder", "Move failed. Check permissions or disk." }, BringingCase { Bringing::shiftDragFolder, "Copy Folder", "Copy failed. Check permissions or disk." }));

TEST_F (BrowserOnRealDisks, APasteOntoAnotherDiskMovesEveryByte)
{
    // The source and the target sit on different mounts, so the move crosses filesystems and the
    // content must arrive intact while the source disappears.
    ScopedTmpfs other (presets().getChildFile ("Other"), 1024);
    SKIP_WITHOUT_TMPFS (other);
    const auto p = writePreset ("P");
    const auto before = contentOf (p);

    showAndSelect (p);
    // Cut with the command-X key on the list; keyPressed returns true only when the key was
    // handled.
    EXPECT_TRUE (browser->presetList.keyPressed (juce::KeyPress ('x', juce::ModifierKeys::commandModifier, 0x18)));
    showFolder (other.get());
    EXPECT_TRUE (browser->presetTree.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0x16)));

    const auto after = contentOf (other.get().getChildFile ("P.T226Preset"));
    EXPECT_EQ (after, before);
    EXPECT_FALSE (p.exists());
    EXPECT_TRUE (messages.empty());
    // The selection follows the preset to its new place.
    EXPECT_EQ (browser->selectedPreset(), other.get().getChildFile ("P.T226Preset"));
}

TEST_F (BrowserOnRealDisks, ASaveThatFailsAfterOpeningIsReportedAndKeepsTheFile)
{
    // The target is written before the mount is filled, so the save opens an existing file and
    // fails while writing.
    ScopedTmpfs full (presets().getChildFile ("Full"), 64);
    SKIP_WITHOUT_TMPFS (full);
    const auto target = writePreset ("Full/Target");
    const auto before = contentOf (target);
    full.fill();

    // redDotShown is set before the save and must still be set after the save fails.
    processor->redDotShown = true;
    showAndSelect (target);
    browser->saveCurrentPreset();

    EXPECT_TRUE (hasMessage ("Error whilst saving", "Couldn't overwrite the selected preset!"));
    const auto after = contentOf (target);
    EXPECT_EQ (after, before);
    EXPECT_TRUE (processor->redDotShown);
    // Only the target remains: the failed save leaves no temporary or claim file beside it.
    EXPECT_EQ (namesIn (full.get()), juce::StringArray ({ "Target.T226Preset" }));
}

//==============================================================================
TEST_F (BrowserOnRealDisks, SpecialFilesAreNeitherListedNorRead)
{
    const auto good = writePreset ("Good");
    // A FIFO with the preset extension. Opening it for reading blocks until a writer appears, so
    // it must never be read.
    ASSERT_EQ (::mkfifo (presets().getChildFile ("Pipe.T226Preset").getFullPathName().toRawUTF8(), 0644), 0);
    // A link to /dev/zero, which reads endlessly, again named like a preset.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (presets().getChildFile ("Zero.T226Preset"), true));

    showFolder (presets());
    // Only regular files are listed: the root's Default and Good.
    EXPECT_EQ (browser->listModel.rows, (juce::Array<juce::File> { presets().getChildFile ("Default.T226Preset"), good }));

    // Named by a stored state or a favourite, they are reported at once instead of blocking.
    EXPECT_FALSE (browser->applyPresetFile (presets().getChildFile ("Pipe.T226Preset")));
    // Both calls must return false at once, without reading the file.
    EXPECT_FALSE (browser->applyPresetFile (presets().getChildFile ("Zero.T226Preset")));
    EXPECT_EQ (lastMessage(), "Couldn't read the preset file.");
}

TEST_F (BrowserOnRealDisks, APresetsRootThatIsALinkWithLinksBackListsEachFolderOnce)
{
    // A synced presets folder: the root is a link, its real folder holds a link back to itself and
    // one that reaches it through a relay link outside.
    const auto real = documents.get().getChildFile ("Synced");
    // The real folder becomes Synced, and presets becomes a link to it.
    ASSERT_TRUE (presets().moveFileTo (real));
    ASSERT_TRUE (real.createSymbolicLink (presets(), true));
    real.getChildFile ("Sub").createDirectory();
    // Back is a link from inside the real folder to itself. A walk that followed it would loop
    // without end.
    ASSERT_TRUE (real.createSymbolicLink (real.getChildFile ("Back"), true));
    const auto relay = documents.get().getChildFile ("Relay");
    ASSERT_TRUE (presets().createSymbolicLink (relay, true));
    // ViaRelay reaches the root a second way: through Relay, which links to the presets link.
    ASSERT_TRUE (relay.createSymbolicLink (real.getChildFile ("Sub/ViaRelay"), true));

    browser->rebuildTree (presets().getChildFile ("Sub"));
    int items = 0;
    // Counts every item in the rebuilt tree. The count of two shows that neither loop is followed
    // and no folder appears twice.
    MPresetManager::forEachSubtree (*browser->presetsRootItem, [&] (MTreeViewItem&) { ++items; });
    EXPECT_EQ (items, 2); // the root and Sub
    EXPECT_EQ (browser->listModel.currentDirectory, presets().getChildFile ("Sub"));

    // Saving into it works: the link is the root, not a way out of it.
    browser->saveAsPanel.onSubmit ("Kept");
    // The save lands in the real folder through the root link.
    EXPECT_TRUE (real.getChildFile ("Sub/Kept.T226Preset").existsAsFile());
}

TEST_F (BrowserOnRealDisks, AFolderReachedThroughALinkOutsideIsNeverDeletedOrRenamed)
{
    const auto outside = documents.get().getChildFile ("Elsewhere");
    outside.getChildFile ("Behind").createDirectory();
    // Link is inside the presets folder but points to a folder outside it.
    ASSERT_TRUE (outside.createSymbolicLink (presets().getChildFile ("Link"), true));
    const auto behind = presets().getChildFile ("Link/Behind");

    showFolder (behind);
    click (browser->deleteButton);
    // The delete button shows no confirmation for a folder reached through the link.
    EXPECT_FALSE (browser->deletePanel.isVisible());

    // Setting the targets directly and confirming skips the dialog. Even then, neither delete nor
    // rename may touch the outside folder.
    browser->itemActions.deleteTarget = behind; // even a question asked earlier can't reach it
    browser->itemActions.deleteTargetIsFolder = true;
    browser->itemActions.deleteConfirmed();
    browser->itemActions.renameTarget = behind;
    browser->itemActions.renameTargetIsFolder = true;
    browser->itemActions.renameSubmit ("Renamed");
    EXPECT_TRUE (outside.getChildFile ("Behind").isDirectory());
}

TEST_F (BrowserOnRealDisks, ShiftCopyingAFolderOntoAFolderItLinksToIsRefusedBeforeCopying)
{
    const auto a = presets().getChildFile ("A");
    const auto b = presets().getChildFile ("B");
    writePreset ("A/P");
    b.createDirectory();
    // A/ToB links to B, so copying A into B would copy B into itself through the link.
    ASSERT_TRUE (b.createSymbolicLink (a.getChildFile ("ToB"), true));

    dropWithShift (itemFor (b), detailsOf (dirDrag (a)), true);
    EXPECT_TRUE (hasMessage ("Copy Folder", "Cannot copy a folder into itself or its subfolder."));
    // The refusal comes before any file is written, so B stays empty.
    EXPECT_EQ (namesIn (b), juce::StringArray());
}

//==============================================================================
TEST_F (BrowserOnRealDisks, FavIsNeverGivenToAFolderButAFolderThatBearsItMovesAndGoesToTheTrash)
{
    const auto folder = presets().getChildFile ("Mine");
    writePreset ("Mine/P");
    // The name is refused whatever its case, as the lowercase "fav" below shows.
    const auto refused = "FAV names the favourites: please choose another folder name.";

    // Given: a typed name, a new copy.
    browser->itemActions.renameTarget = folder;
    browser->itemActions.renameTargetIsFolder = true;
    // Renaming Mine to fav is refused, and Mine keeps its preset.
    browser->itemActions.renameSubmit ("fav");
    EXPECT_TRUE (hasMessage ("Rename Folder", refused));

    const auto elsewhere = presets().getChildFile ("Elsewhere");
    const auto inside = writePreset ("Elsewhere/FAV/Q");
    const auto before = inside.loadFileAsString();
    // A shift drag copies a folder named FAV into the root, which would give it that name there,
    // so it is refused too.
    dropWithShift (itemFor (presets()), detailsOf (dirDrag (elsewhere.getChildFile ("FAV"))), true);
    EXPECT_TRUE (hasMessage ("Copy Folder", refused));
    EXPECT_FALSE (presets().getChildFile ("fav").exists());
    EXPECT_FALSE (presets().getChildFile ("FAV").exists());
    EXPECT_TRUE (folder.getChildFile ("P.T226Preset").existsAsFile());

    // Kept: a folder made elsewhere under that name moves by cut and paste and by a drag, and goes
    // to the trash, whole.
    messages.clear();
    // Cutting and pasting an existing FAV folder is a move, not a naming, so it is allowed.
    showFolder (elsewhere.getChildFile ("FAV"));
    browser->itemActions.cutSelected();
    showFolder (presets());
    browser->itemActions.pasteIntoCurrentFolder();
    EXPECT_EQ (presets().getChildFile ("FAV/Q.T226Preset").loadFileAsString(), before);

    // A plain drag into Mine moves FAV again.
    dropWithShift (itemFor (folder), detailsOf (dirDrag (presets().getChildFile ("FAV"))), false);
    EXPECT_EQ (folder.getChildFile ("FAV/Q.T226Preset").loadFileAsString(), before);

    showFolder (folder.getChildFile ("FAV"));
    browser->deleteButton.triggerClick();
    click (browser->deletePanel.checkButton);
    EXPECT_FALSE (folder.getChildFile ("FAV").exists());
    // Trash keeps the deleted folder under files/, with its contents intact.
    EXPECT_EQ (trash().getChildFile ("files/FAV/Q.T226Preset").loadFileAsString(), before);
    EXPECT_TRUE (messages.empty()) << lastMessage();
}

TEST_F (BrowserOnRealDisks, AFavouriteOutsideTheRootIsNeverLoadedWrittenOrDeleted)
{
    const auto outside = documents.get().getChildFile ("Old Documents/Lost.T226Preset");
    juce::MemoryBlock data;
    processor->getStateInformation (data);
    // A valid preset file under a folder outside the presets root, made a favourite.
    ASSERT_TRUE (PresetManager::replaceFileContent (outside, data));
    const auto before = outside.loadFileAsString();
    browser->listModel.setFavorite (outside);
    browser->showFavorites();
    ASSERT_EQ (browser->listModel.indexOfFile (outside), 0);

    // Changes the gain so that a save would write different content.
    setGain (5.0f);
    selectRow (outside);
    EXPECT_FALSE (browser->applyPresetFile (outside));
    // Command-S is handled but must not write the outside file.
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0x13)));
    // The button is enabled by force so the click reaches the delete path; setting the targets and
    // confirming directly tries the delete again.
    browser->deleteButton.setEnabled (true);
    click (browser->deleteButton);
    browser->itemActions.deleteTarget = outside;
    browser->itemActions.deleteTargetIsFolder = false;
    browser->itemActions.deleteConfirmed();

    EXPECT_EQ (outside.loadFileAsString(), before);
    EXPECT_FALSE (browser->deletePanel.isVisible());
    EXPECT_EQ (lastMessage(), "This preset lies outside the presets folder and is not available.");
}

TEST_F (BrowserOnRealDisks, OnlyTheRootsExactDefaultIsProtected)
{
    const auto lower = writePreset ("default");
    const auto inSub = writePreset ("Sub/Default");

    // Only the root's exact "Default" is protected: a lowercase default, and a Default in a
    // subfolder, rename with no info panel.
    for (const auto& [file, renamed] : { std::pair { lower, "Lower" }, std::pair { inSub, "Sub Default" } })
    {
        showAndSelect (file);
        click (browser->renameButton);
        EXPECT_FALSE (browser->renameInfoPanel.isVisible()) << file.getFullPathName();
        browser->itemActions.renameSubmit (renamed);
        EXPECT_TRUE (file.getSiblingFile (juce::String (renamed) + Globals::PresetExtention).existsAsFile());
    }

    showAndSelect (presets().getChildFile ("Default.T226Preset"));
    click (browser->deleteButton);
    // The root's Default.T226Preset is refused at the delete panel.
    EXPECT_EQ (browser->deletePanel.message, "Cannot delete the Default Preset!");
}

TEST_F (BrowserOnRealDisks, ArrowsStepPastADamagedPresetReportingItOnce)
{
    writePreset ("A");
    const auto bad = presets().getChildFile ("B.T226Preset");
    bad.replaceWithText ("not a preset");
    // B and C are both damaged, so stepping from A must skip two files to reach D.
    presets().getChildFile ("C.T226Preset").replaceWithText ("not one either");
    const auto d = writePreset ("D");

    showFolder (presets());
    browser->loadPresetIntoProcessor (presets().getChildFile ("A.T226Preset"));
    messages.clear();
    click (browser->nextPresetButton);
    EXPECT_EQ (browser->currentPresetFile, d);
    // Two damaged files are skipped, but only one message is posted.
    EXPECT_EQ (messages.size(), 1u);
    EXPECT_EQ (lastMessage(), "The file is not a preset of this plug-in.");

    click (browser->prevPresetButton);
    // Stepping back from D skips the same two files and returns to A.
    EXPECT_EQ (browser->currentPresetFile, presets().getChildFile ("A.T226Preset"));
}

TEST_F (BrowserOnRealDisks, WhatACrashedSaveLeftGoesWhenItsFolderIsListed)
{
    // What saves that crashed an hour ago left in "Sub" (a temporary file, a claim on a name on a
    // disk without the no-replace rename), and the browser of an editor opened on it.
    const auto leftByACrash = [this] (const juce::String& name) {
        const auto file = presets().getChildFile ("Sub/" + name);
        file.getParentDirectory().createDirectory();
        // A claim is left as an empty file and a temporary holds partial text; both are dated an
        // hour back.
        file.replaceWithText (name.contains ("claim") ? juce::String() : juce::String ("half a preset"));
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        return file;
    };
    const auto openEditorOn = [this] (const juce::File& folder) {
        // Destroys the browser and builds a new one, as when an editor opens.
        browser.reset();
        makeBrowser();
        showFolder (folder);
    };

    const auto stale = leftByACrash (PresetFileStore::temporaryName (7));
    // A claim named for Chosen.T226Preset, as NameClaim would make one.
    const auto claim = leftByACrash (NameClaim::nameFor ("Chosen.T226Preset"));
    openEditorOn (stale.getParentDirectory());
    // Listing the folder when the editor opens removes both leftovers.
    EXPECT_FALSE (stale.exists());
    EXPECT_FALSE (claim.exists());

    // The listing finds them in the folder read it makes anyway: every listing clears them, with no
    // read of its own.
    const auto later = leftByACrash (PresetFileStore::temporaryName (8));
    // Showing another folder first makes the return to Sub a fresh listing, and that listing
    // removes the newer leftover.
    showFolder (presets());
    showFolder (later.getParentDirectory());
    EXPECT_FALSE (later.exists());
}
