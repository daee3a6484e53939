#pragma once

#include <juce_core/juce_core.h>

#include "SkipUnlessMounted.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace skyloop::test
{
/** A small real tmpfs mounted on a folder for the life of the object: another file system than the
    temporary folder (moves across it can't be renames) that can be filled to the last byte. Mounting
    needs root (CI runs as root); where it is refused, isMounted() is false and the reason says why. */
class ScopedTmpfs
{
public:
    ScopedTmpfs (const juce::File& mountPoint, int sizeKiB) : folder (mountPoint)
    {
        folder.createDirectory();
        const auto options = "size=" + juce::String (sizeKiB) + "k";
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) == 0;

        if (! mounted)
            reason = std::strerror (errno);
    }

    ~ScopedTmpfs()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool isMounted() const { return mounted; }
    const juce::String& whyNot() const { return reason; }
    const juce::File& get() const { return folder; }

    /** Fills the file system with a hidden file until not one more byte fits. */
    void fill() const
    {
        const auto filler = folder.getChildFile (".filler");
        const auto fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE (fd, 0);
        char block[4096] {};

        for (size_t size = sizeof (block); size > 0;)
            if (::write (fd, block, size) <= 0)
                size /= 2;

        ::fsync (fd);
        ::close (fd);
    }

private:
    juce::File folder;
    bool mounted = false;
    juce::String reason;

    JUCE_DECLARE_NON_COPYABLE (ScopedTmpfs)
};
} // namespace skyloop::test

/** Skips only the calling test when the tmpfs could not be mounted (not root?), and says so. */
#define SKIP_WITHOUT_TMPFS(fs) SKIP_UNLESS_MOUNTED (fs, "mounting a tmpfs was refused")
