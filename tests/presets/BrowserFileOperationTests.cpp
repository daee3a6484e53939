/*
 * Tests the browser's file operations end to end: saving over a preset, Ctrl+S, the save dialog,
 * Save As with typed names, renaming, deleting, new folders, and cut and paste. Each question
 * panel acts on the preset it named when it was asked, even if the selection changes while it is
 * open, and several tests check just that. The fixture's helpers open the browser, select rows,
 * set the first gain, read the stored preset name and collect shown messages; chooserAnswer stands
 * in for what the user picks in the save dialog. Key presses are built as X11 delivers them, with
 * the letter's key code and a control character as text.
 */
#include "BrowserTestSupport.h"
#include "ScopedTmpfs.h"

#include "presets/FileOutcomeMessages.h"

using namespace skyloop::test;

namespace
{
/** Ctrl+S as X11 delivers it: the key code of the letter, the control character as text. */
const juce::KeyPress commandS ('s', juce::ModifierKeys::commandModifier, 0x13);

// Helpers for save tests, which all use a gain of 7 dB so that a save can be told apart from the
// file's old content.
struct BrowserSaving : BrowserFixture
{
    /** Opens the browser on the presets root with the preset selected and clicks Save, which asks
        whether to overwrite it. */
    void askToSaveOver (const juce::File& preset)
    {
        // Opens the browser before the selection and the click on Save.
        browser->setPMVisibility (true);
        showAndSelect (preset);
        click (browser->saveButton);
    }

    /** Asks to save over named, then selects other and changes the gain while the question stands. */
    void askThenSelect (const juce::File& named, const juce::File& other)
    {
        askToSaveOver (named);
        selectRow (other);
        // The gain changes while the question is open, so the save must write the state at the
        // time of the answer.
        setGain (7.0f);
    }

    /** The browser closed after saving the preset with the gain the test set (7 dB): it is the current
        preset, and loading it again brings that gain back. */
    void expectSavedAndClosed (const juce::File& preset)
    {
        EXPECT_FALSE (browser->isOpen());
        EXPECT_EQ (storedName(), preset.getFileNameWithoutExtension());
        // Setting the gain to 0 before loading proves the 7 dB came from the file and not from the
        // processor.
        setGain (0.0f);
        browser->loadPresetIntoProcessor (preset);
        EXPECT_NEAR (gainParam().get(), 7.0f, 0.01f);
    }
};

struct BrowserRenaming : BrowserFixture
{
    /** Renames the selected item through the rename question, answering with the name given. */
    void renameSelectionTo (const juce::String& name)
    {
        browser->itemActions.beginRenameSelectedFile();
        // Calls the panel's submit callback directly, as if the user had typed the name and
        // confirmed.
        browser->renamePanel.onSubmit (name);
    }
};

using BrowserDeleting = BrowserFixture;
using BrowserNewFolder = BrowserFixture;
using BrowserCutPaste = BrowserFixture;
} // namespace

//==============================================================================
TEST_F (BrowserSaving, SaveAsksThenOverwritesTheNamedPresetAndCloses)
{
    const auto target = writePreset ("Target");
    setGain (7.0f);
    askToSaveOver (target);
    ASSERT_TRUE (browser->overwritePanel.isVisible());
    // The question names the preset by its stem, without the extension.
    EXPECT_EQ (browser->overwritePanel.message, "Overwrite the preset 'Target'?");

    click (browser->overwritePanel.checkButton);
    expectSavedAndClosed (target);
}

TEST_F (BrowserSaving, WithoutSelectionSaveOnlyInformsAndWritesNothing)
{
    const auto target = writePreset ("Target");
    const auto before = contentOf (target);
    browser->setPMVisibility (true);
    showFolder (presets());
    click (browser->saveButton);
    // With nothing selected, the panel becomes a notice and has no cross button to cancel with.
    EXPECT_EQ (browser->overwritePanel.message, "Pick a preset to save!");
    EXPECT_FALSE (browser->overwritePanel.crossButton.isVisible());

    selectRow (target); // selected after the notice: the notice named no preset
    setGain (7.0f);
    click (browser->overwritePanel.checkButton);
    EXPECT_FALSE (browser->overwritePanel.isVisible());
    // The check button only dismisses the notice, so the later selection and gain reach no file.
    EXPECT_EQ (contentOf (target), before);
}

