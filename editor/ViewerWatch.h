#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** Tells whether a launcher (xdg-open) has handed a document to a viewer, by looking through the
    launcher's descendant processes for one that was given the document.

    xdg-open without a desktop environment runs the viewer in the foreground and ends with the
    viewer's failure (exit code 3 or 4 after trying other ways), so its exit code alone cannot tell a
    document nobody could open from one a viewer showed and then ended on with an error. The first
    is ours to report, the second is the viewer's business.

    A viewer is a program given the document (its path, or a file:// URL of it) as an argument whose
    own name, and the names before it on its command line (an interpreter and its script), are none of
    the launcher's helpers: xdg-open itself, the programs it asks for a file's type, and the desktops'
    own launchers, whose failure is the launcher's. A viewer that ends before a look sees it (within a
    few tens of milliseconds) is taken to have shown nothing.

    Reads /proc, so it sees viewers on Linux only; elsewhere it never does. Any thread; one watch per
    launch. */
class ViewerWatch
{
public:
    /** launcherPid: the launcher's process; launcherName: its command (one more helper name). */
    ViewerWatch (int launcherPid, const juce::String& launcherName, juce::File document);

    /** Looks at the launcher's descendants now; true once a viewer has been seen, in this or an earlier
        look. */
    bool lookForViewer();

    /** A process's arguments as its bytes, argv[0] first: a name need not be UTF-8. */
    using Arguments = std::vector<std::string>;

    /** Whether a process with these arguments counts as a viewer of the document. */
    static bool isViewer (const Arguments& arguments, const juce::File& document, const juce::String& launcherName);

    /** The processes below pid (children, their children, ...), from the process table under procFolder;
        none where there is no such table. */
    static juce::Array<int> descendantsOf (int pid, const juce::File& procFolder = juce::File ("/proc"));

    /** A process's arguments as /proc/<pid>/cmdline holds them; none when it is gone. */
    static Arguments argumentsOf (int pid, const juce::File& procFolder = juce::File ("/proc"));

private:
    const int launcher;
    const juce::String launcherCommand;
    const juce::File file;
    bool seen = false;
};
