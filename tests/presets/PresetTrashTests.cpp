#include "PresetFileTestSupport.h"
#include "ScopedFaultFs.h"
#include "ScopedTmpfs.h"

#include "presets/BrowserFileCommands.h"
#include "presets/PresetTrash.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace skyloop::test;
using Outcome = PresetTrash::Outcome;

namespace
{
/** The Path line of a .trashinfo file, after checking the rest of its shape. */
juce::String trashedPath (const juce::File& info)
{
    juce::StringArray lines;
    lines.addLines (info.loadFileAsString());
    lines.removeEmptyStrings();

    if (lines.size() != 3 || lines[0] != "[Trash Info]" || ! lines[1].startsWith ("Path=")
        || ! lines[2].startsWith ("DeletionDate="))
        return "malformed: " + info.loadFileAsString();

    // The date is local time to the second, as YYYY-MM-DDThh:mm:ss.
    const auto date = lines[2].fromFirstOccurrenceOf ("=", false, false);
    EXPECT_EQ (date.length(), 19) << date;
    EXPECT_EQ (date.substring (4, 5) + date.substring (7, 8) + date.substring (10, 11), "--T") << date;
    return lines[1].fromFirstOccurrenceOf ("=", false, false);
}

class PresetTrashTest : public testing::Test
{
protected:
    juce::File here() const { return documents.get(); }
    juce::String uid() const { return juce::String ((int) ::getuid()); }

    /** A documents folder that is a link to a folder on another disk (a common set-up). */
    static void linkDocuments (const juce::File& realDocuments, const juce::File& linkedDocuments)
    {
        ASSERT_TRUE (realDocuments.createDirectory());
        ASSERT_TRUE (realDocuments.createSymbolicLink (linkedDocuments, true));
    }

    ScopedDocumentsFolder documents;
};

/** Runs a command through the shell with the given home trash ($XDG_DATA_HOME/Trash) and input; its
    output, or nothing when the command could not run. */
juce::String runWithHomeTrash (const juce::File& homeTrash, const juce::String& command, const juce::String& input = {})
{
    juce::ChildProcess process;
    const juce::StringArray args { "/bin/sh", "-c", "printf '%s\\n' \"$0\" | XDG_DATA_HOME=\"$1\" " + command, input,
                                   homeTrash.getParentDirectory().getFullPathName() };

    if (! process.start (args, juce::ChildProcess::wantStdOut))
        return {};

    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return output;
}

bool hasTrashCli()
{
    return juce::File ("/usr/bin/trash-list").existsAsFile() && juce::File ("/usr/bin/trash-restore").existsAsFile();
}

/** Sets a file's times as if it had last been touched the given number of seconds ago. */
void age (const juce::File& f, int seconds)
{
    struct timeval times[2] {};
    ::gettimeofday (&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ (::lutimes (f.getFullPathName().toRawUTF8(), times), 0) << f.getFullPathName();
}

/** A move stopped where a kill would stop it. */
struct Killed
{
    PresetTrash::Step at;
};
} // namespace

TEST_F (PresetTrashTest, OnTheHomeDiskItemsGoToTheHomeTrashWithWhatRestoresThem)
{
    const auto homeTrash = here().getChildFile ("home/.local/share/Trash");
    const PresetTrash trash (homeTrash);
    const auto name = juce::String (juce::CharPointer_UTF8 ("Warm Pad \xc3\xa9.T226Preset"));
    const auto preset = writeFile (here().getChildFile ("Presets/" + name), "warm");
    const auto again = writeFile (here().getChildFile ("Presets/Sub/" + name), "again");
    const auto folder = here().getChildFile ("Presets/Sub");

    EXPECT_EQ (trash.moveToTrash (preset), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (again), Outcome::done);
    EXPECT_EQ (trash.lastTrashedAs(), homeTrash.getChildFile ("files/" + name + ".2"));
    EXPECT_EQ (trash.moveToTrash (folder), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (preset), Outcome::missing);

    EXPECT_FALSE (preset.exists());
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray (juce::String ("Sub"), name, name + ".2"));
    EXPECT_EQ (homeTrash.getChildFile ("files/" + name).loadFileAsString(), "warm");
    EXPECT_EQ (homeTrash.getChildFile ("files/" + name + ".2").loadFileAsString(), "again");

