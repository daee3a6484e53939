/*
 * Runs the static file operations and the folder checks of PresetFileStore against real files,
 * each test in a fresh documents folder. Move and copy tests check three things: data reaches a
 * second tmpfs mount intact, a full mount leaves both source and target untouched, and taken,
 * reserved or self-containing targets are refused with their own Outcome value. Reading tests
 * check that only regular files within a byte limit are listed or read, links to such files
 * included. They also check that only old temporaries of the store's own naming are swept. Link
 * tests check that folder listing and isInside go by where links resolve, not by the path text.
 */
#include "PresetFileTestSupport.h"
#include "ScopedTmpfs.h"

#include "presets/PresetFileStore.h"
#include "presets/PresetManager.h"
#include "processor/Globals.h"

#include <sys/stat.h>

using namespace skyloop::test;
using Outcome = PresetFileStore::Outcome;

namespace
{
using PresetFileStoreMoves = DocumentsFolderTest;
using PresetFileStoreReading = DocumentsFolderTest;
using PresetFileStoreLinks = DocumentsFolderTest;
} // namespace

//==============================================================================
TEST_F (PresetFileStoreMoves, MovesAndCopiesAcrossFileSystemsKeepEveryByte)
{
    // A separate tmpfs mounted below the test folder puts source and target on different file
    // systems, so a move has to carry the bytes over instead of renaming in place.
    ScopedTmpfs other (here().getChildFile ("other"), 1024);
    SKIP_WITHOUT_TMPFS (other);

    // Thirteen characters repeated 2000 times gives 26000 bytes, so a copy that stops part way
    // shows up as a content mismatch.
    const auto text = juce::String::repeatedString ("preset bytes ", 2000);
    const auto file = writeFile (here().getChildFile ("P.T226Preset"), text);
    // The copy runs first because the move that follows takes the source away.
    EXPECT_EQ (PresetFileStore::copyFile (file, other.get().getChildFile ("Copy.T226Preset")), Outcome::done);
    EXPECT_EQ (PresetFileStore::moveFile (file, other.get().getChildFile ("P.T226Preset")), Outcome::done);
    // The move across file systems removed the source, and both targets hold the full text.
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (other.get().getChildFile ("P.T226Preset").loadFileAsString(), text);
    EXPECT_EQ (other.get().getChildFile ("Copy.T226Preset").loadFileAsString(), text);

    const auto folder = here().getChildFile ("F");
    writeFile (folder.getChildFile ("Sub/A.T226Preset"), "a");
    writeFile (folder.getChildFile ("B.T226Preset"), "b");
    // A folder move across file systems has to carry nested subfolders and then remove the whole
    // source tree.
    EXPECT_EQ (PresetFileStore::moveFolder (folder, other.get().getChildFile ("F")), Outcome::done);
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (other.get().getChildFile ("F/Sub/A.T226Preset").loadFileAsString(), "a");
    EXPECT_EQ (other.get().getChildFile ("F/B.T226Preset").loadFileAsString(), "b");
    // namesIn also lists hidden entries, so a temporary left by a cross-device copy would break
    // this exact match.
    EXPECT_EQ (namesIn (other.get()), juce::StringArray ({ "Copy.T226Preset", "F", "P.T226Preset" }));
}