TEST_F (BrowserSaving, TheQuestionActsOnThePresetItNamed)
{
    const auto named = writePreset ("Named");
    const auto other = writePreset ("Other");
    const auto otherBefore = contentOf (other);
    askThenSelect (named, other);
    click (browser->overwritePanel.checkButton);

    EXPECT_EQ (contentOf (other), otherBefore);
    // The preset named by the question became current, and the newly selected one was not touched.
    EXPECT_EQ (storedName(), "Named");
}

TEST_F (BrowserSaving, AFailedOverwriteIsReportedAndKeepsTheOldFileAndTheDot)
{
    // A full disk makes every write fail, also for root.
    ScopedTmpfs full (presets().getChildFile ("Full"), 256);
    // Skips the test when a small filesystem cannot be mounted.
    SKIP_WITHOUT_TMPFS (full);
    // Written before the disk is filled, so the file exists for the overwrite to fail on.
    const auto target = writePreset ("Full/Target");
    full.fill();
    const auto before = contentOf (target);
    showAndSelect (target);
    processor->redDotShown = true;
    setGain (7.0f);

    // The key is consumed, and reports true, even when the write fails.
    EXPECT_TRUE (browser->keyPressed (commandS));

    EXPECT_EQ (messages.size(), 1u);
    EXPECT_EQ (lastMessage(), "Couldn't overwrite the selected preset!");
    EXPECT_EQ (contentOf (target), before);
    // The red dot stays because the state was not saved.
    EXPECT_TRUE (processor->redDotShown);
}

TEST_F (BrowserSaving, CommandSOverwritesTheSelectedPresetWithoutAsking)
{
    const auto target = writePreset ("Target");
    browser->setPMVisibility (true);
    showAndSelect (target);
    setGain (7.0f);
    browser->renameButton.grabKeyboardFocus(); // as after a click on it: the key goes up to the browser

    // Sent through the window's peer so the key press travels up from the focused button to the
    // browser.
    EXPECT_TRUE (window->getPeer()->handleKeyPress (commandS));

    // Ctrl+S writes at once and asks no question.
    EXPECT_FALSE (browser->overwritePanel.isVisible());
    expectSavedAndClosed (target);
}

TEST_F (BrowserSaving, ADefaultSavedOverStartsTheNextInstanceUnderItsOwnNameAndUnmodified)
{
    browser->loadPresetIntoProcessor (writePreset ("Warm"));
    setGain (7.0f);
    processor->setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree); // as the modified-state watch marks it
    processor->redDotShown = true;
    askToSaveOver (presets().getChildFile ("Default.T226Preset"));
    click (browser->overwritePanel.checkButton);
    ASSERT_EQ (storedName(), "Default");

    // A fresh processor loads the saved Default.
    PluginProcessor next; // loads the Default preset as every new instance does
    EXPECT_EQ (next.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
    // "0": the saved Default is stored as unmodified, though the red dot was set when it was
    // saved.
    EXPECT_EQ (next.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "0");
    // Band 0 of the EQ gain holds the 7 dB set before saving.
    EXPECT_NEAR (next.apvts.getRawParameterValue (Globals::pEqGainArray[0])->load(), 7.0f, 0.01f);
}

TEST_F (BrowserSaving, CommandSSavesTheSelectionEvenWhileAQuestionNamesAnother)
{
    const auto named = writePreset ("Named");
    const auto selected = writePreset ("Selected");
    const auto namedBefore = contentOf (named);
    askThenSelect (named, selected);

    // Ctrl+S saves the current selection and ignores the open question that names another preset.
    EXPECT_TRUE (browser->keyPressed (commandS));

    EXPECT_EQ (contentOf (named), namedBefore);
    EXPECT_EQ (storedName(), "Selected");
}

