#include "presets/PresetTrash.h"

#include "presets/PresetFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace
{
const char* raw (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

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

/** The top folder of the file system an item lies on: the highest folder above it on its device. */
juce::File topFolderOf (const juce::File& item, dev_t device)
{
    auto top = item.getParentDirectory();

    for (;;)
    {
        const auto parent = top.getParentDirectory();
        dev_t parentDevice {};

        if (parent == top || ! deviceOf (parent, parentDevice) || parentDevice != device)
            return top;

        top = parent;
    }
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

/** Writes and flushes the whole text into a new file (created exclusively); false on any failure. */
bool writeNewFile (int fd, const juce::String& text)
{
    return PresetFileStore::writeAll (fd, text.toRawUTF8(), text.getNumBytesAsUTF8()) && ::fsync (fd) == 0;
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

PresetTrash::Outcome PresetTrash::moveToTrash (const juce::File& item) const
{
    trashedAs = juce::File();
    dev_t itemDevice {};

    if (item.getFullPathName().isEmpty() || ! deviceOf (item, itemDevice))
        return Outcome::missing;

    // The home trash is made when missing (its parents too, private to the user).
    if (! homeTrash.isDirectory())
        homeTrash.createDirectory();

    dev_t homeDevice {};
    const auto homeKnown = deviceOf (homeTrash, homeDevice);

    if (homeKnown && homeDevice == itemDevice)
        return moveInto (homeTrash, item, item.getFullPathName());

    // Another file system: its own trash at its top folder, where the move is a rename.
    const auto top = topFolderOf (item, itemDevice);
    const auto uid = juce::String ((int) ::getuid());
    const auto relative = item.getRelativePathFrom (top);
    const auto shared = top.getChildFile (".Trash");
    struct stat sharedInfo
    {};

    if (::lstat (raw (shared), &sharedInfo) == 0 && S_ISDIR (sharedInfo.st_mode) && (sharedInfo.st_mode & S_ISVTX) != 0)
    {
        const auto mine = shared.getChildFile (uid);

        if (ownFolder (mine, 0700))
            if (const auto outcome = moveInto (mine, item, relative); outcome != Outcome::noTrash)
                return outcome;
    }

    const auto own = top.getChildFile (".Trash-" + uid);

    if (ownFolder (own, 0700))
        if (const auto outcome = moveInto (own, item, relative); outcome != Outcome::noTrash)
            return outcome;

    // Neither: the home trash by a verified copy (the source goes only once the copy reads back equal).
    return homeKnown ? moveInto (homeTrash, item, item.getFullPathName()) : Outcome::noTrash;
}

PresetTrash::Outcome PresetTrash::moveInto (const juce::File& trash, const juce::File& item, const juce::String& pathInInfo) const
{
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");

    if (! ownFolder (trash, 0700) || ! ownFolder (files, 0700) || ! ownFolder (info, 0700))
        return Outcome::noTrash;

    const auto text = "[Trash Info]\nPath=" + encodedPath (pathInInfo) + "\nDeletionDate=" + deletionDate() + "\n";
    const auto name = item.getFileName();

    for (int n = 1; n < 10000; ++n)
    {
        const auto entry = n == 1 ? name : name + "." + juce::String (n);
        const auto infoFile = info.getChildFile (entry + ".trashinfo");
        const auto target = files.getChildFile (entry);

        // The info file's exclusive create claims the name in this trash; a name already used in
        // "files" (an entry whose info was lost) is passed over too.
        const auto fd = ::open (raw (infoFile), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;

            return Outcome::noTrash;
        }

        auto written = writeNewFile (fd, text);
        written = ::close (fd) == 0 && written;

        if (! written)
        {
            ::unlink (raw (infoFile));
            return Outcome::noTrash;
        }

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
