#include "presets/PresetFileStore.h"

#include "processor/Globals.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace
{
using Outcome = PresetFileStore::Outcome;

const char* raw (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

/** A child by plain concatenation: names from a directory listing hold no separators or "..", and
    getChildFile's parsing would cost more than the listing itself for thousands of entries. */
juce::File childOf (const juce::String& folderPath, const char* name)
{
    return juce::File (folderPath + "/" + juce::String::fromUTF8 (name));
}

enum class EntryKind
{
    regularFile,
    folder,
    link,
    other
};

EntryKind kindOf (const struct dirent& entry, const char* path)
{
    switch (entry.d_type)
    {
        case DT_REG: return EntryKind::regularFile;
        case DT_DIR: return EntryKind::folder;
        case DT_LNK: return EntryKind::link;
        case DT_UNKNOWN: break;
        default: return EntryKind::other;
    }

    struct stat info
    {};

    if (::lstat (path, &info) != 0)
        return EntryKind::other;

    if (S_ISLNK (info.st_mode))
        return EntryKind::link;

    return S_ISREG (info.st_mode) ? EntryKind::regularFile : S_ISDIR (info.st_mode) ? EntryKind::folder
                                                                                    : EntryKind::other;
}

/** Calls fn with each entry's name, path and kind (links unresolved), "." and ".." left out. */
void forEachEntry (const juce::File& folder, const std::function<bool (const char*, const juce::File&, EntryKind)>& fn)
{
    DIR* dir = ::opendir (raw (folder));

    if (dir == nullptr)
        return;

    const auto folderPath = folder.getFullPathName();

    while (const auto* entry = ::readdir (dir))
    {
        const char* name = entry->d_name;

        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        const auto file = childOf (folderPath, name);

        if (! fn (name, file, kindOf (*entry, raw (file))))
            break;
    }

    ::closedir (dir);
}

bool followsToFolder (const juce::File& link)
{
    struct stat info
    {};
    return ::stat (raw (link), &info) == 0 && S_ISDIR (info.st_mode);
}

/** The canonical paths of a folder and of every folder on its written path: a link that leads to
    any of them, listed below the folder, would repeat the folder inside itself. */
juce::StringArray pathChain (const juce::File& folder)
{
    juce::StringArray chain;

    for (auto f = folder;;)
    {
        chain.addIfNotAlreadyThere (PresetFileStore::canonical (f).getFullPathName());
        const auto parent = f.getParentDirectory();

        if (parent == f)
            break;

        f = parent;
    }

    return chain;
}

/** Creates a hidden temporary file beside target and opens it for writing; never reuses a name. */
int createTemporary (const juce::File& target, juce::File& temporary)
{
    const auto folder = target.getParentDirectory();

    for (int n = 0; n < 1000; ++n)
    {
        temporary = folder.getChildFile ("." + target.getFileName() + (n == 0 ? juce::String() : " " + juce::String (n)) + ".tmp");
        const auto fd = ::open (raw (temporary), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd >= 0 || errno != EEXIST)
            return fd;
    }

    return -1;
}

bool writeAll (int fd, const juce::MemoryBlock& data)
{
    auto* bytes = static_cast<const char*> (data.getData());
    size_t left = data.getSize();

    while (left > 0)
    {
        const auto written = ::write (fd, bytes, left);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        left -= (size_t) written;
    }

    return true;
}

/** Writes, flushes to the disk and reads back a hidden temporary file beside target; returns it when
    it holds exactly the data, else removes it and returns the empty File. */
juce::File writeVerifiedTemporary (const juce::File& target, const juce::MemoryBlock& data)
{
    juce::File temporary;
    const auto fd = createTemporary (target, temporary);

    if (fd < 0)
        return {};

    // A full disk may only show at the flush or the close (delayed allocation): every step counts.
    auto ok = writeAll (fd, data);
    ok = ::fsync (fd) == 0 && ok;
    ok = ::close (fd) == 0 && ok;

    juce::MemoryBlock check;
    ok = ok && PresetFileStore::read (temporary, check, (juce::int64) data.getSize()) == PresetFileStore::ReadOutcome::done
         && check == data;

    if (! ok)
    {
        ::unlink (raw (temporary));
        return {};
    }

    return temporary;
}

/** Gives a file its final name without ever replacing what is there. */
Outcome publish (const juce::File& temporary, const juce::File& target)
{
    if (::renameat2 (AT_FDCWD, raw (temporary), AT_FDCWD, raw (target), RENAME_NOREPLACE) == 0)
        return Outcome::done;

    if (errno == EEXIST)
        return Outcome::taken;

    // File systems without the no-replace rename: a hard link fails on a taken name too.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
    {
        if (::link (raw (temporary), raw (target)) == 0)
        {
            ::unlink (raw (temporary));
            return Outcome::done;
        }

        if (errno == EEXIST)
            return Outcome::taken;
    }

    return Outcome::failed;
}

bool isTaken (const juce::File& target)
{
    struct stat info
    {};
    return ::lstat (raw (target), &info) == 0 || errno != ENOENT;
}

/** The canonical paths of every folder a copy of source reads (links into the chain left out). */
void collectReadFolders (const juce::File& source, juce::StringArray& folders)
{
    folders.add (PresetFileStore::canonical (source).getFullPathName());
    const auto chain = pathChain (source);

    forEachEntry (source, [&] (const char*, const juce::File& f, EntryKind kind) {
        if (kind == EntryKind::folder
            || (kind == EntryKind::link && followsToFolder (f) && ! chain.contains (PresetFileStore::canonical (f).getFullPathName())))
        {
            if (! folders.contains (PresetFileStore::canonical (f).getFullPathName()))
                collectReadFolders (f, folders);
        }

        return true;
    });
}

bool liesInAny (const juce::File& folder, const juce::StringArray& folders)
{
    const auto path = PresetFileStore::canonical (folder).getFullPathName();

    for (const auto& f : folders)
        if (path == f || path.startsWith (f == "/" ? f : f + "/"))
            return true;

    return false;
}

bool copyTree (const juce::File& source, const juce::File& target)
{
    const auto chain = pathChain (source);
    auto ok = true;

    forEachEntry (source, [&] (const char* name, const juce::File& f, EntryKind kind) {
        const auto destination = childOf (target.getFullPathName(), name);
        const auto isFolder = kind == EntryKind::folder || (kind == EntryKind::link && followsToFolder (f));

        if (isFolder)
        {
            if (kind == EntryKind::link && chain.contains (PresetFileStore::canonical (f).getFullPathName()))
                return true;

            ok = ::mkdir (raw (destination), 0755) == 0 && copyTree (f, destination);
        }
        else if (PresetFileStore::isRegularFile (f) && ! PresetFileStore::isOwnTemporaryName (f.getFileName()))
        {
            ok = PresetFileStore::copyFile (f, destination) == Outcome::done;
        }

        return ok;
    });

    return ok;
}

/** Deletes a folder and what it holds, links themselves but never what they lead to; false when
    anything stayed. */
bool removeTree (const juce::File& folder)
{
    auto ok = true;

    forEachEntry (folder, [&] (const char*, const juce::File& f, EntryKind kind) {
        ok = (kind == EntryKind::folder ? removeTree (f) : ::unlink (raw (f)) == 0) && ok;
        return true;
    });

    return ::rmdir (raw (folder)) == 0 && ok;
}
} // namespace

PresetFileStore::PresetFileStore (juce::File presetsRoot) : root (std::move (presetsRoot)) {}

//==============================================================================
juce::File PresetFileStore::canonical (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};

    juce::String tail;

    for (auto f = file;;)
    {
        if (auto* resolved = ::realpath (raw (f), nullptr))
        {
            const juce::File real (juce::String::fromUTF8 (resolved));
            std::free (resolved);
            return tail.isEmpty() ? real : real.getChildFile (tail);
        }

        const auto parent = f.getParentDirectory();

        if (parent == f)
            return file;

        tail = tail.isEmpty() ? f.getFileName() : f.getFileName() + "/" + tail;
        f = parent;
    }
}