TEST_F (BrowserSaving, CommandSWithoutSelectionWritesNothing)
{
    showFolder (presets());
    const auto filesBefore = presets().getNumberOfChildFiles (juce::File::findFiles);
    EXPECT_TRUE (browser->keyPressed (commandS));
    // With nothing selected, Ctrl+S writes no file and shows no message.
    EXPECT_EQ (presets().getNumberOfChildFiles (juce::File::findFiles), filesBefore);
    EXPECT_TRUE (messages.empty());
}

TEST_F (BrowserSaving, ASelectionIsClearedWhenTheListNoLongerShowsItsFile)
{
    const auto b = writePreset ("B");
    showAndSelect (b);
    // Remembered so that the row can be checked after the folder is listed again.
    const auto rowOfB = browser->presetList.getSelectedRow();
    b.deleteFile();
    writePreset ("A"); // takes B's row number once the folder is listed again

    // B is gone, so Ctrl+S asks for a file; writing it lists the folder again with nothing else
    // in between that would touch the selection.
    chooserAnswer = presets().getChildFile ("C.T226Preset");
    browser->saveCurrentPreset();
    ASSERT_TRUE (chooserAnswer.existsAsFile());
    // Row number rowOfB now holds A, so a selection kept by row number would silently point at A.
    ASSERT_EQ (browser->listModel.fileAt (rowOfB), presets().getChildFile ("A.T226Preset"));
    // The selection is cleared rather than moved to A.
    EXPECT_EQ (browser->presetList.getSelectedRow(), -1);
}

TEST_F (BrowserSaving, AfterWritingTheSaveDialogsFileIsLoadedListedAndUnmodified)
{
    const auto vanished = writePreset ("Vanished");
    showAndSelect (vanished);
    vanished.deleteFile();
    setGain (6.0f);
    processor->redDotShown = true;
    // Given without extension; the dialog's result gets ".T226Preset" added.
    chooserAnswer = presets().getChildFile ("Chosen");

    browser->saveCurrentPreset();

    const auto written = presets().getChildFile ("Chosen.T226Preset");
    ASSERT_TRUE (written.existsAsFile());
    // Writing the file clears the red dot and loads it as the current preset, and it is listed.
    EXPECT_FALSE (processor->redDotShown);
    EXPECT_TRUE (browser->presetLoading);
    EXPECT_GE (browser->listModel.indexOfFile (written), 0);
    EXPECT_NEAR (gainParam().get(), 6.0f, 0.01f);

    // The file holds the state it was written from, stored as unmodified.
    setGain (0.0f);
    browser->loadPresetIntoProcessor (written);
    EXPECT_NEAR (gainParam().get(), 6.0f, 0.01f);
    // The file itself stores the unmodified state, "0", and not just the processor.
    EXPECT_EQ (processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(), "0");
}

/** Save as: the typed name, what file it gives, or the message it gives. */
struct SaveAsCase
{
    const char* typed;
    const char* expectedFile;
    const char* message;
};

// Each SaveAsCase is one instantiation of the test below.
class BrowserSaveAs : public BrowserFixture, public testing::WithParamInterface<SaveAsCase>
{
};

TEST_P (BrowserSaveAs, WritesTheCleanedNameWithTheExtension)
{
    const auto& c = GetParam();
    // Makes "Taken" exist, so the matching case must get a numbered name.
    writePreset ("Taken");
    showFolder (presets());

    browser->saveAs (c.typed);

    // A case with a message expects a refusal and checks nothing else.
    if (c.message != nullptr)
    {
        EXPECT_EQ (lastMessage(), c.message);
        return;
    }

    EXPECT_TRUE (messages.empty()) << lastMessage();
    const auto file = presets().getChildFile (c.expectedFile);
    EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_EQ (browser->currentPresetFile, file);
    // A successful Save As makes the file current and closes the browser.
    EXPECT_FALSE (browser->isOpen());
}

