#include "presets/FolderEntries.h"

#include "processor/Utf8Text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace
{
const char* raw (const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

FolderEntries::Kind kindOf (const struct dirent& entry, const char* path)
{
    using Kind = FolderEntries::Kind;

    switch (entry.d_type)
    {
        case DT_REG: return Kind::regularFile;
        case DT_DIR: return Kind::folder;
        case DT_LNK: return Kind::link;
        case DT_UNKNOWN: break;
        default: return Kind::other;
    }

    struct stat info
    {};

    if (::lstat (path, &info) != 0)
        return Kind::other;

    if (S_ISLNK (info.st_mode))
        return Kind::link;

    return S_ISREG (info.st_mode) ? Kind::regularFile : S_ISDIR (info.st_mode) ? Kind::folder
                                                                               : Kind::other;
}
} // namespace

juce::File FolderEntries::childOf (const juce::String& folderPath, const char* name)
{
    const auto separator = folderPath.endsWithChar ('/') ? "" : "/";
    return juce::File::createFileWithoutCheckingPath (folderPath + separator + juce::String::fromUTF8 (name));
}

bool FolderEntries::forEach (const juce::File& folder, const Visitor& visit)
{
    DIR* dir = ::opendir (raw (folder));

    if (dir == nullptr)
        return false;

    // Each entry's path is the folder's path and its name, made in one buffer that every entry
    // reuses: one String per entry, and no parsing (a listed name holds no separator and is
    // neither "." nor "..", so the path is already in the form juce::File would give it).
    std::string path (folder.getFullPathName().toRawUTF8());

    if (path.empty() || path.back() != '/')
        path += '/';

    const auto folderBytes = path.size();

    while (const auto* entry = ::readdir (dir))
    {
        const char* name = entry->d_name;

        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        // A name that is not UTF-8 can become no String (JUCE would overrun its buffer) and no
        // state could name it: it is left alone, as JUCE's own listing leaves it.
        if (! Utf8Text::isWellFormed (name))
            continue;

        path.resize (folderBytes);
        path += name;
        const auto file = juce::File::createFileWithoutCheckingPath (juce::String::fromUTF8 (path.data(), (int) path.size()));

        if (! visit (name, file, kindOf (*entry, raw (file))))
            break;
    }

    ::closedir (dir);
    return true;
}

bool FolderEntries::followsToFolder (const juce::File& link)
{
    struct stat info
    {};
    return ::stat (raw (link), &info) == 0 && S_ISDIR (info.st_mode);
}
