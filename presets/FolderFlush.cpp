/*
 * Opens the folder read-only, fsyncs it and closes it, and counts the flush good only when the
 * close also succeeds.
 */
#include "presets/FolderFlush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool FolderFlush::flush (const juce::File& folder)
{
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return false;

    auto flushed = ::fsync (fd) == 0 || errno == EINVAL;
    flushed = ::close (fd) == 0 && flushed;
    return flushed;
}
