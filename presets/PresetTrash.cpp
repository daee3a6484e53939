#include "presets/PresetTrash.h"

#include "presets/DiskTop.h"
#include "presets/FolderFlush.h"
#include "presets/PresetFileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace
{
using Outcome = PresetTrash::Outcome;

const char* raw (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

constexpr const char* infoSuffix = ".trashinfo";
constexpr const char* stagingPrefix = ".t226-trash-";
constexpr int stagingIdDigits = 8;

bool deviceOf (const juce::File& f, dev_t& device)
{
    struct stat info
    {};

    if (::lstat (raw (f), &info) != 0)
        return false;

    device = info.st_dev;
    return true;
}

/** A folder of our own that is really a folder (not a link to one), made with the given mode when
    missing. */
bool ownFolder (const juce::File& folder, mode_t mode)
{
    if (::mkdir (raw (folder), mode) != 0 && errno != EEXIST)
        return false;

    struct stat info
    {};
    return ::lstat (raw (folder), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
}

/** Removes a trash made for a move that then went elsewhere, if it holds nothing. */
void removeIfEmpty (const juce::File& trash)
{
    ::rmdir (raw (trash.getChildFile ("files")));
    ::rmdir (raw (trash.getChildFile ("info")));
    ::rmdir (raw (trash));
}

/** Whether the folder that holds an item can be changed at all: a copy in a trash could never take
    the place of an item whose folder can't lose it. */
Outcome changeableFolder (const juce::File& folder)
{
    struct statvfs disk
    {};

    if (::statvfs (raw (folder), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0)
        return Outcome::readOnlyDisk;

    if (::access (raw (folder), W_OK) != 0)
        return errno == EROFS ? Outcome::readOnlyDisk : Outcome::lockedFolder;

    return Outcome::done;
}

/** The path as the freedesktop.org trash stores it: bytes outside the unreserved set percent-encoded,
    "/" kept. */
juce::String encodedPath (const juce::String& path)
{
    juce::String encoded;
    const char* hex = "0123456789ABCDEF";

    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
            encoded << (char) c;
        else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            encoded << (char) c;
        else
            encoded << '%' << hex[c >> 4] << hex[c & 15];
    }

    return encoded;
}

juce::String deletionDate()
{
    const auto now = std::time (nullptr);
    std::tm local {};
    ::localtime_r (&now, &local);
    char text[32] {};
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

enum class Claim
{
    written,
    taken,
    failed
};

/** Claims an info file's name with an exclusive create and writes the whole text, flushed with the
    folder that names it: the entry is known before its item arrives. A failure leaves nothing. */
Claim writeInfo (const juce::File& infoFile, const juce::String& text)
{
    const auto fd = ::open (raw (infoFile), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

    if (fd < 0)
        return errno == EEXIST ? Claim::taken : Claim::failed;

    auto written = PresetFileStore::writeAll (fd, text.toRawUTF8(), text.getNumBytesAsUTF8()) && ::fsync (fd) == 0;
    written = ::close (fd) == 0 && written;

    if (! written || ! FolderFlush::flush (infoFile.getParentDirectory()))
    {
        ::unlink (raw (infoFile));
        return Claim::failed;
    }

    return Claim::written;
}

bool isStagingName (const juce::String& name)
{
    const auto prefixLength = (int) std::strlen (stagingPrefix);
    return name.length() == prefixLength + stagingIdDigits && name.startsWith (stagingPrefix)
           && name.substring (prefixLength).containsOnly ("0123456789abcdef");
}

/** Calls fn with the name of every entry of a folder ("." and ".." left out). */
template <typename Fn>
void forEachName (const juce::File& folder, Fn&& fn)
{
    if (DIR* dir = ::opendir (raw (folder)))
    {
        while (const auto* entry = ::readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                fn (juce::String::fromUTF8 (entry->d_name));

        ::closedir (dir);
    }
}

bool idleSince (const juce::File& f, std::time_t cutoff)
{
    struct stat info
    {};
    return ::lstat (raw (f), &info) == 0 && info.st_mtime < cutoff;
}

/** Clears what a killed move left in a trash: staging folders (copies whose source stayed whole) and
    info files whose item never arrived, once they have stayed untouched long enough that no move
    can still be working on them. */
void clearStale (const juce::File& trash, const juce::File& files, const juce::File& info)
{
    const auto cutoff = std::time (nullptr) - (std::time_t) PresetTrash::staleAfter().inSeconds();

    forEachName (trash, [&] (const juce::String& name) {
        const auto staging = trash.getChildFile (name);

        if (isStagingName (name) && idleSince (staging, cutoff) && ! staging.isSymbolicLink())
            staging.deleteRecursively (false);
    });

    forEachName (info, [&] (const juce::String& name) {
        struct stat item
        {};
        const auto infoFile = info.getChildFile (name);

        if (name.endsWith (infoSuffix) && idleSince (infoFile, cutoff)
            && ::lstat (raw (files.getChildFile (name.dropLastCharacters ((int) std::strlen (infoSuffix)))), &item) != 0 && errno == ENOENT)
            ::unlink (raw (infoFile));
    });
}
} // namespace

PresetTrash::PresetTrash (juce::File homeTrashFolder) : homeTrash (std::move (homeTrashFolder)) {}

juce::File PresetTrash::defaultHomeTrash()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::String PresetTrash::entryName (const juce::String& itemName, int n, int limitBytes)
{
    const auto suffix = n > 1 ? "." + juce::String (n) : juce::String();
    const auto fits = [limit = limitBytes - (int) std::strlen (infoSuffix)] (const juce::String& name) {
        return (int) name.getNumBytesAsUTF8() <= limit;
    };

    if (fits (itemName + suffix))
        return itemName + suffix;

    // Shortened from the end of the name before its extension, character by character, so that the
    // entry still shows as what it is; the info file keeps the whole name in its path.
    const auto dot = itemName.lastIndexOfChar ('.');
    const auto keepsExtension = dot > 0 && itemName.length() - dot <= 16;
    auto stem = keepsExtension ? itemName.substring (0, dot) : itemName;
    const auto extension = keepsExtension ? itemName.substring (dot) : juce::String();

    while (stem.isNotEmpty() && ! fits (stem + extension + suffix))
        stem = stem.dropLastCharacters (1);

    return stem.isNotEmpty() ? stem + extension + suffix : "item" + suffix;
}

void PresetTrash::tell (Step step) const
{
    if (onStep)
        onStep (step);
}

PresetTrash::Outcome PresetTrash::moveToTrash (const juce::File& item) const
{
    trashedAs = juce::File();
    dev_t itemDevice {};

    if (item.getFullPathName().isEmpty() || ! deviceOf (item, itemDevice))
        return Outcome::missing;

    if (const auto changeable = changeableFolder (item.getParentDirectory()); changeable != Outcome::done)
        return changeable;

    // The top is where the item really lies (a library reached through a link lies on the link's
    // disk); a folder that is the top of its own disk can't be moved anywhere.
    const auto real = DiskTop::realPathOf (item);
    const auto top = DiskTop::topOf (real);

    if (top == real)
        return Outcome::mountPoint;

    // The home trash is made when missing (its parents too, private to the user).
    if (! homeTrash.isDirectory())
        homeTrash.createDirectory();

    dev_t homeDevice {};
    const auto homeKnown = deviceOf (homeTrash, homeDevice);

    if (homeKnown && homeDevice == itemDevice)
        return moveInto (homeTrash, item, item.getFullPathName());

    // Another file system: its own trash at its top folder, where the move is a rename.
    dev_t topDevice {};

    if (top != juce::File() && deviceOf (top, topDevice) && topDevice == itemDevice)
    {
        const auto uid = juce::String ((int) ::getuid());
        const auto relative = real.getRelativePathFrom (top);
        const auto shared = top.getChildFile (".Trash");
        struct stat sharedInfo
        {};

        if (::lstat (raw (shared), &sharedInfo) == 0 && S_ISDIR (sharedInfo.st_mode) && (sharedInfo.st_mode & S_ISVTX) != 0)
        {
            const auto mine = shared.getChildFile (uid);
            const auto existed = mine.exists();

            if (ownFolder (mine, 0700))
            {
                if (const auto outcome = moveInto (mine, item, relative); outcome != Outcome::noTrash)
                    return outcome;

                if (! existed)
                    removeIfEmpty (mine);
            }
        }

        const auto own = top.getChildFile (".Trash-" + uid);
        const auto existed = own.exists();

        if (ownFolder (own, 0700))
        {
            if (const auto outcome = moveInto (own, item, relative); outcome != Outcome::noTrash)
                return outcome;

            if (! existed)
                removeIfEmpty (own);
        }
    }

    // Neither: the home trash by a verified copy (the source goes only once the copy reads back equal).
    return homeKnown ? moveInto (homeTrash, item, item.getFullPathName()) : Outcome::noTrash;
}

PresetTrash::Outcome PresetTrash::moveInto (const juce::File& trash, const juce::File& item, const juce::String& pathInInfo) const
{
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");

    if (! ownFolder (trash, 0700) || ! ownFolder (files, 0700) || ! ownFolder (info, 0700))
        return Outcome::noTrash;

    clearStale (trash, files, info);

    const auto text = "[Trash Info]\nPath=" + encodedPath (pathInInfo) + "\nDeletionDate=" + deletionDate() + "\n";
    const auto limitBytes = juce::jmin (PresetFileStore::maxNameBytes (info), PresetFileStore::maxNameBytes (files));
    dev_t itemDevice {}, trashDevice {};

    if (deviceOf (item, itemDevice) && deviceOf (files, trashDevice) && itemDevice == trashDevice)
        return renameInto (files, info, item, text, limitBytes);

    return copyInto (trash, files, info, item, text, limitBytes);
}

PresetTrash::Outcome PresetTrash::renameInto (const juce::File& files, const juce::File& info, const juce::File& item,
                                              const juce::String& text, int limitBytes) const
{
    for (int n = 1; n < 10000; ++n)
    {
        const auto entry = entryName (item.getFileName(), n, limitBytes);
        const auto infoFile = info.getChildFile (entry + infoSuffix);
        const auto target = files.getChildFile (entry);

        // The info file's exclusive create claims the name in this trash; a name already used in
        // "files" (an entry whose info was lost) is passed over too.
        const auto claim = writeInfo (infoFile, text);

        if (claim == Claim::taken)
            continue;

        if (claim == Claim::failed)
            return Outcome::noTrash;

        juce::StringArray stayed;
        const auto moved = PresetFileStore::moveItem (item, target, &stayed);

        if (moved == PresetFileStore::Outcome::taken)
        {
            ::unlink (raw (infoFile));
            continue;
        }

        if (moved == PresetFileStore::Outcome::done || moved == PresetFileStore::Outcome::sourceStayed)
        {
            trashedAs = target;
            return moved == PresetFileStore::Outcome::done ? Outcome::done : Outcome::sourceStayed;
        }

        ::unlink (raw (infoFile));
        return Outcome::noTrash;
    }

    return Outcome::noTrash;
}

PresetTrash::Outcome PresetTrash::copyInto (const juce::File& trash, const juce::File& files, const juce::File& info,
                                            const juce::File& item, const juce::String& text, int limitBytes) const
{
    // The copy is made in a staging folder of the trash (on the trash's disk, outside "files"), so
    // that "files" only ever gets whole items, each after its info file.
    juce::File staging;
    juce::Random random;
    auto id = (juce::uint32) random.nextInt() ^ (juce::uint32)::getpid();

    for (int n = 0;; ++n, ++id)
    {
        staging = trash.getChildFile (juce::String (stagingPrefix) + juce::String::toHexString ((juce::int64) id).paddedLeft ('0', stagingIdDigits));

        if (::mkdir (raw (staging), 0700) == 0)
            break;

        if (errno != EEXIST || n == 1000)
            return Outcome::noTrash;
    }

    const auto staged = staging.getChildFile (entryName (item.getFileName(), 1, limitBytes));
    juce::File placed;

    const auto place = [&] {
        tell (Step::copied);

        for (int n = 1; n < 10000; ++n)
        {
            const auto entry = entryName (item.getFileName(), n, limitBytes);
            const auto infoFile = info.getChildFile (entry + infoSuffix);
            const auto target = files.getChildFile (entry);
            const auto claim = writeInfo (infoFile, text);

            if (claim == Claim::taken)
                continue;

            if (claim == Claim::failed)
                return false;

            tell (Step::infoWritten);
            const auto moved = PresetFileStore::moveItem (staged, target);

            if (moved == PresetFileStore::Outcome::taken)
            {
                ::unlink (raw (infoFile));
                continue;
            }

            if (moved == PresetFileStore::Outcome::done && FolderFlush::flush (files))
            {
                tell (Step::inTrash);
                placed = target;
                return true;
            }

            if (moved == PresetFileStore::Outcome::done)
                PresetFileStore::moveItem (target, staged);

            ::unlink (raw (infoFile));
            return false;
        }

        return false;
    };

    juce::StringArray stayed;
    const auto moved = PresetFileStore::moveItem (item, staged, &stayed, place);

    // A rename (the staging folder lay on the item's disk after all) brings the item without a copy:
    // it is placed now, or goes back.
    if (moved == PresetFileStore::Outcome::done && placed == juce::File() && staged.exists() && ! place())
        PresetFileStore::moveItem (staged, item);

    if (placed == juce::File())
    {
        // What the staging folder holds is a copy whose source stayed whole.
        struct stat source
        {};

        if (::lstat (raw (item), &source) == 0)
            staging.deleteRecursively (false);

        return Outcome::noTrash;
    }

    ::rmdir (raw (staging));
    trashedAs = placed;
    return moved == PresetFileStore::Outcome::done ? Outcome::done : Outcome::sourceStayed;
}
