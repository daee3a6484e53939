#include "PresetFileTestSupport.h"
#include "ScopedFaultFs.h"
#include "ScopedTmpfs.h"

#include "presets/PresetFileStore.h"
#include "presets/PresetManager.h"
#include "presets/PresetTrash.h"
#include "presets/TemporarySweep.h"
#include "processor/Globals.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace skyloop::test;
using Outcome = PresetFileStore::Outcome;

namespace
{
using PresetStoreFaults = DocumentsFolderTest;

/** A disk that breaks one thing: what breaks, and the faults that make the test file system break it. */
struct FaultCase
{
    const char* what;
    juce::StringArray faults;
};
using PresetStoreNames = DocumentsFolderTest;

/** Moves onto another disk: a small tmpfs beside the documents folder (the test is skipped where it
    can't be mounted). */
struct PresetStoreOtherDisk : DocumentsFolderTest
{
    void SetUp() override { SKIP_WITHOUT_TMPFS (other); }

    ScopedTmpfs other { here().getChildFile ("other"), 1024 };
};
} // namespace

//==============================================================================
// A file system without the no-replace rename and without hard links (many FUSE and network file
// systems): every door still works, and a taken name is still never replaced.
TEST_F (PresetStoreFaults, WithoutNoReplaceRenameOrHardLinksNamesAreClaimedAndNeverReplaced)
{
    ScopedFaultFs fs (here().getChildFile ("fuse"), { "no-noreplace", "no-link" });
    SKIP_WITHOUT_FAULTFS (fs);
    const auto d = fs.get();
    const auto a = writeFile (d.getChildFile ("A.T226Preset"), "a");
    const auto b = writeFile (d.getChildFile ("B.T226Preset"), "b");
    writeFile (d.getChildFile ("F/In.T226Preset"), "in");
    writeFile (d.getChildFile ("G/Keep.T226Preset"), "keep");

    struct Case
    {
        const char* what;
        Outcome outcome, expected;
    };
    const Case cases[] = {
        { "write new", PresetFileStore::writeNew (d.getChildFile ("N.T226Preset"), bytes ("n")), Outcome::done },
        { "write onto file", PresetFileStore::writeNew (b, bytes ("new")), Outcome::taken },
        { "copy file", PresetFileStore::copyFile (a, d.getChildFile ("C.T226Preset")), Outcome::done },
        { "copy onto file", PresetFileStore::copyFile (a, b), Outcome::taken },
        { "move onto file", PresetFileStore::moveFile (a, b), Outcome::taken },
        { "rename file", PresetFileStore::moveFile (a, d.getChildFile ("A2.T226Preset")), Outcome::done },
        { "move folder onto folder", PresetFileStore::moveFolder (d.getChildFile ("F"), d.getChildFile ("G")), Outcome::taken },
        { "rename folder", PresetFileStore::moveFolder (d.getChildFile ("F"), d.getChildFile ("F2")), Outcome::done },
        { "copy folder", PresetFileStore::copyFolder (d.getChildFile ("G"), d.getChildFile ("G2")), Outcome::done },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.outcome, c.expected) << c.what;

    EXPECT_TRUE (PresetManager::replaceFileContent (b, bytes ("replaced")));

    EXPECT_EQ (namesIn (d), juce::StringArray ({ "A2.T226Preset", "B.T226Preset", "C.T226Preset", "F2", "G", "G2", "N.T226Preset" }));
    EXPECT_EQ (d.getChildFile ("A2.T226Preset").loadFileAsString(), "a");
    EXPECT_EQ (d.getChildFile ("C.T226Preset").loadFileAsString(), "a");
    EXPECT_EQ (b.loadFileAsString(), "replaced");
    EXPECT_EQ (d.getChildFile ("N.T226Preset").loadFileAsString(), "n");
    EXPECT_EQ (namesIn (d.getChildFile ("F2")), juce::StringArray ({ "In.T226Preset" }));
    EXPECT_EQ (namesIn (d.getChildFile ("G")), juce::StringArray ({ "Keep.T226Preset" }));
    EXPECT_EQ (d.getChildFile ("G2/Keep.T226Preset").loadFileAsString(), "keep");
}