// Surrounding spaces and a trailing dot are trimmed, inner dots are kept, leading dots are
// dropped, "/" and ":" are removed, a taken name becomes "Taken(2)" with no space, and a name of
// only dots and spaces is refused.
INSTANTIATE_TEST_SUITE_P (Names, BrowserSaveAs, testing::Values (SaveAsCase { "  Warm Pad. ", "Warm Pad.T226Preset", nullptr }, SaveAsCase { "Lead v1.2", "Lead v1.2.T226Preset", nullptr }, SaveAsCase { "...hidden", "hidden.T226Preset", nullptr }, SaveAsCase { "a/b:c", "abc.T226Preset", nullptr }, SaveAsCase { "Taken", "Taken(2).T226Preset", nullptr }, SaveAsCase { " . . ", nullptr, "Please enter a name." }));

TEST_F (BrowserSaving, SaveAsIntoAVanishedFolderOrAFailingWriteIsReported)
{
    const auto gone = presets().getChildFile ("Gone");
    gone.createDirectory();
    showFolder (gone);
    // Deleted after it is shown, so the browser still lists a folder that is gone.
    gone.deleteRecursively();
    browser->saveAs ("X");
    EXPECT_EQ (lastMessage(), "Destination folder is invalid.");

    showFolder (presets());
    // 126 two-byte characters stay under the 128-character limit, but not under 255 bytes: the
    // message says so.
    browser->saveAs (juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 126));
    // 126 two-byte characters make 252 bytes, 263 with the 11-character extension, so the name is
    // refused for its length in bytes.
    EXPECT_EQ (lastMessage(), FileOutcomeMessages::nameTooLong());
}

TEST_F (BrowserSaving, TheSaveDialogAppendsTheExtensionKeepingDots)
{
    const auto vanished = writePreset ("Vanished");
    showAndSelect (vanished);
    vanished.deleteFile();
    // ".Pad" is kept as part of the name, and the extension is added after it instead of replacing
    // it.
    chooserAnswer = presets().getChildFile ("My.Pad");

    browser->saveCurrentPreset();

    EXPECT_TRUE (presets().getChildFile ("My.Pad.T226Preset").existsAsFile());
    EXPECT_FALSE (presets().getChildFile ("My.T226Preset").exists());
}

TEST_F (BrowserSaving, TheSaveDialogNeverOverwritesAFileItDidNotAskAbout)
{
    const auto existing = writePreset ("Pad");
    const auto before = contentOf (existing);
    const auto vanished = writePreset ("Vanished");
    showAndSelect (vanished);
    vanished.deleteFile();
    // The chosen name matches an existing preset once the extension is added.
    chooserAnswer = presets().getChildFile ("Pad");
    setGain (7.0f);

    browser->saveCurrentPreset();

    // The existing file keeps its content, and a message is shown instead of an overwrite.
    EXPECT_EQ (contentOf (existing), before);
    EXPECT_FALSE (messages.empty());
}

//==============================================================================
TEST_F (BrowserRenaming, RenamesAPresetKeepingItFavouriteAndCurrent)
{
    const auto old = writePreset ("Old");
    browser->listModel.setFavorite (old);
    browser->loadPresetIntoProcessor (old);
    showAndSelect (old);

    click (browser->renameButton);
    ASSERT_TRUE (browser->renamePanel.isVisible());
    // The name editor opens filled with the preset's stem.
    EXPECT_EQ (browser->renamePanel.nameEditor.getText(), "Old");
    browser->renamePanel.onSubmit ("New");

    const auto renamed = presets().getChildFile ("New.T226Preset");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (old.exists());
    // The renamed file keeps its star, becomes the stored current preset, and stays selected.
    EXPECT_TRUE (browser->listModel.isFavorite (renamed));
    EXPECT_EQ (storedName(), "New");
    EXPECT_EQ (browser->selectedPreset(), renamed);
    EXPECT_FALSE (browser->renamePanel.isVisible());
}

