#include "presets/VerifiedPublish.h"

#include "presets/NameClaim.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace
{
using Outcome = PresetFileStore::Outcome;

const char* raw (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

/** Creates a hidden temporary file beside target and opens it for writing; never reuses a name. The
    name is short and the same shape whatever the target is called: a preset name may use up the
    file system's whole name length, and the stale-temporary sweep can tell exactly what is ours. */
int createTemporary (const juce::File& target, juce::File& temporary)
{
    const auto folder = target.getParentDirectory();
    juce::Random random;
    auto id = (juce::uint32) random.nextInt() ^ (juce::uint32)::getpid();

    for (int n = 0; n < 1000; ++n, ++id)
    {
        temporary = folder.getChildFile (PresetFileStore::temporaryName (id));
        const auto fd = ::open (raw (temporary), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd >= 0 || errno != EEXIST)
            return fd;
    }

    return -1;
}

/** Reads up to size bytes, fewer only at the end of the file; -1 on an error. */
ssize_t readUpTo (int fd, char* bytes, size_t size)
{
    size_t got = 0;

    while (got < size)
    {
        const auto n = ::read (fd, bytes + got, size - got);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return -1;

        if (n == 0)
            break;

        got += (size_t) n;
    }

    return (ssize_t) got;
}

constexpr size_t chunkBytes = (size_t) 1 << 20;

/** How a file system says it has no no-replace rename. */
bool lacksNoReplaceRename (int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP; }

/** How a file system says it has no hard links (FAT and many FUSE file systems give EPERM). */
bool lacksHardLinks (int error) { return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP; }

/** On a file system that has neither the no-replace rename nor hard links, a file takes its name under
    a hidden claim (see NameClaim) when the name is free; a folder's name is taken with a mkdir, which
    fails on a taken name, and the folder is then renamed over this empty folder of our own (a failed
    rename removes it). */
Outcome claimAndRename (const juce::File& from, const juce::File& target, bool isFolder)
{
    if (isFolder)
    {
        if (::mkdir (raw (target), 0700) != 0)
            return errno == EEXIST ? Outcome::taken : Outcome::failed;

        if (::rename (raw (from), raw (target)) == 0)
            return Outcome::done;

        ::rmdir (raw (target));
        return Outcome::failed;
    }

    const NameClaim claim (target);

    if (! claim.isHeld())
        return Outcome::failed;

    struct stat info
    {};

    if (::lstat (raw (target), &info) == 0 || errno != ENOENT)
        return Outcome::taken;

    return ::rename (raw (from), raw (target)) == 0 ? Outcome::done : Outcome::failed;
}
} // namespace

VerifiedPublish::OpenFile::~OpenFile()
{
    if (fd >= 0)
        ::close (fd);
}

bool VerifiedPublish::OpenFile::close()
{
    const auto ok = ::close (fd) == 0;
    fd = -1;
    return ok;
}

int VerifiedPublish::openRegularForReading (const juce::File& file)
{
    const auto fd = ::open (raw (file), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return -1;

    struct stat info
    {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

VerifiedPublish::ByteSource VerifiedPublish::sourceOf (const juce::MemoryBlock& data)
{
    auto position = std::make_shared<size_t> (0);
    return { [&data, position] (char* buffer, size_t size) {
                const auto n = juce::jmin (size, data.getSize() - *position);
                std::memcpy (buffer, static_cast<const char*> (data.getData()) + *position, n);
                *position += n;
                return (ssize_t) n;
            },
             [position] {
                 *position = 0;
                 return true;
             } };
}

VerifiedPublish::ByteSource VerifiedPublish::sourceOf (int fd)
{
    return { [fd] (char* buffer, size_t size) { return readUpTo (fd, buffer, size); },
             [fd] { return ::lseek (fd, 0, SEEK_SET) == 0; } };
}

juce::File VerifiedPublish::writeVerifiedTemporary (const juce::File& target, const ByteSource& source)
{
    juce::File temporary;
    OpenFile out (createTemporary (target, temporary));

    if (out.fd < 0)
        return {};

    juce::HeapBlock<char> buffer (chunkBytes), check (chunkBytes);
    auto ok = true;

    for (;;)
    {
        const auto n = source.next (buffer, chunkBytes);
        ok = n >= 0 && PresetFileStore::writeAll (out.fd, buffer, (size_t) n);

        if (! ok || n == 0)
            break;
    }

    // A full disk may only show at the flush or the close (delayed allocation): every step counts.
    ok = ::fsync (out.fd) == 0 && ok;
    ok = out.close() && ok;

    // The read-back goes through the file system again: what it gives is what a later load gets.
    if (ok)
    {
        OpenFile in (openRegularForReading (temporary));
        ok = in.fd >= 0 && source.rewind();

        while (ok)
        {
            const auto expected = source.next (buffer, chunkBytes);
            const auto got = in.fd >= 0 ? readUpTo (in.fd, check, chunkBytes) : -1;
            ok = expected >= 0 && got == expected && std::memcmp (buffer, check, (size_t) got) == 0;

            if (expected == 0)
                break;
        }
    }

    if (! ok)
    {
        ::unlink (raw (temporary));
        return {};
    }

    return temporary;
}

VerifiedPublish::Outcome VerifiedPublish::renameNoReplace (const juce::File& from, const juce::File& target, bool isFolder, bool* otherDisk)
{
    if (otherDisk != nullptr)
        *otherDisk = false;

    if (::renameat2 (AT_FDCWD, raw (from), AT_FDCWD, raw (target), RENAME_NOREPLACE) == 0)
        return Outcome::done;

    if (errno == EEXIST || (isFolder && errno == ENOTEMPTY))
        return Outcome::taken;

    if (errno == EXDEV && otherDisk != nullptr)
        *otherDisk = true;

    if (! lacksNoReplaceRename (errno))
        return Outcome::failed;

    if (! isFolder)
    {
        if (::link (raw (from), raw (target)) == 0)
        {
            if (::unlink (raw (from)) == 0)
                return Outcome::done;

            ::unlink (raw (target));
            return Outcome::failed;
        }

        if (errno == EEXIST)
            return Outcome::taken;

        if (errno == EXDEV && otherDisk != nullptr)
            *otherDisk = true;

        if (! lacksHardLinks (errno))
            return Outcome::failed;
    }

    return claimAndRename (from, target, isFolder);
}

VerifiedPublish::Outcome VerifiedPublish::publish (const juce::File& target, const ByteSource& source, PresetFileIdentity* written)
{
    const auto temporary = writeVerifiedTemporary (target, source);

    if (temporary == juce::File())
        return Outcome::failed;

    // Taken from our own temporary before it takes the name: read from the name afterwards, it could
    // already be another writer's file. A rename keeps the inode, size and modification time.
    if (written != nullptr)
        *written = PresetFileIdentity::of (temporary);

    const auto outcome = renameNoReplace (temporary, target, false);

    if (outcome != Outcome::done)
        ::unlink (raw (temporary));

    return outcome;
}
