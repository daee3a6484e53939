/*
 * Tests the browser's file operations against a real presets folder. It covers deleting to the
 * trash, or permanently after a second question when no trash takes the item, and saving names up
 * to the file-system limit. It checks that Ctrl+S refuses to overwrite a file another instance
 * changed since this one last loaded, saved or listed it, and covers the messages for folder drops
 * and cross-disk pastes. Results are read back from disk, from the browser's panels and from the
 * messages the fixture records, which must stay empty where nothing should be reported.
 */
#include "BrowserTestSupport.h"
#include "PresetFileTestSupport.h"
#include "ScopedTmpfs.h"

#include "presets/FileOutcomeMessages.h"

#include <sys/stat.h>

using namespace skyloop::test;

namespace
{
struct BrowserTrash : BrowserFixture
{
    /** Deletes the selected item: a click on Delete, then yes to its question. */
    void deleteSelection()
    {
        browser->deleteButton.triggerClick();
        click (browser->deletePanel.checkButton);
    }
};

using BrowserLongNames = BrowserFixture;
using BrowserTwoInstances = BrowserFixture;
} // namespace

TEST_F (BrowserTrash, ADeletedPresetGoesToTheTrashWithItsRestoreInformation)
{
    const auto victim = writePreset ("Victim");
    const auto before = victim.loadFileAsString();
    showAndSelect (victim);
    deleteSelection();

    EXPECT_FALSE (victim.exists());
    // The deleted file lands unchanged under files/ in the trash, and a matching .trashinfo under
    // info/ records where it came from.
    EXPECT_EQ (trash().getChildFile ("files/Victim.T226Preset").loadFileAsString(), before);
    const auto info = trash().getChildFile ("info/Victim.T226Preset.trashinfo").loadFileAsString();
    // The line is cut out between "\nPath=" and the next newline. The path in it is URL-escaped,
    // so it is unescaped before being compared with the original full path.
    EXPECT_EQ (juce::URL::removeEscapeChars (info.fromFirstOccurrenceOf ("\nPath=", false, false).upToFirstOccurrenceOf ("\n", false, false)),
               victim.getFullPathName());
    EXPECT_TRUE (messages.empty());
}

TEST_F (BrowserTrash, WhenNoTrashCanTakeItTheUserIsAskedBeforeItIsDeletedForGood)
{
    // Replacing moveToTrash makes every trash attempt report noTrash, which leads the browser to
    // its permanent-delete question.
    browser->moveToTrash = [] (const juce::File&) { return PresetTrash::Outcome::noTrash; };
    const auto preset = writePreset ("Keep Me");
    const auto folder = presets().getChildFile ("Old");
    writePreset ("Old/Inside");

    // A preset: asked again, and "no" keeps it.
    showAndSelect (preset);
    deleteSelection();
    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_TRUE (browser->deletePanel.isVisible());
    // infoOnly being false means both buttons show, so the user can still answer no.
    EXPECT_FALSE (browser->deletePanel.infoOnly);
    EXPECT_EQ (browser->deletePanel.message, "No trash can take 'Keep Me'. Delete it permanently?");
    click (browser->deletePanel.crossButton);
    EXPECT_TRUE (preset.existsAsFile());

    // A new delete asks about the trash first again; "yes" to both deletes it.
    selectRow (preset);
    click (browser->deleteButton);
    EXPECT_EQ (browser->deletePanel.message, "Delete preset 'Keep Me'?");
    browser->deletePanel.checkButton.triggerClick();
    click (browser->deletePanel.checkButton);
    EXPECT_FALSE (preset.exists());

    // A folder the same way.
    browser->rebuildTree (folder);
    deleteSelection();
    EXPECT_EQ (browser->deletePanel.message, "No trash can take 'Old'. Delete it permanently?");
    EXPECT_TRUE (folder.getChildFile ("Inside.T226Preset").existsAsFile());
    click (browser->deletePanel.checkButton);
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (messages.empty());
}