TEST_F (PresetFileStoreMoves, OntoAFullDiskNothingIsLostAndNothingIsLeft)
{
    ScopedTmpfs full (here().getChildFile ("full"), 64);
    SKIP_WITHOUT_TMPFS (full);
    // fill() takes up the mount's free space with a filler file that namesIn leaves out, so every
    // later write to it fails.
    full.fill();

    // 9000 bytes, which the filled mount cannot take, for both the single file and the nested
    // folder file.
    const auto text = juce::String::repeatedString ("x", 9000);
    const auto file = writeFile (here().getChildFile ("P.T226Preset"), text);
    const auto folder = here().getChildFile ("F");
    writeFile (folder.getChildFile ("Sub/A.T226Preset"), text);

    // Each operation that needs space on the full mount reports failed, for files and folders,
    // moves and copies, and new writes alike.
    EXPECT_EQ (PresetFileStore::moveFile (file, full.get().getChildFile ("P.T226Preset")), Outcome::failed);
    EXPECT_EQ (PresetFileStore::copyFile (file, full.get().getChildFile ("C.T226Preset")), Outcome::failed);
    EXPECT_EQ (PresetFileStore::moveFolder (folder, full.get().getChildFile ("F")), Outcome::failed);
    EXPECT_EQ (PresetFileStore::copyFolder (folder, full.get().getChildFile ("G")), Outcome::failed);
    EXPECT_EQ (PresetFileStore::writeNew (full.get().getChildFile ("N.T226Preset"), bytes (text)), Outcome::failed);

    // The failed moves left both sources in place with their full content.
    EXPECT_EQ (file.loadFileAsString(), text);
    EXPECT_EQ (folder.getChildFile ("Sub/A.T226Preset").loadFileAsString(), text);
    // Nothing is left on the full mount: no partial target and no temporary.
    EXPECT_EQ (namesIn (full.get()), juce::StringArray());
}

TEST_F (PresetFileStoreMoves, ATakenNameIsNeverReplaced)
{
    // No pre-check is involved for a rename on one file system: the no-replace rename itself refuses.
    const auto a = writeFile (here().getChildFile ("A.T226Preset"), "a");
    const auto b = writeFile (here().getChildFile ("B.T226Preset"), "b");
    // A symlink whose target is missing still holds its name, so writing or moving onto it must
    // count as taken.
    const auto dangling = here().getChildFile ("Dangling.T226Preset");
    // here()/nowhere is never created, so the link dangles.
    ASSERT_TRUE (here().getChildFile ("nowhere").createSymbolicLink (dangling, true));
    const auto folder = here().getChildFile ("F");
    const auto otherFolder = here().getChildFile ("G");
    writeFile (folder.getChildFile ("In.T226Preset"), "in");
    writeFile (otherFolder.getChildFile ("Keep.T226Preset"), "keep");

    // Each operation runs once while the array is built, and its description is kept with its
    // outcome for the failure message.
    struct Case
    {
        const char* what;
        Outcome outcome;
    };
    const Case cases[] = {
        { "move file onto file", PresetFileStore::moveFile (a, b) },
        { "copy file onto file", PresetFileStore::copyFile (a, b) },
        { "move file onto dangling link", PresetFileStore::moveFile (a, dangling) },
        { "copy file onto dangling link", PresetFileStore::copyFile (a, dangling) },
        { "write onto file", PresetFileStore::writeNew (b, bytes ("new")) },
        { "move folder onto folder", PresetFileStore::moveFolder (folder, otherFolder) },
        { "copy folder onto folder", PresetFileStore::copyFolder (folder, otherFolder) },
        { "new folder over folder", PresetFileStore::createFolder (folder) },
    };

    // Every case must report taken: none may report done, and none may fail in some other way.
    for (const auto& c : cases)
        EXPECT_EQ (c.outcome, Outcome::taken) << c.what;

    // Nothing was overwritten or merged: A and B keep their text, the dangling link is still a
    // link, and G did not receive F's file.
    EXPECT_EQ (a.loadFileAsString(), "a");
    EXPECT_EQ (b.loadFileAsString(), "b");
    EXPECT_TRUE (dangling.isSymbolicLink());
    EXPECT_EQ (otherFolder.getChildFile ("Keep.T226Preset").loadFileAsString(), "keep");
    EXPECT_FALSE (otherFolder.getChildFile ("In.T226Preset").exists());
    // The test folder holds exactly the entries made above, with no hidden temporary from any
    // refused attempt.
    EXPECT_EQ (namesIn (here()), juce::StringArray ({ "A.T226Preset", "B.T226Preset", "Dangling.T226Preset", "F", "G" }));
}

