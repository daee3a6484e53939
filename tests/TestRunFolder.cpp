#include "TestRunFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

/** Removes what the open folder descriptor holds, then nothing else: entries are opened relative to
    their folder with O_NOFOLLOW, so a link (even one swapped in meanwhile) is removed as a link and
    never walked or changed through. Read-only folders are made writable first (a test may leave one
    so on purpose); files need no such change, their folder's permission decides. */
void removeEntriesOf (int folderFd)
{
    DIR* dir = ::fdopendir (folderFd);

    if (dir == nullptr)
    {
        ::close (folderFd);
        return;
    }

    while (const auto* entry = ::readdir (dir))
    {
        const char* name = entry->d_name;

        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        struct stat info
        {};

        if (::fstatat (::dirfd (dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;

        if (S_ISDIR (info.st_mode))
        {
            const auto sub = ::openat (::dirfd (dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

            if (sub >= 0)
            {
                ::fchmod (sub, 0700);
                removeEntriesOf (sub);
            }

            ::unlinkat (::dirfd (dir), name, AT_REMOVEDIR);
        }
        else
        {
            ::unlinkat (::dirfd (dir), name, 0);
        }
    }

    ::closedir (dir);
}
} // namespace

void TestRunFolder::removeWithoutFollowingLinks (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty())
        return;

    struct stat info
    {};

    if (::lstat (path.toRawUTF8(), &info) != 0)
        return;

    if (! S_ISDIR (info.st_mode))
    {
        ::unlink (path.toRawUTF8());
        return;
    }

    const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fchmod (fd, 0700);
        removeEntriesOf (fd);
    }

    ::rmdir (path.toRawUTF8());
}

TestRunFolder::TestRunFolder()
{
    removeFoldersOfFinishedRuns();

    folder = temporaryRoot().getChildFile (namePrefix + juce::String ((int) getpid()));
    removeWithoutFollowingLinks (folder); // a folder of a finished run whose id came round again
    folder.createDirectory();
    currentRunFolder = folder;
    documents().createDirectory();
}

TestRunFolder::~TestRunFolder()
{
    currentRunFolder = juce::File();
    removeWithoutFollowingLinks (folder);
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
            removeWithoutFollowingLinks (candidate);
    }
}
} // namespace skyloop::test
