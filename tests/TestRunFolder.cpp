#include "TestRunFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace skyloop::test
{
namespace
{
juce::File currentRunFolder;

juce::File temporaryRoot()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

bool processIsGone (int pid)
{
    return pid > 0 && kill (pid, 0) != 0 && errno == ESRCH;
}

void removeEverythingBelow (const juce::File& folder)
{
    // A test may leave an entry read-only on purpose; the folder must go all the same.
    folder.setReadOnly (false, true);
    folder.deleteRecursively();
}
} // namespace

TestRunFolder::TestRunFolder()
{
    removeFoldersOfFinishedRuns();

    folder = temporaryRoot().getChildFile (namePrefix + juce::String ((int) getpid()));
    removeEverythingBelow (folder); // a folder of a finished run whose id came round again
    folder.createDirectory();
    currentRunFolder = folder;
    documents().createDirectory();
}

TestRunFolder::~TestRunFolder()
{
    currentRunFolder = juce::File();
    removeEverythingBelow (folder);
}

juce::File TestRunFolder::get()
{
    return currentRunFolder;
}

juce::File TestRunFolder::documents()
{
    return currentRunFolder == juce::File() ? juce::File() : currentRunFolder.getChildFile ("documents");
}

juce::File TestRunFolder::snapshots()
{
    if (const auto* kept = std::getenv ("SKYLOOP_SNAPSHOT_DIR"); kept != nullptr && *kept != 0)
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (kept));

    return currentRunFolder == juce::File() ? juce::File() : currentRunFolder.getChildFile ("snapshots");
}

void TestRunFolder::removeFoldersOfFinishedRuns()
{
    const auto candidates = temporaryRoot().findChildFiles (juce::File::findDirectories, false,
                                                            juce::String (namePrefix) + "*");

    for (const auto& candidate : candidates)
    {
        const auto pidText = candidate.getFileName().substring ((int) std::strlen (namePrefix));

        if (pidText.isNotEmpty() && pidText.containsOnly ("0123456789") && processIsGone (pidText.getIntValue()))
            removeEverythingBelow (candidate);
    }
}
} // namespace skyloop::test