TEST_F (PresetFileStoreMoves, FavIsNeverGivenToAFolderInAnyCaseButAFolderThatBearsItMoves)
{
    const auto folder = here().getChildFile ("F");
    folder.createDirectory();

    // The reserved name is matched whatever the letter case.
    for (const auto* name : { "FAV", "fav", "Fav" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (PresetFileStore::createFolder (here().getChildFile (name)), Outcome::reservedName);
        EXPECT_EQ (PresetFileStore::moveFolder (folder, here().getChildFile (name)), Outcome::reservedName);
        EXPECT_EQ (PresetFileStore::copyFolder (folder, here().getChildFile (name)), Outcome::reservedName);
    }

    // Only the whole name is reserved, so a longer name that starts with it is accepted.
    EXPECT_EQ (PresetFileStore::createFolder (here().getChildFile ("FAVourites")), Outcome::done);
    EXPECT_TRUE (folder.isDirectory());

    // A folder that already bears the name (made elsewhere) keeps it when it moves, but a copy or a
    // rename never makes another.
    const auto bearer = here().getChildFile ("Made elsewhere/FAV");
    writeFile (bearer.getChildFile ("P.T226Preset"), "p");
    // A copy into the reserved name is refused even when the source folder already has that name.
    EXPECT_EQ (PresetFileStore::copyFolder (bearer, folder.getChildFile ("FAV")), Outcome::reservedName);
    // A move that changes the letter case still gives a new reserved name, so it is refused.
    EXPECT_EQ (PresetFileStore::moveFolder (bearer, folder.getChildFile ("fav")), Outcome::reservedName);
    // Only a move that keeps the exact name is allowed, and the folder's content arrives with it.
    EXPECT_EQ (PresetFileStore::moveFolder (bearer, folder.getChildFile ("FAV")), Outcome::done);
    EXPECT_EQ (folder.getChildFile ("FAV/P.T226Preset").loadFileAsString(), "p");
}

TEST_F (PresetFileStoreMoves, AFolderIsNeverCopiedIntoAFolderItReadsEvenThroughALink)
{
    // A holds a link to B: copying A into B would copy its own copy again and again.
    const auto a = here().getChildFile ("A");
    const auto b = here().getChildFile ("B");
    writeFile (a.getChildFile ("P.T226Preset"), "p");
    b.createDirectory();
    // The link ToB inside A leads to B, so reading A through its links reaches B.
    ASSERT_TRUE (b.createSymbolicLink (a.getChildFile ("ToB"), true));

    // The copy into B is caught through the link, not just by comparing path prefixes.
    EXPECT_EQ (PresetFileStore::copyFolder (a, b.getChildFile ("A")), Outcome::intoItself);
    EXPECT_EQ (PresetFileStore::copyFolder (a, a.getChildFile ("Inner")), Outcome::intoItself);
    // A move into its own child is refused the same way as a copy.
    EXPECT_EQ (PresetFileStore::moveFolder (a, a.getChildFile ("Inner")), Outcome::intoItself);
    // The refused operations left no partial copy in B, and A is unchanged.
    EXPECT_EQ (namesIn (b), juce::StringArray());
    EXPECT_EQ (namesIn (a), juce::StringArray ({ "P.T226Preset", "ToB" }));

    // Elsewhere the link's folder is copied as a folder.
    EXPECT_EQ (PresetFileStore::copyFolder (a, here().getChildFile ("C")), Outcome::done);
    // The link is followed, so C/ToB is a real directory holding B's contents and not a copy of
    // the link.
    EXPECT_TRUE (here().getChildFile ("C/ToB").isDirectory());
    EXPECT_FALSE (here().getChildFile ("C/ToB").isSymbolicLink());
}

//==============================================================================
TEST_F (PresetFileStoreReading, OnlyRegularFilesAreListedAndReadAndNeverPastTheLimit)
{
    const auto folder = here().getChildFile ("F");
    writeFile (folder.getChildFile ("Good.T226Preset"), "good");
    writeFile (folder.getChildFile (".Hidden.T226Preset"), "hidden");
    writeFile (folder.getChildFile ("Other.txt"), "other");
    const auto fifo = folder.getChildFile ("Pipe.T226Preset");
    // Opening a FIFO for reading blocks until a writer shows up, so this entry has to be judged
    // not to be a regular file before it is read.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto zero = folder.getChildFile ("Zero.T226Preset");
    // A link to /dev/zero leads to a device that never ends, so a reader that trusted it would
    // read until it hit the limit.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    const auto linked = folder.getChildFile ("Linked.T226Preset");
    // A link to a regular file is treated like the file itself, for both listing and reading.
    ASSERT_TRUE (folder.getChildFile ("Good.T226Preset").createSymbolicLink (linked, true));
    // A directory with the preset extension is not a preset.
    folder.getChildFile ("Dir.T226Preset").createDirectory();

    // Only Good and the link to it are listed. The hidden file, the other extension, the FIFO, the
    // device link and the directory are left out. The list is sorted so the order does not matter.
    auto listed = PresetFileStore::presetFiles (folder);
    listed.sort();
    EXPECT_EQ (listed, (juce::Array<juce::File> { folder.getChildFile ("Good.T226Preset"), linked }));

    juce::MemoryBlock data;
    EXPECT_EQ (PresetFileStore::read (fifo, data, 100), PresetFileStore::ReadOutcome::unreadable);
    EXPECT_EQ (PresetFileStore::read (zero, data, 100), PresetFileStore::ReadOutcome::unreadable);
    EXPECT_EQ (PresetFileStore::read (linked, data, 100), PresetFileStore::ReadOutcome::done);
    EXPECT_EQ (data, bytes ("good"));
    // The limit is inclusive: the 4-byte file passes a limit of 4 but not a limit of 3.
    EXPECT_EQ (PresetFileStore::read (linked, data, 4), PresetFileStore::ReadOutcome::done);
    EXPECT_EQ (PresetFileStore::read (linked, data, 3), PresetFileStore::ReadOutcome::tooLarge);
    // A read that is refused empties data instead of leaving the previous read's bytes in it.
    EXPECT_EQ (data.getSize(), 0u);

    // The processor's own reader follows the same rule (a Default that is a FIFO must not block).
    EXPECT_FALSE (PresetManager::readPresetFile (fifo, data));
    EXPECT_FALSE (PresetManager::readPresetFile (zero, data));
}

TEST_F (PresetFileStoreReading, AWriteThatFailsAfterOpeningKeepsTheOldFile)
{
    ScopedTmpfs full (here().getChildFile ("full"), 64);
    SKIP_WITHOUT_TMPFS (full);
    // Old content is written before filling, so the target already exists on the full mount.
    const auto target = writeFile (full.get().getChildFile ("Old.T226Preset"), "old content");
    full.fill();

    // Opening the temporary file succeeds on a full tmpfs; the data can't be stored.
    const auto data = bytes (juce::String::repeatedString ("new ", 3000));
    // replaceFileContent writes to a temporary and only then takes the target's place, so a failed
    // write must return false, keep the old file and clear away its temporary.
    EXPECT_FALSE (PresetManager::replaceFileContent (target, data));
    EXPECT_EQ (target.loadFileAsString(), "old content");
    EXPECT_EQ (namesIn (full.get()), juce::StringArray ({ "Old.T226Preset" }));
}

TEST_F (PresetFileStoreReading, StaleTemporaryFilesOfOurNamingAreRemovedAndNothingElse)
{
    const auto sub = here().getChildFile ("Sub");
    // Names from temporaryName are what the sweep looks for. This one sits in a subfolder to show
    // that the sweep goes into subfolders.
    const auto stale = writeFile (sub.getChildFile (PresetFileStore::temporaryName (1)), "half");
    // A second, very different counter value is matched too.
    const auto staleToo = writeFile (here().getChildFile (PresetFileStore::temporaryName (0xfffffffe)), "half");
    // fresh keeps its current modification time, which is younger than the ten-minute age passed
    // below, so it stays.
    const auto fresh = writeFile (here().getChildFile (PresetFileStore::temporaryName (3)), "being written");
    // A hidden .tmp file that is not of the store's naming, which must stay however old it is.
    const auto foreign = writeFile (here().getChildFile (".notes.tmp"), "user's");
    const auto preset = writeFile (here().getChildFile ("P.T226Preset"), "p");
    // A temporary in a sibling folder, reachable from here() only through the Linked symlink made
    // next. The sweep must not follow links out of the folder.
    const auto elsewhere = writeFile (here().getSiblingFile ("elsewhere-" + here().getFileName()).getChildFile (PresetFileStore::temporaryName (4)), "not ours to clean");
    ASSERT_TRUE (elsewhere.getParentDirectory().createSymbolicLink (here().getChildFile ("Linked"), true));
    // Two hours back, well past the ten-minute age passed to the sweep.
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);

    for (auto f : { stale, staleToo, foreign, preset, elsewhere })
        f.setLastModificationTime (old);

    // Only stale and staleToo count and go: fresh is too young, foreign and preset are not the
    // store's temporaries, and elsewhere lies behind a link.
    EXPECT_EQ (PresetFileStore::removeStaleTemporaries (here(), juce::RelativeTime::minutes (10)), 2);
    EXPECT_FALSE (stale.exists());
    EXPECT_FALSE (staleToo.exists());
    EXPECT_TRUE (fresh.exists());
    EXPECT_TRUE (foreign.exists());
    EXPECT_TRUE (preset.exists());
    EXPECT_TRUE (elsewhere.exists());
    // The sibling lies outside here(), so the test removes it itself.
    elsewhere.getParentDirectory().deleteRecursively();
}