bool PresetFileStore::isSameOrInside (const juce::File& inner, const juce::File& outer)
{
    if (inner.getFullPathName().isEmpty() || outer.getFullPathName().isEmpty())
        return false;

    const auto in = canonical (inner).getFullPathName();
    const auto out = canonical (outer).getFullPathName();
    return in == out || in.startsWith (out == "/" ? out : out + "/");
}

bool PresetFileStore::isInside (const juce::File& file) const
{
    // A folder counts where it really is; a file where its folder really is, so that a preset which
    // is a link to a file elsewhere stays usable (writing or deleting it replaces or removes the link).
    if (file.getFullPathName().isEmpty() || file.isDirectory() || file == root)
        return isSameOrInside (file, root);

    return isSameOrInside (file.getParentDirectory(), root);
}

bool PresetFileStore::isProtectedDefault (const juce::File& file) const
{
    return file.getFileName() == "Default" + Globals::PresetExtention
           && canonical (file.getParentDirectory()) == canonical (root);
}

bool PresetFileStore::isReservedFolderName (const juce::String& name)
{
    return name.trim().equalsIgnoreCase ("FAV");
}

bool PresetFileStore::isRegularFile (const juce::File& file)
{
    struct stat info
    {};
    return file.getFullPathName().isNotEmpty() && ::stat (raw (file), &info) == 0 && S_ISREG (info.st_mode);
}