// Each half of the write guard and the no-replace publish, in both writers (a new preset and a file
// replaced in place, as the Default preset is), is seen by a disk that breaks exactly that half.
TEST_F (PresetStoreFaults, EveryHalfOfTheWriteGuardIsSeenByADiskThatBreaksIt)
{
    const FaultCase cases[] = {
        { "fsync fails after every write succeeded", { "fail-fsync" } },
        { "the file changes between its write and the read-back", { "alter-written" } },
    };

    int n = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFaultFs fs (here().getChildFile ("fuse" + juce::String (n++)), c.faults);
        SKIP_WITHOUT_FAULTFS (fs);
        const auto old = writeFile (fs.backing().getChildFile ("Default.T226Preset"), "old content");
        const auto source = writeFile (fs.backing().getChildFile ("Source.T226Preset"), "source");
        const auto d = fs.get();

        EXPECT_EQ (PresetFileStore::writeNew (d.getChildFile ("New.T226Preset"), bytes ("new content")), Outcome::failed);
        EXPECT_FALSE (PresetManager::replaceFileContent (d.getChildFile ("Default.T226Preset"), bytes ("new content")));
        EXPECT_EQ (PresetFileStore::copyFile (d.getChildFile ("Source.T226Preset"), d.getChildFile ("Copy.T226Preset")), Outcome::failed);

        // Nothing half-written took a name, the old file and the source are as they were, and no
        // temporary file stayed.
        EXPECT_EQ (namesIn (fs.backing()), juce::StringArray ({ "Default.T226Preset", "Source.T226Preset" }));
        EXPECT_EQ (old.loadFileAsString(), "old content");
        EXPECT_EQ (source.loadFileAsString(), "source");
    }
}

TEST_F (PresetStoreFaults, ANameTakenAfterTheFreeNameCheckIsNeverReplaced)
{
    // The first file created on the disk (the writer's temporary file) makes the target appear, as
    // another instance saving under the same name would.
    const FaultCase cases[] = {
        { "no-replace rename", { "appear=P.T226Preset" } },
        { "claimed name", { "appear=P.T226Preset", "no-noreplace", "no-link" } },
    };

    int n = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFaultFs fs (here().getChildFile ("fuse" + juce::String (n++)), c.faults);
        SKIP_WITHOUT_FAULTFS (fs);

        EXPECT_EQ (PresetFileStore::writeNew (fs.get().getChildFile ("P.T226Preset"), bytes ("ours")), Outcome::taken);
        EXPECT_EQ (fs.backing().getChildFile ("P.T226Preset").loadFileAsString(), "appeared");
        EXPECT_EQ (namesIn (fs.backing()), juce::StringArray ({ "P.T226Preset" }));
    }
}

