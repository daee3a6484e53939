#pragma once

#include <juce_core/juce_core.h>

#include "SkipUnlessMounted.h"

#include <csignal>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace skyloop::test
{
/** The fault-injecting FUSE file system (tools/faultfs) mounted on a folder for the life of the
    object, passing through to a backing folder beside it, with the faults named (see the tool:
    "no-noreplace", "no-link", "fail-fsync", "fail-fsyncdir", "alter-written", "appear=NAME",
    "keep-hidden", "kill-at=N"; getattrs() and folderReads() count what it was asked).
    Where it can't be mounted (not built, no /dev/fuse, mounting refused), isMounted() is false and
    whyNot() says why; the mount is waited for at most ten seconds, so a broken FUSE set-up fails
    fast instead of hanging. */
class ScopedFaultFs
{
public:
    /** mountAt (when given) is where it is mounted, over whatever the folder held, instead of the
        folder's "mount" (the presets root itself, say). */
    ScopedFaultFs (const juce::File& folder, const juce::StringArray& faults, const juce::File& mountAt = {})
        : backingFolder (folder.getChildFile ("backing")),
          mountPoint (mountAt.getFullPathName().isNotEmpty() ? mountAt : folder.getChildFile ("mount"))
    {
        backingFolder.createDirectory();
        mountPoint.createDirectory();
#ifdef SKYLOOP_FAULTFS_PROGRAM
        if (::access ("/dev/fuse", R_OK | W_OK) != 0)
        {
            reason = "/dev/fuse is not available";
            return;
        }

        juce::StringArray args { SKYLOOP_FAULTFS_PROGRAM, backingFolder.getFullPathName(), mountPoint.getFullPathName() };
        args.addArray (faults);
        std::vector<char*> argv;

        for (auto& a : args)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));

        argv.push_back (nullptr);

        if (::posix_spawn (&child, SKYLOOP_FAULTFS_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0)
        {
            reason = "the test file system could not be started";
            return;
        }

        for (int i = 0; i < 200 && ! mounted; ++i)
        {
            int status = 0;

            if (::waitpid (child, &status, WNOHANG) == child)
            {
                child = 0;
                reason = "the test file system could not be mounted (exit status " + juce::String (WEXITSTATUS (status)) + ")";
                return;
            }

            mounted = deviceOf (mountPoint) != deviceOf (mountPoint.getParentDirectory());

            if (! mounted)
                ::usleep (50000);
        }

        if (! mounted)
            reason = "the test file system did not appear within ten seconds";
#else
        juce::ignoreUnused (faults);
        reason = "the test file system was not built (libfuse3 missing)";
#endif
    }

    ~ScopedFaultFs()
    {
        if (mounted)
            ::umount2 (mountPoint.getFullPathName().toRawUTF8(), MNT_DETACH);

        if (child > 0)
        {
            int status = 0;

            for (int i = 0; i < 100 && ::waitpid (child, &status, WNOHANG) == 0; ++i)
            {
                if (i == 0 && ! mounted)
                    ::kill (child, SIGTERM);

                ::usleep (50000);
            }

            if (::waitpid (child, &status, WNOHANG) == 0)
            {
                ::kill (child, SIGKILL);
                ::waitpid (child, &status, 0);
            }
        }
    }

    bool isMounted() const { return mounted; }
    const juce::String& whyNot() const { return reason; }
    /** Where the tests work: the FUSE mount. */
    const juce::File& get() const { return mountPoint; }
    /** The same files, seen directly (no faults). */
    const juce::File& backing() const { return backingFolder; }
    /** How many attribute look-ups and folder reads the disk has been asked for so far. */
    juce::int64 getattrs() const { return mountPoint.getChildFile (".faultfs-getattrs").getSize(); }
    juce::int64 folderReads() const { return mountPoint.getChildFile (".faultfs-folder-reads").getSize(); }

private:
    static dev_t deviceOf (const juce::File& f)
    {
        struct stat info
        {};
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_dev : (dev_t) 0;
    }

    juce::File backingFolder, mountPoint;
    pid_t child = 0;
    bool mounted = false;
    juce::String reason;

    JUCE_DECLARE_NON_COPYABLE (ScopedFaultFs)
};
} // namespace skyloop::test

/** Skips only the calling test when the FUSE file system could not be mounted, and says so. */
#define SKIP_WITHOUT_FAULTFS(fs) SKIP_UNLESS_MOUNTED (fs, "the FUSE test file system is unavailable")
