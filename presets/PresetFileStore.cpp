#include "presets/PresetFileStore.h"

#include "presets/FolderEntries.h"
#include "presets/FolderFlush.h"
#include "presets/NameClaim.h"
#include "presets/VerifiedPublish.h"
#include "processor/Globals.h"
#include "processor/Utf8Text.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Outcome = PresetFileStore::Outcome;
using EntryKind = FolderEntries::Kind;

const char* raw (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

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

/** Whether a listed name ends in the preset extension, ignoring case, as String::endsWithIgnoreCase
    decides: on the name's bytes where its end is plain ASCII (no String made for each of thousands of
    entries), through a String where it is not. */
bool hasPresetExtension (const char* name)
{
    const auto& extension = Globals::PresetExtention;
    const auto extensionBytes = extension.getNumBytesAsUTF8();
    const auto nameBytes = std::strlen (name);

    if (nameBytes < extensionBytes)
        return false;

    const auto* tail = name + (nameBytes - extensionBytes);
    const auto* wanted = extension.toRawUTF8();

    for (size_t i = 0; i < extensionBytes; ++i)
        if ((unsigned char) tail[i] >= 0x80)
            return juce::String::fromUTF8 (name).endsWithIgnoreCase (extension);

    for (size_t i = 0; i < extensionBytes; ++i)
        if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) tail[i]) != juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) wanted[i]))
            return false;

    return true;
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

    FolderEntries::forEach (source, [&] (const char*, const juce::File& f, EntryKind kind) {
        if (kind == EntryKind::folder
            || (kind == EntryKind::link && FolderEntries::followsToFolder (f) && ! chain.contains (PresetFileStore::canonical (f).getFullPathName())))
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

/** What a folder move has copied and verified: only these entries of the source may go. */
struct CopiedEntry
{
    juce::File source;
    bool isFolder;
    struct stat seen; ///< the entry as the copy found it (lstat): a later change keeps it
};

bool isUnchanged (const CopiedEntry& entry)
{
    struct stat now
    {};
    return ::lstat (raw (entry.source), &now) == 0 && now.st_dev == entry.seen.st_dev && now.st_ino == entry.seen.st_ino
           && now.st_size == entry.seen.st_size && now.st_mtim.tv_sec == entry.seen.st_mtim.tv_sec
           && now.st_mtim.tv_nsec == entry.seen.st_mtim.tv_nsec;
}

Outcome copyFileVerified (const juce::File& source, const juce::File& target);

/** Copies what a folder holds into target. copied (when given) records each entry once its copy has
    been verified, children before their folder; a folder reached through a link is recorded as the
    link, never with what it holds (that lies elsewhere and stays). */
bool copyTree (const juce::File& source, const juce::File& target, std::vector<CopiedEntry>* copied)
{
    const auto chain = pathChain (source);
    auto ok = true;

    FolderEntries::forEach (source, [&] (const char* name, const juce::File& f, EntryKind kind) {
        const auto destination = FolderEntries::childOf (target.getFullPathName(), name);
        const auto isFolder = kind == EntryKind::folder || (kind == EntryKind::link && FolderEntries::followsToFolder (f));
        struct stat seen
        {};

        if (::lstat (raw (f), &seen) != 0)
            return true; // gone meanwhile: nothing to copy, nothing to remove

        if (isFolder)
        {
            if (kind == EntryKind::link && chain.contains (PresetFileStore::canonical (f).getFullPathName()))
                return true;

            ok = ::mkdir (raw (destination), 0755) == 0
                 && copyTree (f, destination, kind == EntryKind::link ? nullptr : copied);

            if (ok && copied != nullptr)
                copied->push_back ({ f, kind == EntryKind::folder, seen });
        }
        else if (PresetFileStore::isRegularFile (f) && ! PresetFileStore::isOwnTemporaryName (f.getFileName()))
        {
            ok = copyFileVerified (f, destination) == Outcome::done;

            if (ok && copied != nullptr)
                copied->push_back ({ f, false, seen });
        }

        return ok;
    });

    // The names copied into the folder are flushed too, not only their bytes: a move removes its
    // source next, and a power cut must not leave the item on neither disk.
    return ok && FolderFlush::flush (target);
}

/** Deletes a folder this store has just made and what it holds, links themselves but never what they
    lead to; false when anything stayed. */
bool removeTree (const juce::File& folder)
{
    auto ok = true;

    FolderEntries::forEach (folder, [&] (const char*, const juce::File& f, EntryKind kind) {
        ok = (kind == EntryKind::folder ? removeTree (f) : ::unlink (raw (f)) == 0) && ok;
        return true;
    });

    return ::rmdir (raw (folder)) == 0 && ok;
}

/** The paths (relative to top) of everything below folder, links not followed. */
void collectRemaining (const juce::File& folder, const juce::File& top, juce::StringArray& remaining)
{
    FolderEntries::forEach (folder, [&] (const char*, const juce::File& f, EntryKind kind) {
        remaining.add (f.getRelativePathFrom (top));

        if (kind == EntryKind::folder)
            collectRemaining (f, top, remaining);

        return true;
    });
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
            const auto representable = Utf8Text::isWellFormed (resolved);
            const juce::File real (representable ? juce::String::fromUTF8 (resolved) : juce::String());
            std::free (resolved);

            if (! representable)
                return {};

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

juce::String PresetFileStore::temporaryName (juce::uint32 id)
{
    return temporaryPrefix + juce::String::toHexString ((juce::int64) id).paddedLeft ('0', temporaryIdDigits) + temporarySuffix;
}

bool PresetFileStore::isOwnTemporaryName (const juce::String& fileName)
{
    const auto prefix = juce::String (temporaryPrefix);
    const auto suffix = juce::String (temporarySuffix);

    if (fileName.length() != prefix.length() + temporaryIdDigits + suffix.length() || ! fileName.startsWith (prefix)
        || ! fileName.endsWith (suffix))
        return false;

    return fileName.substring (prefix.length(), prefix.length() + temporaryIdDigits).containsOnly ("0123456789abcdef");
}

//==============================================================================
juce::Array<juce::File> PresetFileStore::presetFiles (const juce::File& folder, juce::Array<juce::File>* leftovers, bool* folderRead)
{
    juce::Array<juce::File> files;

    if (folderRead != nullptr)
        *folderRead = false;

    if (folder.getFullPathName().isEmpty())
        return files;

    // The kind comes with the folder read: only a link costs a look at its target.
    const auto read = FolderEntries::forEach (folder, [&] (const char* name, const juce::File& f, EntryKind kind) {
        if (name[0] == '.')
        {
            if (leftovers != nullptr && kind == EntryKind::regularFile
                && (isOwnTemporaryName (f.getFileName()) || NameClaim::isOwnName (f.getFileName())))
                leftovers->add (f);
        }
        else if (hasPresetExtension (name) && (kind == EntryKind::regularFile || (kind == EntryKind::link && isRegularFile (f))))
        {
            files.add (f);
        }

        return true;
    });

    if (folderRead != nullptr)
        *folderRead = read;

    return files;
}

int PresetFileStore::removeStaleLeftovers (const juce::Array<juce::File>& leftovers, juce::RelativeTime temporaryMaxAge)
{
    int removed = 0;
    const auto before = juce::Time::getCurrentTime() - temporaryMaxAge;

    for (const auto& f : leftovers)
    {
        const auto name = f.getFileName();
        const auto stale = NameClaim::isOwnName (name) ? NameClaim::isStale (f)
                                                       : isOwnTemporaryName (name) && f.getLastModificationTime() < before;

        if (stale && ::unlink (raw (f)) == 0)
            ++removed;
    }

    return removed;
}

juce::Array<juce::File> PresetFileStore::subFolders (const juce::File& folder, bool stopAtFirst)
{
    juce::Array<juce::File> folders;

    if (folder.getFullPathName().isEmpty())
        return folders;

    juce::StringArray chain;

    FolderEntries::forEach (folder, [&] (const char* name, const juce::File& f, EntryKind kind) {
        if (name[0] == '.')
            return true;

        if (kind == EntryKind::link)
        {
            if (! FolderEntries::followsToFolder (f))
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

bool PresetFileStore::writeAll (int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

PresetFileStore::Outcome PresetFileStore::writeNew (const juce::File& target, const juce::MemoryBlock& data,
                                                    PresetFileIdentity* written)
{
    if (! nameFits (target))
        return Outcome::nameTooLong;

    if (isTaken (target))
        return Outcome::taken;

    return VerifiedPublish::publish (target, VerifiedPublish::sourceOf (data), written);
}

bool PresetFileStore::replaceWith (const juce::File& target, const juce::MemoryBlock& data, PresetFileIdentity* written)
{
    if (! nameFits (target))
        return false;

    const auto temporary = VerifiedPublish::writeVerifiedTemporary (target, VerifiedPublish::sourceOf (data));

    if (temporary == juce::File())
        return false;

    if (written != nullptr)
        *written = PresetFileIdentity::of (temporary);

    // rename() replaces the target in one step; nothing is ever deleted before its successor is whole.
    if (::rename (raw (temporary), raw (target)) != 0)
    {
        ::unlink (raw (temporary));
        return false;
    }

    return true;
}

//==============================================================================
namespace
{
/** A verified copy that streams the file through a buffer, never holding it whole. */
Outcome copyFileVerified (const juce::File& source, const juce::File& target)
{
    VerifiedPublish::OpenFile in (VerifiedPublish::openRegularForReading (source));

    if (in.fd < 0)
        return Outcome::failed;

    return VerifiedPublish::publish (target, VerifiedPublish::sourceOf (in.fd));
}
} // namespace

PresetFileStore::Outcome PresetFileStore::copyFile (const juce::File& source, const juce::File& target)
{
    if (! isRegularFile (source))
        return Outcome::missing;

    if (! nameFits (target))
        return Outcome::nameTooLong;

    if (isTaken (target))
        return Outcome::taken;

    return copyFileVerified (source, target);
}

PresetFileStore::Outcome PresetFileStore::moveFile (const juce::File& source, const juce::File& target,
                                                    const BeforeSourceGoes& beforeSourceGoes)
{
    if (! isRegularFile (source))
        return Outcome::missing;

    if (! nameFits (target))
        return Outcome::nameTooLong;

    auto otherDisk = false;
    const auto renamed = VerifiedPublish::renameNoReplace (source, target, false, &otherDisk);

    if (! otherDisk)
        return renamed;

    // Another file system: the source goes only once its copy has been read back equal.
    const auto copied = copyFile (source, target);

    if (copied != Outcome::done)
        return copied;

    // The copy's name must outlive a power cut before the source goes.
    if (! FolderFlush::flush (target.getParentDirectory()))
    {
        ::unlink (raw (target));
        return Outcome::failed;
    }

    if (beforeSourceGoes && ! beforeSourceGoes())
        return Outcome::failed;

    // The verified copy is whole at the target: a source that can't be removed stays beside it.
    return ::unlink (raw (source)) == 0 ? Outcome::done : Outcome::sourceStayed;
}

namespace
{
/** What a folder copy and a folder move check before either touches the disk. */
PresetFileStore::Outcome checkFolderTarget (const juce::File& source, const juce::File& target, bool moving)
{
    if (source.getFullPathName().isEmpty() || ! source.isDirectory())
        return PresetFileStore::Outcome::missing;

    // The reserved name is refused wherever a folder gets a name (a new name, a new copy); a folder
    // that already bears it (made elsewhere) keeps it when it moves, also into the trash.
    if (PresetFileStore::isReservedFolderName (target.getFileName()) && ! (moving && target.getFileName() == source.getFileName()))
        return PresetFileStore::Outcome::reservedName;

    if (! PresetFileStore::nameFits (target))
        return PresetFileStore::Outcome::nameTooLong;

    if (isTaken (target))
        return PresetFileStore::Outcome::taken;

    return PresetFileStore::Outcome::done;
}

/** Copies a folder (checked by the caller) to target, recording what a move may then remove. */
Outcome copyFolderRecorded (const juce::File& source, const juce::File& target, std::vector<CopiedEntry>* copied)
{
    juce::StringArray readFolders;
    collectReadFolders (source, readFolders);

    if (liesInAny (target.getParentDirectory(), readFolders))
        return Outcome::intoItself;

    if (::mkdir (raw (target), 0755) != 0)
        return errno == EEXIST ? Outcome::taken : Outcome::failed;

    if (! copyTree (source, target, copied) || ! FolderFlush::flush (target.getParentDirectory()))
    {
        removeTree (target);
        return Outcome::failed;
    }

    return Outcome::done;
}
} // namespace

PresetFileStore::Outcome PresetFileStore::copyFolder (const juce::File& source, const juce::File& target)
{
    if (const auto checked = checkFolderTarget (source, target, false); checked != Outcome::done)
        return checked;

    return copyFolderRecorded (source, target, nullptr);
}

PresetFileStore::Outcome PresetFileStore::moveFolder (const juce::File& source, const juce::File& target,
                                                      juce::StringArray* stayed, const BeforeSourceGoes& beforeSourceGoes)
{
    if (stayed != nullptr)
        stayed->clear();

    if (const auto checked = checkFolderTarget (source, target, true); checked != Outcome::done)
        return checked;

    if (isSameOrInside (target.getParentDirectory(), source))
        return Outcome::intoItself;

    auto otherDisk = false;
    const auto renamed = VerifiedPublish::renameNoReplace (source, target, true, &otherDisk);

    if (! otherDisk)
        return renamed;

    // A link goes itself, never what it leads to.
    if (source.isSymbolicLink())
    {
        const auto copied = copyFolderRecorded (source, target, nullptr);

        if (copied != Outcome::done)
            return copied;

        if (beforeSourceGoes && ! beforeSourceGoes())
            return Outcome::failed;

        return ::unlink (raw (source)) == 0 ? Outcome::done : Outcome::sourceStayed;
    }

    std::vector<CopiedEntry> copied;

    if (const auto outcome = copyFolderRecorded (source, target, &copied); outcome != Outcome::done)
        return outcome;

    if (beforeSourceGoes && ! beforeSourceGoes())
        return Outcome::failed;

    // Only what was copied and verified goes, and only while it is as the copy found it: a file that
    // another instance or a sync client wrote meanwhile, or an entry the copy left out on purpose (a
    // FIFO, a dangling link), stays with its folder. Children come before their folder in the record.
    for (const auto& entry : copied)
    {
        if (entry.isFolder)
            ::rmdir (raw (entry.source));
        else if (isUnchanged (entry))
            ::unlink (raw (entry.source));
    }

    if (::rmdir (raw (source)) == 0)
        return Outcome::done;

    if (stayed != nullptr)
        collectRemaining (source, source, *stayed);

    return Outcome::sourceStayed;
}

PresetFileStore::Outcome PresetFileStore::moveItem (const juce::File& source, const juce::File& target, juce::StringArray* stayed,
                                                    const BeforeSourceGoes& beforeSourceGoes)
{
    return source.isDirectory() ? moveFolder (source, target, stayed, beforeSourceGoes) : moveFile (source, target, beforeSourceGoes);
}

PresetFileStore::Outcome PresetFileStore::copyItem (const juce::File& source, const juce::File& target)
{
    return source.isDirectory() ? copyFolder (source, target) : copyFile (source, target);
}

PresetFileStore::Outcome PresetFileStore::createFolder (const juce::File& folder)
{
    if (isReservedFolderName (folder.getFileName()))
        return Outcome::reservedName;

    if (! nameFits (folder))
        return Outcome::nameTooLong;

    if (::mkdir (raw (folder), 0755) == 0)
        return Outcome::done;

    return errno == EEXIST ? Outcome::taken : Outcome::failed;
}

int PresetFileStore::maxNameBytes (const juce::File& folder)
{
    // Asked of the folder's own file system; a missing folder answers with the common limit.
    const auto limit = ::pathconf (raw (folder), _PC_NAME_MAX);
    return limit > 0 ? (int) juce::jmin (limit, (long) 4096) : 255;
}

bool PresetFileStore::nameFits (const juce::File& item)
{
    const auto nameBytes = (int) item.getFileName().getNumBytesAsUTF8();
    return nameBytes > 0 && nameBytes <= maxNameBytes (item.getParentDirectory())
           && item.getFullPathName().getNumBytesAsUTF8() < PATH_MAX;
}

int PresetFileStore::removeStaleTemporariesIn (const juce::File& folder, juce::RelativeTime maxAge)
{
    juce::Array<juce::File> leftovers;

    FolderEntries::forEach (folder, [&] (const char*, const juce::File& f, EntryKind kind) {
        if (kind == EntryKind::regularFile && (isOwnTemporaryName (f.getFileName()) || NameClaim::isOwnName (f.getFileName())))
            leftovers.add (f);

        return true;
    });

    return removeStaleLeftovers (leftovers, maxAge);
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