bool PresetFileStore::isOwnTemporaryName (const juce::String& fileName)
{
    return fileName.startsWithChar ('.') && fileName.endsWith (".tmp") && fileName.contains (Globals::PresetExtention);
}

//==============================================================================
juce::Array<juce::File> PresetFileStore::presetFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;

    if (folder.getFullPathName().isEmpty())
        return files;

    forEachEntry (folder, [&] (const char* name, const juce::File& f, EntryKind kind) {
        if (name[0] != '.' && f.getFileName().endsWithIgnoreCase (Globals::PresetExtention)
            && (kind == EntryKind::regularFile || (kind == EntryKind::link && isRegularFile (f))))
            files.add (f);

        return true;
    });

    return files;
}

juce::Array<juce::File> PresetFileStore::subFolders (const juce::File& folder, bool stopAtFirst)
{
    juce::Array<juce::File> folders;

    if (folder.getFullPathName().isEmpty())
        return folders;

    juce::StringArray chain;

    forEachEntry (folder, [&] (const char* name, const juce::File& f, EntryKind kind) {
        if (name[0] == '.')
            return true;

        if (kind == EntryKind::link)
        {
            if (! followsToFolder (f))
                return true;

            if (chain.isEmpty())
                chain = pathChain (folder);

            if (chain.contains (canonical (f).getFullPathName()))
                return true;
        }
        else if (kind != EntryKind::folder)
        {
            return true;
        }

        folders.add (f);
        return ! stopAtFirst;
    });

    return folders;
}