//==============================================================================
TEST_F (BrowserLongNames, AFullLengthNameSavesAndALongerOneIsRefusedClearly)
{
    // 80 Japanese characters: 240 bytes, 251 with the extension, within the 255 a name may have.
    showFolder (presets());
    browser->saveAs (japaneseName (80));
    EXPECT_TRUE (messages.empty()) << lastMessage();
    EXPECT_TRUE (presets().getChildFile (japaneseName (80) + Globals::PresetExtention).existsAsFile());

    // 82 characters take 246 bytes, or 257 with the 11-byte extension, which is over 255. The save
    // is therefore refused with the name-too-long message and no file is made.
    browser->saveAs (japaneseName (82));
    EXPECT_EQ (lastMessage(), FileOutcomeMessages::nameTooLong());
    EXPECT_FALSE (presets().getChildFile (japaneseName (82) + Globals::PresetExtention).exists());
}

//==============================================================================
TEST_F (BrowserTwoInstances, CtrlSAsksBeforeOverwritingAFileThatChangedSinceItWasLoaded)
{
    const auto warm = writePreset ("Warm");
    showAndSelect (warm);
    setGain (5.0f);

    // Another instance renames "Warm" and saves a new "Warm" of its own.
    ASSERT_TRUE (warm.moveFileTo (presets().getChildFile ("Warm old.T226Preset")));
    // From here the path holds content this instance never loaded or saved, so its save must not
    // write over it without asking.
    ASSERT_TRUE (warm.replaceWithText ("the other instance's preset"));

    browser->saveCurrentPreset();
    EXPECT_EQ (warm.loadFileAsString(), "the other instance's preset");
    EXPECT_TRUE (browser->overwritePanel.isVisible());
    EXPECT_EQ (browser->overwritePanel.message, "'Warm' was changed on disk since it was loaded or saved here. Overwrite it anyway?");

    // "No" keeps the other's file; "yes" overwrites it.
    click (browser->overwritePanel.crossButton);
    EXPECT_EQ (warm.loadFileAsString(), "the other instance's preset");
    browser->saveCurrentPreset();
    click (browser->overwritePanel.checkButton);
    EXPECT_NE (warm.loadFileAsString(), "the other instance's preset");

    // Listed again after that save: the next Ctrl+S asks nothing.
    juce::MemoryBlock ours, now;
    // ours is the file as the confirmed save wrote it. After a new gain and Ctrl+S the file must
    // differ, showing that the save went through without a question.
    ASSERT_TRUE (warm.loadFileAsData (ours));
    setGain (3.0f);
    selectRow (warm);
    browser->saveCurrentPreset();
    EXPECT_FALSE (browser->overwritePanel.isVisible()) << browser->overwritePanel.message;
    ASSERT_TRUE (warm.loadFileAsData (now));
    EXPECT_NE (now, ours);
    EXPECT_TRUE (messages.empty());
}

TEST_F (BrowserTwoInstances, NoListingInBetweenHidesAnotherInstancesSave)
{
    // This instance loads "Solo" (the only preset of its folder) and closes its browser; another
    // instance saves over it; this one lists the folder again through one door, then presses Ctrl+S.
    const auto solo = writePreset ("Kit/Solo");
    PluginProcessor other;
    auto& otherGain = *other.apvts.getParameter (Globals::pEqGainArray[0]);

    // Each door is a different way of listing the folder again after the other instance's save.
    // None of them may make that save look like this instance's own.
    struct Door
    {
        const char* what;
        std::function<void()> relist;
    };
    const auto reopen = [this] { browser->presetNameBox.onClick(); };
    const Door doors[] = {
        { "reopening the browser", reopen },
        { "an arrow at the end of the list", [this] { browser->buttonClicked (&browser->nextPresetButton); } },
        { "a click on its folder, then reopening", [this, reopen, &solo] { showFolder (solo.getParentDirectory()); reopen(); } },
    };

    // gain rises by one each pass, so each save by the other instance writes content different
    // from the pass before and the file always changes.
    float gain = 1.0f;

    for (const auto& door : doors)
    {
        SCOPED_TRACE (door.what);
        browser->loadPresetIntoProcessor (solo);
        browser->presetNameBox.onClick();
        // The browser is closed before the other instance writes, so the door's relisting is the
        // only listing after that write.
        browser->setPMVisibility (false);

        otherGain.setValueNotifyingHost (otherGain.convertTo0to1 (gain++));
        // The state comes from the second processor, so the file now holds that instance's gain
        // under the same name and path.
        ASSERT_TRUE (PresetManager::writeStateAsPreset (other, solo, juce::String ("Kit/Solo"), true));
        const auto theirs = solo.loadFileAsString();

        door.relist();
        ASSERT_EQ (browser->selectedPreset(), solo);
        browser->saveCurrentPreset();

        EXPECT_EQ (solo.loadFileAsString(), theirs);
        EXPECT_TRUE (browser->overwritePanel.isVisible());
        EXPECT_EQ (browser->overwritePanel.message, "'Solo' was changed on disk since it was loaded or saved here. Overwrite it anyway?");
        click (browser->overwritePanel.crossButton);
        EXPECT_EQ (solo.loadFileAsString(), theirs);
        // Closing again lets the next pass start from the same closed state as the first.
        browser->setPMVisibility (false);
    }

    EXPECT_TRUE (messages.empty()) << lastMessage();
}