// A save onto a disk without the no-replace rename and hard links, killed at its first change of the
// disk, then at its second, and so on until one runs through: under the chosen name there is never
// anything but the whole preset, and the next listing clears what the killed save left.
TEST_F (PresetStoreFaults, AKillAtAnyMomentOfASaveLeavesNoEmptyOrPartialPresetUnderItsName)
{
    const auto content = bytes (juce::String::repeatedString ("preset ", 2000));
    auto finished = false;

    for (int killAt = 1; killAt <= 40 && ! finished; ++killAt)
    {
        SCOPED_TRACE ("killed at change " + juce::String (killAt));
        ScopedFaultFs fs (here().getChildFile ("fuse" + juce::String (killAt)), { "no-noreplace", "no-link", "kill-at=" + juce::String (killAt) });
        SKIP_WITHOUT_FAULTFS (fs);

        const auto pid = ::fork();
        ASSERT_GE (pid, 0);

        if (pid == 0)
            ::_exit (PresetFileStore::writeNew (fs.get().getChildFile ("Chosen.T226Preset"), content) == Outcome::done ? 0 : 1);

        int status = 0;
        ASSERT_EQ (::waitpid (pid, &status, 0), pid);
        finished = ! WIFSIGNALED (status);

        if (finished)
        {
            EXPECT_EQ (WEXITSTATUS (status), 0);
        }

        const auto chosen = fs.backing().getChildFile ("Chosen.T226Preset");
        juce::MemoryBlock found;

        if (chosen.exists())
        {
            EXPECT_TRUE (chosen.loadFileAsData (found));
            EXPECT_EQ (found, content);
        }

        // What the killed save left is seen as stale once its writer could no longer be at work.
        for (auto f : fs.backing().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            f.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

        juce::Array<juce::File> leftovers;
        PresetFileStore::presetFiles (fs.get(), &leftovers);
        PresetFileStore::removeStaleLeftovers (leftovers, TemporarySweep::staleAge());
        EXPECT_EQ (namesIn (fs.backing()), chosen.exists() ? juce::StringArray ("Chosen.T226Preset") : juce::StringArray());
    }

    EXPECT_TRUE (finished);
}

TEST_F (PresetStoreFaults, TheSweepRemovesTheWritersOwnTemporaryWhateverTheExtensionsCase)
{
    // A disk where hidden files can't be removed keeps the temporary file of a failed write, as a
    // crash would: the sweep must know it for its own.
    ScopedFaultFs fs (here().getChildFile ("fuse"), { "fail-fsync", "keep-hidden" });
    SKIP_WITHOUT_FAULTFS (fs);

    for (const auto* name : { "Warm.t226preset", "Cold.T226PRESET", "Plain.T226Preset" })
        EXPECT_EQ (PresetFileStore::writeNew (fs.get().getChildFile (name), bytes ("half")), Outcome::failed) << name;

    const auto left = fs.backing().findChildFiles (juce::File::findFiles, false, ".*");
    ASSERT_EQ (left.size(), 3);

    for (auto f : left)
        f.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

    EXPECT_EQ (PresetFileStore::removeStaleTemporaries (fs.backing(), juce::RelativeTime::minutes (10)), 3);
    EXPECT_EQ (namesIn (fs.backing()), juce::StringArray());
}

// A copy's bytes are flushed, but its name lives in its folder: a move to another disk that removed
// its source before that folder reached the disk could lose the item to a power cut. On a disk whose
// folders can't be flushed, every door that removes a source after a copy keeps the source instead.
TEST_F (PresetStoreFaults, AMoveToAnotherDiskRemovesItsSourceOnlyOnceTheCopysFolderIsFlushed)
{
    ScopedFaultFs fs (here().getChildFile ("fuse"), { "fail-fsyncdir" });
    SKIP_WITHOUT_FAULTFS (fs);
    ScopedTmpfs other (here().getChildFile ("other"), 1024);
    SKIP_WITHOUT_TMPFS (other);
    const auto d = fs.get();
    const auto preset = writeFile (here().getChildFile ("Source/P.T226Preset"), "p");
    const auto folder = here().getChildFile ("Source/Kit");
    writeFile (folder.getChildFile ("Deep/Kick.T226Preset"), "kick");
    const auto linked = here().getChildFile ("Source/Linked");
    ASSERT_TRUE (folder.createSymbolicLink (linked, true));

    // The trash's own copy: an item on a disk without a usable trash goes to the home trash, here on
    // the disk whose folders can't be flushed.
    writeFile (other.get().getChildFile (".Trash-" + juce::String ((int) ::getuid())), "not a folder");
    const auto trashed = writeFile (other.get().getChildFile ("T.T226Preset"), "t");
    const auto trashedFolder = other.get().getChildFile ("F");
    writeFile (trashedFolder.getChildFile ("Q.T226Preset"), "q");

    struct Case
    {
        const char* what;
        std::function<bool()> move;
    };
    const Case cases[] = {
        { "preset", [&] { return PresetFileStore::moveFile (preset, d.getChildFile ("P.T226Preset")) == Outcome::failed; } },
        { "folder", [&] { return PresetFileStore::moveFolder (folder, d.getChildFile ("Kit")) == Outcome::failed; } },
        { "link to a folder", [&] { return PresetFileStore::moveItem (linked, d.getChildFile ("Linked")) == Outcome::failed; } },
        { "preset to the trash",
          [&] { return PresetTrash (d.getChildFile ("Trash")).moveToTrash (trashed) == PresetTrash::Outcome::noTrash; } },
        { "folder to the trash",
          [&] { return PresetTrash (d.getChildFile ("Trash")).moveToTrash (trashedFolder) == PresetTrash::Outcome::noTrash; } },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (c.move()) << c.what;

    EXPECT_EQ (preset.loadFileAsString(), "p");
    EXPECT_EQ (folder.getChildFile ("Deep/Kick.T226Preset").loadFileAsString(), "kick");
    EXPECT_TRUE (linked.isSymbolicLink());
    EXPECT_EQ (trashed.loadFileAsString(), "t");
    EXPECT_EQ (trashedFolder.getChildFile ("Q.T226Preset").loadFileAsString(), "q");

    // No copy stayed behind either, and the trash holds no entry.
    EXPECT_EQ (namesIn (fs.backing()), juce::StringArray ({ "Trash" }));
    EXPECT_EQ (namesIn (fs.backing().getChildFile ("Trash/files")), juce::StringArray());
    EXPECT_EQ (namesIn (fs.backing().getChildFile ("Trash/info")), juce::StringArray());
}

//==============================================================================
TEST_F (PresetStoreNames, TheSweepRemovesExactlyTheNamesTheWriterMakes)
{
    const auto ours = { PresetFileStore::temporaryName (0), PresetFileStore::temporaryName (0xdeadbeef) };
    const auto theirs = { ".syncthing.Warm.T226Preset.tmp", ".My notes about X.T226Preset and more.tmp",
                          ".Warm.T226Preset.tmp", ".t226-save-0000000.tmp", ".t226-save-0000000g.tmp",
                          ".t226-save-00000000.tmp.tmp", "t226-save-00000000.tmp", ".t226-save-DEADBEEF.tmp" };
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);

    for (const auto& name : ours)
        writeFile (here().getChildFile ("Sub/" + name), "half").setLastModificationTime (old);

    for (const auto* name : theirs)
        writeFile (here().getChildFile (name), "theirs").setLastModificationTime (old);

    EXPECT_EQ (PresetFileStore::removeStaleTemporaries (here(), juce::RelativeTime::minutes (10)), 2);
    EXPECT_EQ (namesIn (here().getChildFile ("Sub")), juce::StringArray());
    EXPECT_EQ (namesIn (here()).size(), (int) theirs.size() + 1);
}

TEST_F (PresetStoreNames, NamesAreLimitedInBytesAndAFullLengthNameSaves)
{
    // 80 Japanese characters are 240 bytes: with the extension 251 of the 255 a name may have.
    const auto folder = here().getChildFile ("F");
    folder.createDirectory();
    const auto longest = folder.getChildFile (japaneseName (80) + Globals::PresetExtention);
    ASSERT_EQ (longest.getFileName().getNumBytesAsUTF8(), 251u);

    EXPECT_EQ (PresetFileStore::writeNew (longest, bytes ("p")), Outcome::done);
    EXPECT_TRUE (PresetManager::replaceFileContent (longest, bytes ("q")));
    EXPECT_EQ (longest.loadFileAsString(), "q");
    EXPECT_EQ (PresetFileStore::copyFile (longest, here().getChildFile (longest.getFileName())), Outcome::done);
    EXPECT_EQ (PresetFileStore::moveFile (here().getChildFile (longest.getFileName()), here().getChildFile ("Short.T226Preset")), Outcome::done);

    // Two characters more are 246 + 11 bytes: refused as too long, before anything is written.
    const auto tooLong = folder.getChildFile (japaneseName (82) + Globals::PresetExtention);
    EXPECT_FALSE (PresetFileStore::nameFits (tooLong));
    EXPECT_EQ (PresetFileStore::writeNew (tooLong, bytes ("p")), Outcome::nameTooLong);
    EXPECT_EQ (PresetFileStore::moveFile (longest, tooLong), Outcome::nameTooLong);
    EXPECT_EQ (PresetFileStore::createFolder (here().getChildFile (japaneseName (86))), Outcome::nameTooLong);
    EXPECT_EQ (PresetFileStore::moveFolder (folder, here().getChildFile (japaneseName (86))), Outcome::nameTooLong);
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ longest.getFileName() }));
}