    // Absolute paths, percent-encoded as URLs are.
    const auto encodedFolder = here().getChildFile ("Presets").getFullPathName();
    EXPECT_EQ (trashedPath (homeTrash.getChildFile ("info/" + name + ".trashinfo")),
               encodedFolder + "/Warm%20Pad%20%C3%A9.T226Preset");
    EXPECT_EQ (trashedPath (homeTrash.getChildFile ("info/" + name + ".2.trashinfo")),
               encodedFolder + "/Sub/Warm%20Pad%20%C3%A9.T226Preset");
    EXPECT_EQ (trashedPath (homeTrash.getChildFile ("info/Sub.trashinfo")), encodedFolder + "/Sub");
}

TEST_F (PresetTrashTest, OnAnotherDiskItemsGoToThatDisksOwnTrash)
{
    ScopedTmpfs other (here().getChildFile ("other"), 1024);
    SKIP_WITHOUT_TMPFS (other);
    const auto homeTrash = here().getChildFile ("home/Trash");
    const PresetTrash trash (homeTrash);

    const auto preset = writeFile (other.get().getChildFile ("Presets/P.T226Preset"), "p");
    const auto folder = other.get().getChildFile ("Presets/F");
    writeFile (folder.getChildFile ("Q.T226Preset"), "q");

    EXPECT_EQ (trash.moveToTrash (preset), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (folder), Outcome::done);

    // $topdir/.Trash-$uid, made private; paths relative to the top of that disk.
    const auto diskTrash = other.get().getChildFile (".Trash-" + uid());
    EXPECT_EQ (diskTrash.getChildFile ("files/P.T226Preset").loadFileAsString(), "p");
    EXPECT_EQ (diskTrash.getChildFile ("files/F/Q.T226Preset").loadFileAsString(), "q");
    EXPECT_EQ (trashedPath (diskTrash.getChildFile ("info/P.T226Preset.trashinfo")), "Presets/P.T226Preset");
    EXPECT_EQ (trashedPath (diskTrash.getChildFile ("info/F.trashinfo")), "Presets/F");
    struct stat info
    {};
    ASSERT_EQ (::lstat (diskTrash.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0700u);
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray());
    EXPECT_EQ (namesIn (other.get().getChildFile ("Presets")), juce::StringArray());

    // An administrator's shared, sticky $topdir/.Trash comes first: $topdir/.Trash/$uid.
    const auto shared = other.get().getChildFile (".Trash");
    shared.createDirectory();
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    const auto second = writeFile (other.get().getChildFile ("Presets/S.T226Preset"), "s");
    EXPECT_EQ (trash.moveToTrash (second), Outcome::done);
    EXPECT_EQ (shared.getChildFile (uid() + "/files/S.T226Preset").loadFileAsString(), "s");
    EXPECT_EQ (trashedPath (shared.getChildFile (uid() + "/info/S.T226Preset.trashinfo")), "Presets/S.T226Preset");
}