TEST_F (BrowserRenaming, ANameTakenOrTheDefaultPresetIsRefused)
{
    const auto a = writePreset ("A");
    const auto b = writePreset ("B");
    showAndSelect (a);
    renameSelectionTo ("B");
    // The clash is refused and both files stay.
    EXPECT_EQ (lastMessage(), "A file with that name already exists.");
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_TRUE (b.existsAsFile());

    showAndSelect (presets().getChildFile ("Default.T226Preset"));
    click (browser->renameButton);
    // For the Default, the info panel is shown instead of the rename question.
    EXPECT_TRUE (browser->renameInfoPanel.isVisible());
    EXPECT_EQ (browser->renameInfoPanel.message, "Cannot rename the Default Preset!");
    EXPECT_FALSE (browser->renamePanel.isVisible());
}

TEST_F (BrowserRenaming, TheAnswerActsOnThePresetTheQuestionNamed)
{
    const auto named = writePreset ("Named");
    const auto other = writePreset ("Other");
    showAndSelect (named);
    // The question is asked for "Named"; the selection then moves to "Other" before the answer.
    browser->itemActions.beginRenameSelectedFile();
    selectRow (other);
    browser->renamePanel.onSubmit ("Renamed");

    EXPECT_TRUE (presets().getChildFile ("Renamed.T226Preset").existsAsFile());
    EXPECT_FALSE (named.exists());
    EXPECT_TRUE (other.existsAsFile());
}

TEST_F (BrowserRenaming, RenamesTheListedFolderAndReportsAClash)
{
    const auto folder = presets().getChildFile ("Drums");
    folder.createDirectory();
    presets().getChildFile ("Keys").createDirectory();
    // Selects the folder in the tree, so the rename acts on the listed folder.
    browser->rebuildTree (folder);
    renameSelectionTo ("Keys");
    EXPECT_EQ (lastMessage(), "A folder with that name already exists.");

    renameSelectionTo ("Perc");
    EXPECT_TRUE (presets().getChildFile ("Perc").isDirectory());
    // After the rename the list shows the folder under its new name.
    EXPECT_EQ (browser->listModel.currentDirectory, presets().getChildFile ("Perc"));
}

TEST_F (BrowserRenaming, ARenameThatCannotMoveIsReported)
{
    const auto a = writePreset ("A");
    showAndSelect (a);
    // Same arithmetic as Save As: 252 bytes plus the extension go over 255, so the rename is
    // refused with the same message.
    renameSelectionTo (juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 126));
    EXPECT_EQ (lastMessage(), FileOutcomeMessages::nameTooLong());
    EXPECT_TRUE (a.existsAsFile());
}

//==============================================================================
TEST_F (BrowserDeleting, DeletesTheNamedPresetButNeverTheDefault)
{
    const auto victim = writePreset ("Victim");
    const auto other = writePreset ("Other");
    showAndSelect (victim);
    click (browser->deleteButton);
    EXPECT_EQ (browser->deletePanel.message, "Delete preset 'Victim'?");
    // The selection moves while the question stands; the check still deletes the preset the
    // question named.
    selectRow (other);
    click (browser->deletePanel.checkButton);
    EXPECT_FALSE (victim.exists());
    EXPECT_TRUE (other.existsAsFile());
    // No row stays selected after the delete.
    EXPECT_EQ (browser->presetList.getSelectedRow(), -1);

    const auto defaultPreset = presets().getChildFile ("Default.T226Preset");
    ASSERT_TRUE (defaultPreset.existsAsFile());
    showAndSelect (defaultPreset);
    click (browser->deleteButton);
    EXPECT_EQ (browser->deletePanel.message, "Cannot delete the Default Preset!");
    // On the Default's notice the check button deletes nothing.
    click (browser->deletePanel.checkButton);
    EXPECT_TRUE (defaultPreset.existsAsFile());
}

