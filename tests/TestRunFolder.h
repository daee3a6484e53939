#pragma once

#include <juce_core/juce_core.h>

namespace skyloop::test
{
/** The temporary folder of one run of the test program: everything the tests write lands below it
    (the stand-in documents folder with its presets, the snapshots), and it goes when the run ends,
    whatever the tests' results.

    Made by the test program's main before the first test, named after the process, so runs side by
    side never share it; removed by its destructor. A run that never reaches its end (a crash, a
    kill) leaves its folder behind: the next run removes the folders whose process is gone.
    Main thread only.
*/
class TestRunFolder
{
public:
    /** Removes left-over folders of finished runs, then makes this run's. */
    TestRunFolder();

    /** Removes the folder and everything below it, read-only entries included. */
    ~TestRunFolder();

    /** The current run's folder; a default File when no run folder exists. */
    static juce::File get();

    /** Where stand-in documents go: a "documents" folder inside the run's folder. */
    static juce::File documents();

    /** Where snapshots for review go: the folder SKYLOOP_SNAPSHOT_DIR names when it is set (kept
        after the run), otherwise a "snapshots" folder inside the run's folder. */
    static juce::File snapshots();

    /** Removes a folder and everything below it, read-only folders included, without ever following
        a link: a link is removed itself, never walked (a run killed in a link test leaves link loops)
        and never changed through (as root, that would change files outside the folder). A link or
        file given as folder is removed itself. */
    static void removeWithoutFollowingLinks (const juce::File& folder);

    /** The first part of every run folder's name; the process id follows. */
    static constexpr const char* namePrefix = "SkyloopTests-";

private:
    static void removeFoldersOfFinishedRuns();

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TestRunFolder)
};
} // namespace skyloop::test