TEST_F (PresetTrashTest, WhenNoTrashCanTakeAnItemItStaysWhereItWas)
{
    ScopedTmpfs presetDisk (here().getChildFile ("presets"), 1024);
    SKIP_WITHOUT_TMPFS (presetDisk);
    ScopedTmpfs fullHome (here().getChildFile ("home"), 64);
    SKIP_WITHOUT_TMPFS (fullHome);

    // The preset's disk has no usable trash of its own (its name is taken by a file), and the home
    // trash lies on a full disk: the copy there can't be whole.
    writeFile (presetDisk.get().getChildFile (".Trash-" + uid()), "not a folder");
    const auto text = juce::String::repeatedString ("preset ", 3000);
    const auto preset = writeFile (presetDisk.get().getChildFile ("P.T226Preset"), text);
    const auto folder = presetDisk.get().getChildFile ("F");
    writeFile (folder.getChildFile ("Q.T226Preset"), text);
    const auto homeTrash = fullHome.get().getChildFile ("Trash");
    const PresetTrash trash (homeTrash);
    ASSERT_EQ (trash.moveToTrash (writeFile (fullHome.get().getChildFile ("made the trash.txt"), "x")), Outcome::done);
    const auto onFullDisk = writeFile (fullHome.get().getChildFile ("R.T226Preset"), "r");
    fullHome.fill();

    EXPECT_EQ (trash.moveToTrash (preset), Outcome::noTrash);
    EXPECT_EQ (trash.moveToTrash (folder), Outcome::noTrash);
    EXPECT_EQ (preset.loadFileAsString(), text);
    EXPECT_EQ (folder.getChildFile ("Q.T226Preset").loadFileAsString(), text);

    // Nothing half-made stayed in the trash: no empty copy, no entry without its item.
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray ({ "made the trash.txt" }));
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("info")), juce::StringArray ({ "made the trash.txt.trashinfo" }));

    // On the full disk itself the rename into its trash would need no room, but its .trashinfo
    // comes first and can't be written: the preset stays.
    EXPECT_EQ (trash.moveToTrash (onFullDisk), Outcome::noTrash);
    EXPECT_EQ (onFullDisk.loadFileAsString(), "r");
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("info")), juce::StringArray ({ "made the trash.txt.trashinfo" }));
}

//==============================================================================
// A documents folder that is a link to another disk (a common set-up): the trash at the top of that
// disk takes the preset, with its path relative to that top, where the trash tools find it and
// restore it byte for byte.
TEST_F (PresetTrashTest, ALibraryReachedThroughALinkGoesToItsOwnDisksTrashWhereTheTrashToolsFindIt)
{
    ScopedTmpfs other (here().getChildFile ("other"), 1024);
    SKIP_WITHOUT_TMPFS (other);
    const auto homeTrash = here().getChildFile ("home/Trash");
    const PresetTrash trash (homeTrash);

    const auto realDocuments = other.get().getChildFile ("Documents");
    const auto linkedDocuments = here().getChildFile ("Documents");
    ASSERT_NO_FATAL_FAILURE (linkDocuments (realDocuments, linkedDocuments));

    const auto library = juce::String ("Korvane Lumet/T226 Skyloop/Presets");
    const auto name = japaneseName (3) + " Warm Pad.T226Preset";
    const auto text = juce::String::repeatedString ("warm ", 50);
    const auto preset = writeFile (linkedDocuments.getChildFile (library + "/" + name), text);
    const auto folder = linkedDocuments.getChildFile (library + "/Kit");
    writeFile (folder.getChildFile ("Inside.T226Preset"), "inside");

    EXPECT_EQ (trash.moveToTrash (preset), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (folder), Outcome::done);

    // No hidden trash inside the library, nothing in the home trash.
    const auto diskTrash = other.get().getChildFile (".Trash-" + uid());
    EXPECT_EQ (namesIn (realDocuments), juce::StringArray ({ "Korvane Lumet" }));
    EXPECT_EQ (namesIn (realDocuments.getChildFile (library)), juce::StringArray());
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray());
    EXPECT_EQ (diskTrash.getChildFile ("files/" + name).loadFileAsString(), text);
    EXPECT_EQ (trashedPath (diskTrash.getChildFile ("info/" + name + ".trashinfo")),
               "Documents/Korvane%20Lumet/T226%20Skyloop/Presets/%E3%81%82%E3%81%83%E3%81%84%20Warm%20Pad.T226Preset");
    EXPECT_EQ (trashedPath (diskTrash.getChildFile ("info/Kit.trashinfo")), "Documents/Korvane%20Lumet/T226%20Skyloop/Presets/Kit");

    if (! hasTrashCli())
    {
        std::cout << "[ SKIPPED  ] the trash tools' part (trash-cli is not installed)\n";
        return;
    }

    // trash-cli lists both where they really are and restores them there, byte for byte.
    const auto realFolder = realDocuments.getChildFile (library + "/Kit");
    const auto realPreset = realDocuments.getChildFile (library + "/" + name);
    const auto listed = runWithHomeTrash (homeTrash, "trash-list");
    EXPECT_TRUE (listed.contains (" " + realFolder.getFullPathName() + "\n")) << listed;
    EXPECT_TRUE (listed.contains (" " + realPreset.getFullPathName() + "\n")) << listed;

    for (const auto& original : { realFolder, realPreset })
    {
        const auto asked = runWithHomeTrash (homeTrash, "trash-restore \"" + original.getFullPathName() + "\"", "0");
        EXPECT_TRUE (asked.contains ("   0 ")) << asked;
    }

    juce::MemoryBlock restored;
    ASSERT_TRUE (preset.loadFileAsData (restored));
    EXPECT_EQ (restored.toString(), text);
    EXPECT_EQ (folder.getChildFile ("Inside.T226Preset").loadFileAsString(), "inside");
    EXPECT_EQ (namesIn (diskTrash.getChildFile ("files")), juce::StringArray());
    EXPECT_EQ (namesIn (diskTrash.getChildFile ("info")), juce::StringArray());
}