//==============================================================================
TEST_F (PresetFileStoreLinks, LinksAreJudgedByWhereTheyLead)
{
    // The root is itself a link (a synced folder), with a link back to its real path and a link that
    // reaches it through a relay link outside.
    const auto real = here().getChildFile ("Real");
    real.getChildFile ("Sub").createDirectory();
    const auto root = here().getChildFile ("Root");
    // The store is built on Root, which is a link to Real.
    ASSERT_TRUE (real.createSymbolicLink (root, true));
    // Back loops to Real, which is the root itself, so it must not be listed as a subfolder.
    ASSERT_TRUE (real.createSymbolicLink (real.getChildFile ("Back"), true));
    const auto relay = here().getChildFile ("Relay");
    ASSERT_TRUE (root.createSymbolicLink (relay, true));
    // ViaRelay also resolves to the root, but by way of Relay, which lies outside the root.
    ASSERT_TRUE (relay.createSymbolicLink (real.getChildFile ("Sub/ViaRelay"), true));
    const auto outside = here().getChildFile ("Outside");
    outside.getChildFile ("Deep").createDirectory();
    // Out leads to a folder outside the root.
    ASSERT_TRUE (outside.createSymbolicLink (real.getChildFile ("Out"), true));

    EXPECT_EQ (PresetFileStore::subFolders (root, false).size(), 2); // Sub and Out, not Back
    // ViaRelay leads back to the root, so Sub has no listed subfolder.
    EXPECT_TRUE (PresetFileStore::subFolders (root.getChildFile ("Sub"), false).isEmpty());
    // Out's own subfolders are given by their path through the link.
    EXPECT_EQ (PresetFileStore::subFolders (root.getChildFile ("Out"), false),
               juce::Array<juce::File> { root.getChildFile ("Out/Deep") });

    const PresetFileStore store (root);
    EXPECT_TRUE (store.isInside (root));
    // A path through the real folder counts as inside, because the root link is resolved.
    EXPECT_TRUE (store.isInside (real.getChildFile ("Sub")));
    // A file below the root that does not exist yet counts as inside.
    EXPECT_TRUE (store.isInside (root.getChildFile ("Sub/New.T226Preset")));
    // Out/Deep lies under the root by path, but it resolves outside, so it is not inside.
    EXPECT_FALSE (store.isInside (root.getChildFile ("Out/Deep")));
    // The .. segments are resolved, and this path leaves the root.
    EXPECT_FALSE (store.isInside (root.getChildFile ("Sub/../../Outside")));
    // The Default reached through the real path is protected.
    EXPECT_TRUE (store.isProtectedDefault (real.getChildFile ("Default.T226Preset")));
    // The Default name is matched case-sensitively.
    EXPECT_FALSE (store.isProtectedDefault (root.getChildFile ("default.T226Preset")));
    // Only a Default directly in the root is protected; one in a subfolder is not.
    EXPECT_FALSE (store.isProtectedDefault (root.getChildFile ("Sub/Default.T226Preset")));
}