TEST_F (BrowserDeleting, DeletesTheListedFolderAndListsItsParent)
{
    const auto folder = presets().getChildFile ("Old/Inner");
    writePreset ("Old/Inner/P");
    // Selects the inner folder in the tree, so Delete acts on the listed folder.
    browser->rebuildTree (folder);
    click (browser->deleteButton);
    EXPECT_EQ (browser->deletePanel.message, "Delete folder 'Inner'?");
    click (browser->deletePanel.checkButton);
    EXPECT_FALSE (folder.exists());
    // Once the folder is gone, the list shows its parent.
    EXPECT_EQ (browser->listModel.currentDirectory, presets().getChildFile ("Old"));
}

//==============================================================================
TEST_F (BrowserNewFolder, TakesTheNextFreeNumberAndOffersARename)
{
    presets().getChildFile ("New Folder").createDirectory();
    presets().getChildFile ("New Folder (2)").createDirectory();
    showFolder (presets());
    // "New Folder" and "New Folder (2)" are taken, so the first free name is "New Folder (3)".
    click (browser->newFolderButton);

    const auto created = presets().getChildFile ("New Folder (3)");
    EXPECT_TRUE (created.isDirectory());
    EXPECT_EQ (browser->listModel.currentDirectory, created);
    EXPECT_TRUE (browser->renamePanel.isVisible());
    // The rename panel opens on the new folder with its name filled in.
    EXPECT_EQ (browser->renamePanel.nameEditor.getText(), "New Folder (3)");
}

TEST_F (BrowserNewFolder, AFolderThatCannotBeCreatedIsReportedAndNothingFollows)
{
    const auto notAFolder = presets().getChildFile ("plain file");
    notAFolder.replaceWithText ("x");
    // The listed "folder" is a plain file, so no folder can be created inside it.
    browser->listModel.setDirectory (notAFolder);

    browser->itemActions.createNewFolder();

    EXPECT_EQ (lastMessage(), "Could not create the folder.");
    // After the failure no rename panel opens.
    EXPECT_FALSE (browser->renamePanel.isVisible());
}

//==============================================================================
TEST_F (BrowserCutPaste, MovesAPresetIntoTheListedFolder)
{
    const auto p = writePreset ("P");
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    showAndSelect (p);
    browser->itemActions.cutSelected();
    EXPECT_TRUE (browser->pasteButton.isEnabled());

    browser->itemActions.pasteIntoCurrentFolder();
    // A paste into the folder the preset is already in is refused, and the cut is kept for a later
    // paste.
    EXPECT_EQ (lastMessage(), "That preset is already in this folder.");
    EXPECT_TRUE (browser->itemActions.hasCut);

    showFolder (dest);
    browser->itemActions.pasteIntoCurrentFolder();
    EXPECT_TRUE (dest.getChildFile ("P.T226Preset").existsAsFile());
    EXPECT_FALSE (p.exists());
    EXPECT_FALSE (browser->itemActions.hasCut);
    EXPECT_FALSE (browser->pasteButton.isEnabled());
    // The paste clears the cut, disables Paste and selects the moved preset.
    EXPECT_EQ (browser->selectedPreset(), dest.getChildFile ("P.T226Preset"));
}