// The same through gio, as GNOME's file manager sees the trash. GLib leaves out the trashes of
// "system" file systems such as tmpfs, so the other disk is the FUSE pass-through here; gio's trash
// listing needs gvfs, which runs in a private D-Bus session.
TEST_F (PresetTrashTest, ALibraryReachedThroughALinkIsListedAndRestoredByGio)
{
    ScopedFaultFs other (here().getChildFile ("fuse"), {});
    SKIP_WITHOUT_FAULTFS (other);

    for (const auto* tool : { "/usr/bin/gio", "/usr/bin/dbus-run-session", "/usr/libexec/gvfsd-trash" })
        if (! juce::File (tool).existsAsFile())
            GTEST_SKIP() << tool << " is not installed";

    const auto homeTrash = here().getChildFile ("home/Trash");
    const PresetTrash trash (homeTrash);
    const auto realDocuments = other.get().getChildFile ("Documents");
    const auto linkedDocuments = here().getChildFile ("Documents");
    ASSERT_NO_FATAL_FAILURE (linkDocuments (realDocuments, linkedDocuments));
    const auto text = juce::String::repeatedString ("cold ", 40);
    const auto preset = writeFile (linkedDocuments.getChildFile ("Korvane Lumet/T226 Skyloop/Presets/Cold Pad.T226Preset"), text);
    const auto realPreset = realDocuments.getChildFile ("Korvane Lumet/T226 Skyloop/Presets/Cold Pad.T226Preset");

    ASSERT_EQ (trash.moveToTrash (preset), Outcome::done);

    // Listed with the path where it really was, then restored by the address gio lists it under.
    const auto output = runWithHomeTrash (homeTrash,
                                          "dbus-run-session -- sh -c 'gio trash --list; u=$(gio trash --list | grep -F \"\t$0\" | cut -f1);"
                                          " gio trash --restore \"$u\"' \""
                                              + realPreset.getFullPathName() + "\" 2>/dev/null");
    EXPECT_TRUE (output.contains ("\t" + realPreset.getFullPathName() + "\n")) << output;
    juce::MemoryBlock restored;
    ASSERT_TRUE (preset.loadFileAsData (restored)) << output;
    EXPECT_EQ (restored.toString(), text);
    EXPECT_EQ (namesIn (other.get().getChildFile (".Trash-" + uid() + "/files")), juce::StringArray());
}

TEST_F (PresetTrashTest, AFolderThatIsItselfAMountPointIsRefusedAndLeavesNoTrashInTheFolderAboveIt)
{
    const auto root = here().getChildFile ("Presets");
    ScopedTmpfs mounted (root.getChildFile ("Mounted"), 1024);
    SKIP_WITHOUT_TMPFS (mounted);
    const auto homeTrash = here().getChildFile ("home/Trash");
    const PresetTrash trash (homeTrash);
    writeFile (mounted.get().getChildFile ("P.T226Preset"), "p");

    // The mount point can't move while the disk is mounted there, and emptying it would empty the
    // disk: refused before any trash is made, and the browser says why (no offer to delete it for good).
    EXPECT_EQ (trash.moveToTrash (mounted.get()), Outcome::mountPoint);
    EXPECT_EQ (namesIn (root), juce::StringArray ({ "Mounted" }));
    EXPECT_EQ (mounted.get().getChildFile ("P.T226Preset").loadFileAsString(), "p");
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray());

    const PresetFileStore store (root);
    const BrowserFileCommands commands (store);
    const auto result = commands.deleteItem (mounted.get(), true, [&] (const juce::File& f) { return trash.moveToTrash (f); });
    EXPECT_EQ (result.kind, BrowserFileCommands::Result::Kind::refused);
    EXPECT_EQ (result.message, "'Mounted' is where another disk is mounted: it can't go to the trash. Nothing was deleted.");
}

