#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

/** A file under a name of any bytes, which JUCE cannot name (its names are UTF-8): created and read
    through the system calls, for the checks of names that are not UTF-8. */
namespace RawFile
{
/** Creates the file (never over an existing one) with these bytes; false when any step failed. */
inline bool write (const std::string& path, const void* data, size_t size)
{
    const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    const auto ok = ::write (fd, data, size) == (ssize_t) size;
    return ::close (fd) == 0 && ok;
}

/** The file's bytes; empty when it is gone. */
inline std::string read (const std::string& path)
{
    std::string content;
    const auto fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return content;

    char buffer[4096];

    for (ssize_t n; (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
        content.append (buffer, (size_t) n);

    ::close (fd);
    return content;
}
} // namespace RawFile