TEST_F (BrowserCutPaste, APasteNeverReplacesWhatHoldsTheNameEvenALinkThatLeadsNowhere)
{
    // Another instance's file (here a link whose target is not there yet) holds the name: the move
    // itself refuses to replace it, not only a check made before it.
    const auto p = writePreset ("P");
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    const auto taken = dest.getChildFile ("P.T226Preset");
    // The link at Dest/P.T226Preset leads to a file that does not exist, so an existence check
    // alone would not see that the name is taken.
    ASSERT_TRUE (documents.get().getChildFile ("not yet written").createSymbolicLink (taken, true));

    showAndSelect (p);
    browser->itemActions.cutSelected();
    showFolder (dest);
    browser->itemActions.pasteIntoCurrentFolder();

    EXPECT_EQ (lastMessage(), "An item with the same name already exists here.");
    // The link is still in place, and the preset was not moved.
    EXPECT_TRUE (taken.isSymbolicLink());
    EXPECT_TRUE (p.existsAsFile());
}

TEST_F (BrowserCutPaste, TheCurrentPresetIsFollowedWhereverItMoves)
{
    const auto [p, q, dest] = writePresetsToMove();

    browser->loadPresetIntoProcessor (p);
    processor->redDotShown = true; // modified after the load
    showAndSelect (p);
    browser->itemActions.cutSelected();
    showFolder (dest);
    browser->itemActions.pasteIntoCurrentFolder();
    EXPECT_EQ (storedName(), "Dest/P");
    EXPECT_EQ (browser->currentPresetFile, dest.getChildFile ("P.T226Preset"));
    // The move keeps the red dot; it does not reload the preset.
    EXPECT_TRUE (processor->redDotShown);

    browser->loadPresetIntoProcessor (q);
    // With a folder listed and no preset selected, cut takes the listed folder, here A, with Q
    // inside it.
    showFolder (q.getParentDirectory());
    browser->itemActions.cutSelected();
    showFolder (dest);
    browser->itemActions.pasteIntoCurrentFolder();
    EXPECT_EQ (storedName(), "Dest/A/Q");
    // Moving the folder also moves the current file and the stored name to their new place.
    EXPECT_EQ (browser->currentPresetFile, dest.getChildFile ("A/Q.T226Preset"));
}

TEST_F (BrowserCutPaste, RefusesAFolderIntoItselfItsSubfolderOrAVanishedItem)
{
    const auto a = presets().getChildFile ("A");
    a.getChildFile ("B").createDirectory();
    showFolder (a);
    // Cuts the listed folder A.
    browser->itemActions.cutSelected();
    showFolder (a.getChildFile ("B"));
    browser->itemActions.pasteIntoCurrentFolder();
    EXPECT_EQ (lastMessage(), "Cannot paste a folder into itself or its subfolder.");
    EXPECT_TRUE (a.getChildFile ("B").isDirectory());

    showFolder (presets());
    browser->itemActions.pasteIntoCurrentFolder();
    // A is still in the root, so pasting there finds its own name taken.
    EXPECT_EQ (lastMessage(), "An item with the same name already exists here.");

    browser->itemActions.cutSelected();
    // With the root listed there is nothing that can be cut.
    EXPECT_EQ (lastMessage(), "Cannot cut the main preset folder.");

    a.deleteRecursively();
    // The cut item was deleted after the cut; the paste reports that and disables Paste.
    browser->itemActions.pasteIntoCurrentFolder();
    EXPECT_EQ (lastMessage(), "The item you cut no longer exists.");
    EXPECT_FALSE (browser->pasteButton.isEnabled());
}

TEST_F (BrowserCutPaste, CommandXAndVReachTheBrowser)
{
    const auto folder = presets().getChildFile ("Moving");
    folder.createDirectory();
    const auto dest = presets().getChildFile ("Dest");
    dest.createDirectory();
    showFolder (folder);
    // As X11 delivers Ctrl+X and Ctrl+V: the letter's key code, the control character as text.
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress ('x', juce::ModifierKeys::commandModifier, 0x18)));
    showFolder (dest);
    // Ctrl+V as X11 delivers it, with the control character as text.
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0x16)));
    EXPECT_TRUE (dest.getChildFile ("Moving").isDirectory());
    // The folder was cut with Ctrl+X and moved into Dest by Ctrl+V.
    EXPECT_FALSE (folder.exists());
}