//==============================================================================
TEST_F (PresetTrashTest, ANameThatUsesTheDisksWholeLengthGoesToTheTrashUnderAShortenedEntry)
{
    const auto homeTrash = here().getChildFile ("home/Trash");
    const PresetTrash trash (homeTrash);

    // 80 Japanese characters: 240 bytes, 251 with the extension; ".trashinfo" would make 261.
    const auto name = japaneseName (80) + ".T226Preset";
    ASSERT_EQ (name.getNumBytesAsUTF8(), 251u);
    // Written by the store: its temporary names are short, where a generic writer's would not fit.
    const auto first = here().getChildFile ("Presets/" + name);
    const auto second = here().getChildFile ("Presets/Sub/" + name);
    ASSERT_TRUE (second.getParentDirectory().createDirectory());
    ASSERT_EQ (PresetFileStore::writeNew (first, bytes ("first")), PresetFileStore::Outcome::done);
    ASSERT_EQ (PresetFileStore::writeNew (second, bytes ("second")), PresetFileStore::Outcome::done);

    EXPECT_EQ (trash.moveToTrash (first), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (second), Outcome::done);
    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());

    // Each entry and its info file fit; the info keeps the whole path.
    const auto entries = namesIn (homeTrash.getChildFile ("files"));
    ASSERT_EQ (entries.size(), 2);

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry);
        EXPECT_LE ((entry + ".trashinfo").getNumBytesAsUTF8(), 255u);
        EXPECT_TRUE (entry.endsWith (".T226Preset") || entry.endsWith (".T226Preset.2"));
        EXPECT_TRUE (homeTrash.getChildFile ("info/" + entry + ".trashinfo").existsAsFile());
    }

    const auto firstEntry = PresetTrash::entryName (name, 1, 255);
    EXPECT_EQ (homeTrash.getChildFile ("files/" + firstEntry).loadFileAsString(), "first");
    EXPECT_EQ (juce::URL::removeEscapeChars (trashedPath (homeTrash.getChildFile ("info/" + firstEntry + ".trashinfo"))),
               first.getFullPathName());

    // The shortening itself: whole characters off the end of the name, the extension and the
    // number kept, nothing done to a name that fits.
    struct Case
    {
        juce::String name;
        int n, limit;
        juce::String expected;
    };
    const Case cases[] = {
        { "Warm.T226Preset", 1, 255, "Warm.T226Preset" },
        { "Warm.T226Preset", 3, 255, "Warm.T226Preset.3" },
        { japaneseName (80) + ".T226Preset", 1, 255, japaneseName (78) + ".T226Preset" },
        { japaneseName (80) + ".T226Preset", 2, 255, japaneseName (77) + ".T226Preset.2" },
        { japaneseName (90), 1, 255, japaneseName (81) },
        { "Folder", 1, 12, "Fo" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetTrash::entryName (c.name, c.n, c.limit), c.expected) << c.name << " " << c.n;
}