TEST_F (BrowserTwoInstances, ItsOwnRewriteOfTheDefaultPresetIsNoChangeToAskAbout)
{
    const auto defaultPreset = presets().getChildFile ("Default.T226Preset");
    ASSERT_TRUE (defaultPreset.existsAsFile());
    showAndSelect (defaultPreset);

    // The tooltip switch and the meter mode store their setting in the Default preset.
    processor->setDefaultPresetParam (0, Globals::pTooltipBtn, Globals::pEXTRATree);
    // With this second call, both settings have been written into Default.T226Preset behind the
    // browser's listing. Ctrl+S must still treat that file as this instance's own and save without
    // asking.
    processor->setDefaultPresetParam (1, Globals::pIOMeterMode, Globals::pEXTRATree);
    const auto rewritten = defaultPreset.loadFileAsString();
    setGain (4.0f);

    selectRow (defaultPreset);
    browser->saveCurrentPreset();
    EXPECT_FALSE (browser->overwritePanel.isVisible()) << browser->overwritePanel.message;
    EXPECT_NE (defaultPreset.loadFileAsString(), rewritten);
    EXPECT_TRUE (messages.empty()) << lastMessage();
}

//==============================================================================
TEST_F (BrowserTrash, AShiftCopyOntoATakenFolderNameIsTitledAsACopy)
{
    const auto source = presets().getChildFile ("Kit");
    writePreset ("Kit/Snare");
    writePreset ("Other/Kit/Kick");

    // The drag description is a var wrapping this object, with kind "dir" and the source folder's
    // path, passed to itemDropped as its SourceDetails.
    auto* o = new juce::DynamicObject();
    o->setProperty ("kind", "dir");
    o->setProperty ("path", source.getFullPathName());
    const juce::DragAndDropTarget::SourceDetails details { juce::var (o), nullptr, {} };

    for (const auto shift : { true, false })
    {
        messages.clear();
        // Shift is set in the global current modifiers so the drop is taken as a copy. It is reset
        // straight after so no later code sees a key held.
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        // Other already holds a Kit folder, so both the copy and the move collide and each ends
        // with one message; only the title tells them apart.
        itemFor (presets().getChildFile ("Other")).itemDropped (details, 0);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        skyloop::test::pumpMessages();

        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].first, shift ? "Copy Folder" : "Move Folder");
        EXPECT_EQ (messages[0].second, "A folder with the same name already exists here.");
    }

    // Neither refused drop touched the source folder.
    EXPECT_TRUE (source.getChildFile ("Snare.T226Preset").existsAsFile());
}

TEST_F (BrowserTrash, APasteToAnotherDiskSaysWhatStayedBehind)
{
    ScopedTmpfs other (presets().getChildFile ("Other"), 1024);
    SKIP_WITHOUT_TMPFS (other);
    const auto folder = presets().getChildFile ("Kit");
    writePreset ("Kit/Snare");
    // A named pipe made with mkfifo is not carried to the other disk by the paste, so it stays
    // behind in the source folder.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Pipe").getFullPathName().toRawUTF8(), 0644), 0);

    const auto result = browser->commands.paste (folder, true, other.get());

    // The preset moved but the pipe did not, so the result is refused and its message appends the
    // names left behind to the sourceStayed text.
    EXPECT_EQ (result.kind, BrowserFileCommands::Result::Kind::refused);
    EXPECT_EQ (result.message, FileOutcomeMessages::describe (PresetFileStore::Outcome::sourceStayed, false) + "\n\nStill in the old folder:\nPipe");
    EXPECT_TRUE (other.get().getChildFile ("Kit/Snare.T226Preset").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Snare.T226Preset").exists());
    EXPECT_TRUE (folder.getChildFile ("Pipe").exists());
}
