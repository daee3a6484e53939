#include "editor/ViewerWatch.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
/** Programs that xdg-open runs on the document on its own behalf: itself (a nested call), the type
    lookups, and the desktops' launchers and mailcap runners, which hand it on in turn. Their failure
    is a failure to open. */
const char* const launcherHelpers[] {
    "xdg-open",
    "xdg-mime",
    "file",
    "mimetype",
    "gio",
    "gvfs-open",
    "kde-open",
    "kde-open5",
    "kde-open6",
    "kioclient",
    "kioclient5",
    "kfmclient",
    "exo-open",
    "mate-open",
    "enlightenment_open",
    "run-mailcap",
    "mimeopen",
    "see",
    "pcmanfm",
    "cygstart",
    "open",
};

bool isHelper (const std::string& argument, const std::string& launcherName)
{
    const auto baseName = [] (const std::string& path) {
        const auto slash = path.find_last_of ('/');
        return slash == std::string::npos ? path : path.substr (slash + 1);
    };

    const auto name = baseName (argument);

    if (name.empty())
        return false;

    if (name == baseName (launcherName))
        return true;

    for (const auto* helper : launcherHelpers)
        if (name == helper)
            return true;

    return false;
}

/** A /proc file's bytes (its size reads as 0, so it is read to its end); empty when it is gone. */
std::string readProcFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MemoryBlock data;

    if (in.openedOk())
        in.readIntoMemoryBlock (data);

    return { static_cast<const char*> (data.getData()), data.getSize() };
}

bool namesDocument (const std::string& argument, const juce::File& document)
{
    const auto path = document.getFullPathName().toStdString();

    if (argument == path || argument == "file://" + path)
        return true;

    // A URL with escapes; only text that is UTF-8 becomes a String.
    return argument.rfind ("file://", 0) == 0
           && juce::CharPointer_UTF8::isValidString (argument.c_str(), (int) argument.size())
           && juce::URL (juce::String::fromUTF8 (argument.c_str(), (int) argument.size())).getLocalFile() == document;
}
} // namespace

ViewerWatch::ViewerWatch (int launcherPid, const juce::String& launcherName, juce::File document)
    : launcher (launcherPid), launcherCommand (launcherName), file (std::move (document))
{
}

bool ViewerWatch::lookForViewer()
{
    if (seen || launcher <= 0)
        return seen;

    for (const auto pid : descendantsOf (launcher))
    {
        if (isViewer (argumentsOf (pid), file, launcherCommand))
        {
            seen = true;
            break;
        }
    }

    return seen;
}

bool ViewerWatch::isViewer (const Arguments& arguments, const juce::File& document, const juce::String& launcherName)
{
    const auto launcherBytes = launcherName.toStdString();

    for (const auto& argument : arguments)
    {
        if (namesDocument (argument, document))
            return true;

        // The program, or an interpreter's script, that the document is handed to.
        if (isHelper (argument, launcherBytes))
            return false;
    }

    return false;
}

juce::Array<int> ViewerWatch::descendantsOf (int pid, const juce::File& procFolder)
{
    // Every process's parent, from /proc/<pid>/stat: "pid (name) state ppid ...", where the name may
    // hold spaces and parentheses, so the fields are counted from its last ')'.
    std::multimap<int, int> children;

    for (const auto& entry : juce::RangedDirectoryIterator (procFolder, false, "*", juce::File::findDirectories))
    {
        const auto name = entry.getFile().getFileName();

        if (! name.containsOnly ("0123456789"))
            continue;

        // The name's bytes need not be text: the fields after it are read as bytes.
        const auto stat = readProcFile (entry.getFile().getChildFile ("stat"));
        const auto nameEnd = stat.rfind (')');
        int parent = 0;

        if (nameEnd != std::string::npos && std::sscanf (stat.c_str() + nameEnd + 1, " %*c %d", &parent) == 1)
            children.emplace (parent, name.getIntValue());
    }

    juce::Array<int> found;
    juce::Array<int> toVisit { pid };

    while (! toVisit.isEmpty())
    {
        const auto parent = toVisit.removeAndReturn (toVisit.size() - 1);
        const auto range = children.equal_range (parent);

        for (auto it = range.first; it != range.second; ++it)
        {
            if (! found.contains (it->second) && it->second != pid)
            {
                found.add (it->second);
                toVisit.add (it->second);
            }
        }
    }

    return found;
}

ViewerWatch::Arguments ViewerWatch::argumentsOf (int pid, const juce::File& procFolder)
{
    const auto data = readProcFile (procFolder.getChildFile (juce::String (pid)).getChildFile ("cmdline"));
    Arguments arguments;
    const auto* bytes = data.data();
    const auto* end = bytes + data.size();

    // NUL-separated, the last one usually NUL-terminated too.
    while (bytes < end)
    {
        const auto* next = std::find (bytes, end, '\0');
        arguments.emplace_back (bytes, next);
        bytes = next == end ? end : next + 1;
    }

    return arguments;
}
