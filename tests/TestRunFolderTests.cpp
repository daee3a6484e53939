/*
 * Checks that TestRunFolder::removeWithoutFollowingLinks deletes trees full of link loops and
 * read-only folders without walking or changing anything through a link. It also checks that a
 * HangGuard whose scope overruns ends the process with its exit code and message. Each cleanup
 * test builds its tree under the run folder, so whatever a failing test leaves goes when the run
 * ends.
 */
#include "TestRunFolder.h"
#include "presets/HangGuard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using namespace skyloop::test;

namespace
{
// Returns the permission bits only, masking off the file type. lstat reads the entry itself, never
// what a link leads to; on failure the expectation records it and the zeroed mode is returned.
mode_t modeOf (const juce::File& f)
{
    struct stat info
    {};
    EXPECT_EQ (::lstat (f.getFullPathName().toRawUTF8(), &info), 0) << f.getFullPathName();
    return info.st_mode & 07777;
}
} // namespace

TEST (TestRunFolderCleanup, RemovesReadOnlyFoldersButNeverWalksOrChangesThroughLinks)
{
    const auto base = TestRunFolder::get().getChildFile ("cleanup");
    const auto outside = base.getChildFile ("outside");
    const auto kept = outside.getChildFile ("kept.txt");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (kept.replaceWithText ("not the run's"));
    // A read-only file and folder outside the doomed tree: had removal reached them through a
    // link, its fchmod to 0700 would show in their modes afterwards.
    ASSERT_EQ (::chmod (kept.getFullPathName().toRawUTF8(), 0444), 0);
    ASSERT_EQ (::chmod (outside.getFullPathName().toRawUTF8(), 0555), 0);

    // What a run killed inside a link test leaves: sibling folders linking to each other and to
    // the folder itself, a link out of the run's folder, and a folder a test made read-only.
    const auto doomed = base.getChildFile ("doomed");
    for (const auto* name : { "A", "B", "C", "D", "E", "F", "G" })
        ASSERT_TRUE (doomed.getChildFile (name).createDirectory());
    // Every one of the seven folders links to all seven, itself included: 49 links forming loops
    // that a walker following links would never leave.
    for (const auto* from : { "A", "B", "C", "D", "E", "F", "G" })
        for (const auto* to : { "A", "B", "C", "D", "E", "F", "G" })
            ASSERT_TRUE (doomed.getChildFile (to).createSymbolicLink (doomed.getChildFile (from).getChildFile (juce::String ("to") + to), true));
    ASSERT_TRUE (outside.createSymbolicLink (doomed.getChildFile ("A/out"), true));
    ASSERT_TRUE (doomed.getChildFile ("locked/inner").createDirectory());
    ASSERT_TRUE (doomed.getChildFile ("locked/inner/p.txt").replaceWithText ("x"));
    // Read-only, so inner and its file can only go once locked is made writable again.
    ASSERT_EQ (::chmod (doomed.getChildFile ("locked").getFullPathName().toRawUTF8(), 0555), 0);

    {
        // A walk caught in the loops ends the run with a message after 60 seconds instead of
        // hanging it.
        const HangGuard guard ("removing a folder of link loops", std::chrono::seconds (60));
        TestRunFolder::removeWithoutFollowingLinks (doomed);
    }

    EXPECT_FALSE (doomed.exists());
    EXPECT_TRUE (kept.existsAsFile());
    EXPECT_EQ (modeOf (kept), (mode_t) 0444) << "a permission was changed through a link";
    EXPECT_EQ (modeOf (outside), (mode_t) 0555) << "a permission was changed through a link";

    ::chmod (outside.getFullPathName().toRawUTF8(), 0755);
    TestRunFolder::removeWithoutFollowingLinks (base);
    EXPECT_FALSE (base.exists());
}

TEST (TestRunFolderCleanup, ALinkGivenAsTheFolderIsRemovedItselfNotWhatItLeadsTo)
{
    const auto base = TestRunFolder::get().getChildFile ("cleanup-link");
    const auto target = base.getChildFile ("target");
    ASSERT_TRUE (target.getChildFile ("sub").createDirectory());
    const auto link = base.getChildFile ("link");
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    // lstat sees a link, not a folder, so the link is unlinked and the target with its sub-folder
    // stays.
    TestRunFolder::removeWithoutFollowingLinks (link);

    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_TRUE (target.getChildFile ("sub").isDirectory());
    TestRunFolder::removeWithoutFollowingLinks (base);
}

TEST (TestHangGuard, AGuardedScopeThatHangsEndsTheRunWithAMessage)
{
    // The threadsafe style runs the death test in a fresh run of the program, since this process
    // already has JUCE threads running.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The child sleeps forever; the guard must end it after 50 ms with hangExitCode and print the
    // message that the last argument matches.
    EXPECT_EXIT (
        {
            const HangGuard guard ("a hanging scope", std::chrono::milliseconds (50));
            for (;;)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        },
        testing::ExitedWithCode (HangGuard::hangExitCode), "a hanging scope still ran after 50 ms");
}
