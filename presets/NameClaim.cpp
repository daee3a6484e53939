#include "presets/NameClaim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

NameClaim::NameClaim (const juce::File& target)
    : claim (target.getParentDirectory().getChildFile (nameFor (target.getFileName())))
{
    const auto path = claim.getFullPathName().toRawUTF8();

    // Another writer holds a claim for a rename's time: wait a moment for it, and clear one that
    // outlived any writer.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        const auto fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (fd >= 0)
        {
            ::close (fd);
            held = true;
            return;
        }

        if (errno != EEXIST)
            return;

        if (isStale (claim))
            ::unlink (path);
        else
            juce::Thread::sleep (10);
    }
}

NameClaim::~NameClaim()
{
    if (held)
        ::unlink (claim.getFullPathName().toRawUTF8());
}

juce::String NameClaim::nameFor (const juce::String& targetName)
{
    // FNV-1a over the name in lower case: on a disk that ignores case, "Warm" and "warm" are one name
    // and must meet at one claim (on one that does not, they merely take turns).
    juce::uint64 hash = 0xcbf29ce484222325ull;

    const auto lower = targetName.toLowerCase(); // kept alive while its bytes are read

    for (auto p = lower.toRawUTF8(); *p != 0; ++p)
        hash = (hash ^ (juce::uint8) *p) * 0x100000001b3ull;

    return prefix + juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', idDigits) + suffix;
}

bool NameClaim::isOwnName (const juce::String& fileName)
{
    const auto start = juce::String (prefix);
    const auto end = juce::String (suffix);

    if (fileName.length() != start.length() + idDigits + end.length() || ! fileName.startsWith (start)
        || ! fileName.endsWith (end))
        return false;

    return fileName.substring (start.length(), start.length() + idDigits).containsOnly ("0123456789abcdef");
}

bool NameClaim::isStale (const juce::File& claimFile)
{
    struct stat info
    {};

    if (::lstat (claimFile.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    const auto modifiedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
    return juce::Time::currentTimeMillis() - modifiedMs > lifetimeMs;
}