//==============================================================================
TEST_F (PresetTrashTest, OnAReadOnlyDiskNothingIsCopiedAndTheUserIsToldWhy)
{
    ScopedTmpfs disk (here().getChildFile ("readonly"), 1024);
    SKIP_WITHOUT_TMPFS (disk);
    const auto preset = writeFile (disk.get().getChildFile ("Presets/P.T226Preset"), "p");
    const auto folder = disk.get().getChildFile ("Presets/F");
    writeFile (folder.getChildFile ("Q.T226Preset"), "q");
    ASSERT_EQ (::mount ("tmpfs", disk.get().getFullPathName().toRawUTF8(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const auto homeTrash = here().getChildFile ("home/Trash");
    const PresetTrash trash (homeTrash);

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ (trash.moveToTrash (preset), Outcome::readOnlyDisk);
        EXPECT_EQ (trash.moveToTrash (folder), Outcome::readOnlyDisk);
    }

    EXPECT_EQ (preset.loadFileAsString(), "p");
    EXPECT_EQ (folder.getChildFile ("Q.T226Preset").loadFileAsString(), "q");
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray());

    // The browser's delete says so.
    const PresetFileStore store (disk.get().getChildFile ("Presets"));
    const BrowserFileCommands commands (store);
    const auto result = commands.deleteItem (preset, false, [&] (const juce::File& f) { return trash.moveToTrash (f); });
    EXPECT_EQ (result.kind, BrowserFileCommands::Result::Kind::refused);
    EXPECT_EQ (result.message, "The disk that holds 'P' is read-only: nothing was deleted.");
}

//==============================================================================
// A move to another disk's trash killed at any step leaves the item whole where it was or whole in
// the trash with its info, never a partial item in the trash; what a killed move left (a staging
// copy, an info file without its item) is cleared by the next move into that trash once idle.
TEST_F (PresetTrashTest, AMoveKilledAtAnyStepLeavesNoPartialEntryAndItsLeftoversAreCleared)
{
    ScopedTmpfs other (here().getChildFile ("other"), 1024);
    SKIP_WITHOUT_TMPFS (other);
    const auto homeTrash = here().getChildFile ("home/Trash");
    const auto files = homeTrash.getChildFile ("files");
    const auto info = homeTrash.getChildFile ("info");

    // The other disk has no trash of its own (its name is taken by a file): the home trash by a copy.
    writeFile (other.get().getChildFile (".Trash-" + uid()), "not a folder");

    for (const auto step : { PresetTrash::Step::copied, PresetTrash::Step::infoWritten, PresetTrash::Step::inTrash })
    {
        SCOPED_TRACE ((int) step);
        homeTrash.deleteRecursively();
        const auto folder = other.get().getChildFile ("Kit");
        writeFile (folder.getChildFile ("Snare.T226Preset"), "snare");
        writeFile (folder.getChildFile ("Deep/Kick.T226Preset"), "kick");

        PresetTrash killed (homeTrash);
        killed.onStep = [step] (PresetTrash::Step now) {
            if (now == step)
                throw Killed { now };
        };
        EXPECT_THROW (killed.moveToTrash (folder), Killed);

        // The source is whole; "files" holds the item only whole and only with its info.
        EXPECT_EQ (folder.getChildFile ("Snare.T226Preset").loadFileAsString(), "snare");
        EXPECT_EQ (folder.getChildFile ("Deep/Kick.T226Preset").loadFileAsString(), "kick");

        if (step == PresetTrash::Step::inTrash)
        {
            EXPECT_EQ (namesIn (files), juce::StringArray ({ "Kit" }));
            EXPECT_EQ (files.getChildFile ("Kit/Deep/Kick.T226Preset").loadFileAsString(), "kick");
            EXPECT_EQ (namesIn (info), juce::StringArray ({ "Kit.trashinfo" }));
        }
        else
        {
            EXPECT_EQ (namesIn (files), juce::StringArray());
        }

        // Left-overs stay while they may belong to a move still at work, and go once idle.
        const PresetTrash next (homeTrash);
        const auto leftovers = namesIn (homeTrash);
        EXPECT_EQ (next.moveToTrash (writeFile (other.get().getChildFile ("A.T226Preset"), "a")), Outcome::done);
        EXPECT_EQ (namesIn (homeTrash), leftovers);

        for (const auto& name : leftovers)
            if (name.startsWith ("."))
                age (homeTrash.getChildFile (name), 2 * 3600);

        for (const auto& name : namesIn (info))
            age (info.getChildFile (name), 2 * 3600);

        EXPECT_EQ (next.moveToTrash (writeFile (other.get().getChildFile ("B.T226Preset"), "b")), Outcome::done);
        EXPECT_EQ (namesIn (homeTrash), juce::StringArray ({ "files", "info" }));

        juce::StringArray infoOfEntries;

        for (const auto& entry : namesIn (files))
            infoOfEntries.add (entry + ".trashinfo");

        EXPECT_EQ (namesIn (info), infoOfEntries);
        folder.deleteRecursively();
    }
}