//==============================================================================
PresetFileStore::ReadOutcome PresetFileStore::read (const juce::File& file, juce::MemoryBlock& destination,
                                                    juce::int64 maxBytes)
{
    destination.reset();

    if (file.getFullPathName().isEmpty())
        return ReadOutcome::unreadable;

    // Opened without waiting, so a FIFO can't block; then only a regular file is read.
    const auto fd = ::open (raw (file), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return ReadOutcome::unreadable;

    struct stat info
    {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return ReadOutcome::unreadable;
    }

    // The reported size is not trusted: at most one byte past the limit is ever taken.
    auto outcome = ReadOutcome::done;

    {
        juce::MemoryOutputStream out (destination, false);
        char buffer[65536];
        juce::int64 total = 0;

        for (;;)
        {
            const auto wanted = (size_t) juce::jmin ((juce::int64) sizeof (buffer), maxBytes + 1 - total);
            const auto got = ::read (fd, buffer, wanted);

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
            {
                outcome = ReadOutcome::unreadable;
                break;
            }

            if (got == 0)
                break;

            out.write (buffer, (size_t) got);
            total += got;

            if (total > maxBytes)
            {
                outcome = ReadOutcome::tooLarge;
                break;
            }
        }
    }

    ::close (fd);

    if (outcome != ReadOutcome::done)
        destination.reset();

    return outcome;
}

PresetFileStore::Outcome PresetFileStore::writeNew (const juce::File& target, const juce::MemoryBlock& data)
{
    if (isTaken (target))
        return Outcome::taken;

    const auto temporary = writeVerifiedTemporary (target, data);

    if (temporary == juce::File())
        return Outcome::failed;

    const auto outcome = publish (temporary, target);

    if (outcome != Outcome::done)
        ::unlink (raw (temporary));

    return outcome;
}

//==============================================================================
PresetFileStore::Outcome PresetFileStore::copyFile (const juce::File& source, const juce::File& target)
{
    if (! isRegularFile (source))
        return Outcome::missing;

    if (isTaken (target))
        return Outcome::taken;

    juce::MemoryBlock data;

    if (read (source, data, maxCopiedFileBytes) != ReadOutcome::done)
        return Outcome::failed;

    return writeNew (target, data);
}

PresetFileStore::Outcome PresetFileStore::moveFile (const juce::File& source, const juce::File& target)
{
    if (! isRegularFile (source))
        return Outcome::missing;

    if (::renameat2 (AT_FDCWD, raw (source), AT_FDCWD, raw (target), RENAME_NOREPLACE) == 0)
        return Outcome::done;

    auto error = errno;

    if (error == EEXIST)
        return Outcome::taken;

    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
    {
        if (::link (raw (source), raw (target)) == 0)
        {
            if (::unlink (raw (source)) == 0)
                return Outcome::done;

            ::unlink (raw (target));
            return Outcome::failed;
        }

        error = errno;

        if (error == EEXIST)
            return Outcome::taken;
    }

    if (error != EXDEV)
        return Outcome::failed;

    // Another file system: the source goes only once its copy has been read back equal.
    const auto copied = copyFile (source, target);

    if (copied != Outcome::done)
        return copied;

    if (::unlink (raw (source)) != 0)
    {
        ::unlink (raw (target));
        return Outcome::failed;
    }

    return Outcome::done;
}

namespace
{
/** What a folder copy and a folder move check before either touches the disk. */
PresetFileStore::Outcome checkFolderTarget (const juce::File& source, const juce::File& target)
{
    if (source.getFullPathName().isEmpty() || ! source.isDirectory())
        return PresetFileStore::Outcome::missing;

    if (PresetFileStore::isReservedFolderName (target.getFileName()))
        return PresetFileStore::Outcome::reservedName;

    if (isTaken (target))
        return PresetFileStore::Outcome::taken;

    return PresetFileStore::Outcome::done;
}
} // namespace

PresetFileStore::Outcome PresetFileStore::copyFolder (const juce::File& source, const juce::File& target)
{
    if (const auto checked = checkFolderTarget (source, target); checked != Outcome::done)
        return checked;

    juce::StringArray readFolders;
    collectReadFolders (source, readFolders);

    if (liesInAny (target.getParentDirectory(), readFolders))
        return Outcome::intoItself;

    if (::mkdir (raw (target), 0755) != 0)
        return errno == EEXIST ? Outcome::taken : Outcome::failed;

    if (! copyTree (source, target))
    {
        removeTree (target);
        return Outcome::failed;
    }

    return Outcome::done;
}

PresetFileStore::Outcome PresetFileStore::moveFolder (const juce::File& source, const juce::File& target)
{
    if (const auto checked = checkFolderTarget (source, target); checked != Outcome::done)
        return checked;

    if (isSameOrInside (target.getParentDirectory(), source))
        return Outcome::intoItself;

    if (::renameat2 (AT_FDCWD, raw (source), AT_FDCWD, raw (target), RENAME_NOREPLACE) == 0)
        return Outcome::done;

    const auto error = errno;

    if (error == EEXIST || error == ENOTEMPTY)
        return Outcome::taken;

    if (error != EXDEV)
        return Outcome::failed;

    const auto copied = copyFolder (source, target);

    if (copied != Outcome::done)
        return copied;

    // Every file is in the verified copy now; a source that can't be removed whole is reported, and
    // the copy stays so that nothing is lost. A link goes itself, never what it leads to.
    if (source.isSymbolicLink())
        return ::unlink (raw (source)) == 0 ? Outcome::done : Outcome::failed;

    return removeTree (source) ? Outcome::done : Outcome::failed;
}

PresetFileStore::Outcome PresetFileStore::moveItem (const juce::File& source, const juce::File& target)
{
    return source.isDirectory() ? moveFolder (source, target) : moveFile (source, target);
}

PresetFileStore::Outcome PresetFileStore::copyItem (const juce::File& source, const juce::File& target)
{
    return source.isDirectory() ? copyFolder (source, target) : copyFile (source, target);
}

PresetFileStore::Outcome PresetFileStore::createFolder (const juce::File& folder)
{
    if (isReservedFolderName (folder.getFileName()))
        return Outcome::reservedName;

    if (::mkdir (raw (folder), 0755) == 0)
        return Outcome::done;

    return errno == EEXIST ? Outcome::taken : Outcome::failed;
}

int PresetFileStore::removeStaleTemporariesIn (const juce::File& folder, juce::RelativeTime maxAge)
{
    int removed = 0;
    const auto before = juce::Time::getCurrentTime() - maxAge;

    forEachEntry (folder, [&] (const char*, const juce::File& f, EntryKind kind) {
        if (kind == EntryKind::regularFile && isOwnTemporaryName (f.getFileName())
            && f.getLastModificationTime() < before && f.deleteFile())
            ++removed;

        return true;
    });

    return removed;
}

int PresetFileStore::removeStaleTemporaries (const juce::File& folder, juce::RelativeTime maxAge)
{
    auto removed = removeStaleTemporariesIn (folder, maxAge);

    // Only folders that really lie below this one: a link to a folder elsewhere is not ours to clean.
    for (const auto& sub : subFolders (folder, false))
        if (isSameOrInside (sub, folder))
            removed += removeStaleTemporaries (sub, maxAge);

    return removed;
}