//==============================================================================
TEST_F (PresetStoreOtherDisk, AFolderMovedToAnotherDiskLosesOnlyWhatWasCopied)
{
    // The copy leaves a FIFO and a dangling link out on purpose: they are not in the copy, so they
    // must stay where they were, with their folders.
    const auto folder = here().getChildFile ("F");
    writeFile (folder.getChildFile ("A.T226Preset"), "a");
    writeFile (folder.getChildFile ("Sub/B.T226Preset"), "b");
    writeFile (folder.getChildFile ("Done/C.T226Preset"), "c");
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Sub/Pipe").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (here().getChildFile ("nowhere").createSymbolicLink (folder.getChildFile ("Dangling.T226Preset"), true));

    juce::StringArray stayed;
    EXPECT_EQ (PresetFileStore::moveFolder (folder, other.get().getChildFile ("F"), &stayed), Outcome::sourceStayed);
    stayed.sort (false);
    EXPECT_EQ (stayed, juce::StringArray ({ "Dangling.T226Preset", "Sub", "Sub/Pipe" }));

    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "Dangling.T226Preset", "Sub" }));
    EXPECT_EQ (namesIn (folder.getChildFile ("Sub")), juce::StringArray ({ "Pipe" }));
    EXPECT_EQ (other.get().getChildFile ("F/A.T226Preset").loadFileAsString(), "a");
    EXPECT_EQ (other.get().getChildFile ("F/Sub/B.T226Preset").loadFileAsString(), "b");
    EXPECT_EQ (other.get().getChildFile ("F/Done/C.T226Preset").loadFileAsString(), "c");
}

TEST_F (PresetStoreOtherDisk, AFileWrittenWhileItsFolderMovesStaysWithItsFolder)
{
    // Another program writes to "Busy" just after the move has copied it: its new content is in no
    // copy, so it must stay (with its folder) where that program put it.
    ScopedFaultFs source (here().getChildFile ("fuse"), { "grow-after-read=Busy.T226Preset" });
    SKIP_WITHOUT_FAULTFS (source);

    const auto folder = source.get().getChildFile ("F");
    writeFile (folder.getChildFile ("A.T226Preset"), "a");
    writeFile (folder.getChildFile ("Busy.T226Preset"), "busy");

    juce::StringArray stayed;
    EXPECT_EQ (PresetFileStore::moveFolder (folder, other.get().getChildFile ("F"), &stayed), Outcome::sourceStayed);
    EXPECT_EQ (stayed, juce::StringArray ({ "Busy.T226Preset" }));
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "Busy.T226Preset" }));
    EXPECT_TRUE (folder.getChildFile ("Busy.T226Preset").loadFileAsString().startsWith ("busy+"));
    EXPECT_EQ (other.get().getChildFile ("F/Busy.T226Preset").loadFileAsString(), "busy");
    EXPECT_EQ (other.get().getChildFile ("F/A.T226Preset").loadFileAsString(), "a");
}

TEST_F (PresetStoreOtherDisk, AMoveThatCouldNotRemoveItsSourceSaysSoAndKeepsTheCopy)
{
    // The source disk refuses to remove hidden files; the copy on the other disk is whole.
    ScopedFaultFs source (here().getChildFile ("fuse"), { "keep-hidden" });
    SKIP_WITHOUT_FAULTFS (source);

    const auto file = writeFile (source.get().getChildFile (".Hidden.T226Preset"), "file");
    const auto folder = source.get().getChildFile ("F");
    writeFile (folder.getChildFile ("A.T226Preset"), "a");
    writeFile (folder.getChildFile (".notes"), "notes");

    EXPECT_EQ (PresetFileStore::moveFile (file, other.get().getChildFile ("Moved.T226Preset")), Outcome::sourceStayed);
    EXPECT_EQ (other.get().getChildFile ("Moved.T226Preset").loadFileAsString(), "file");
    EXPECT_EQ (file.loadFileAsString(), "file");

    juce::StringArray stayed;
    EXPECT_EQ (PresetFileStore::moveFolder (folder, other.get().getChildFile ("F"), &stayed), Outcome::sourceStayed);
    EXPECT_EQ (stayed, juce::StringArray ({ ".notes" }));
    EXPECT_EQ (namesIn (other.get().getChildFile ("F")), juce::StringArray ({ ".notes", "A.T226Preset" }));
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ ".notes" }));
}

TEST_F (PresetStoreOtherDisk, AFolderCopyStreamsItsFilesInsteadOfHoldingThemWhole)
{
    ScopedTmpfs disk (here().getChildFile ("disk"), 200 * 1024);
    SKIP_WITHOUT_TMPFS (disk);

    // A 64 MiB preset-folder file (sparse: it costs no memory on the tmpfs until copied).
    const auto source = disk.get().getChildFile ("F");
    const auto big = writeFile (source.getChildFile ("Big.wav"), "");
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), 64 << 20), 0);

    // A child process copies with 32 MiB of address space to spare: a copy that holds a file whole
    // runs out of memory there (and may crash, which only the child would do).
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        long pages = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;

            std::fclose (statm);
        }

        const auto spare = (rlim_t) 32 << 20;
        const rlimit limit { (rlim_t) pages * (rlim_t)::sysconf (_SC_PAGESIZE) + spare, RLIM_INFINITY };
        ::setrlimit (RLIMIT_AS, &limit);
        const auto outcome = PresetFileStore::copyFolder (source, disk.get().getChildFile ("G"));
        ::_exit (outcome == Outcome::done ? 0 : 1);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
    EXPECT_EQ (disk.get().getChildFile ("G/Big.wav").getSize(), (juce::int64) 64 << 20);
}
