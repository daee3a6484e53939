/*
 * Drives DocumentOpener and ViewerWatch with small shell scripts written into a temporary folder,
 * which log their first argument and end with a chosen exit code. findProgram is checked against a
 * PATH set for the test. open is checked for whether it calls its failure callback, how often and
 * with which text. The message loop is pumped because the opener's answer comes back through it.
 * ViewerWatch is checked on its own: isViewer on hand-built argument lists, and descendantsOf with
 * argumentsOf on real child processes read from /proc.
 */
#include "../controls/ControlTestSupport.h"
#include "../processor/ProcessorTestSupport.h"

#include "editor/DocumentOpener.h"
#include "editor/ViewerWatch.h"

#include <unistd.h>

using namespace skyloop::test;

namespace
{
/** A stand-in for xdg-open: logs its argument into a file and ends with the given code. */
juce::File writeLauncher (const juce::File& folder, const juce::String& name, int exitCode, const juce::File& log)
{
    const auto script = folder.getChildFile (name);
    // The script writes "$1" with printf '%s\n', so the path is logged exactly as received, on one
    // line. The log path is put between single quotes, so it must not contain a quote itself.
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\nexit "
                                + juce::String (exitCode) + "\n",
                            false, false, "\n");
    // Without the execute bit the script cannot be run as a launcher, and a PATH lookup passes
    // over it, as the first test shows with its non-executable twin.
    script.setExecutePermission (true);
    return script;
}

/** Pumps the message loop until the condition holds or about that many milliseconds have passed. */
template <typename Condition>
bool pumpUntil (Condition condition, int milliseconds = 5000)
{
    // Each pass runs the loop for 5 ms, so the default 5000 ms allows at most 1000 passes. The
    // loop stops early as soon as the condition holds.
    for (int i = 0; i < milliseconds / 5 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // The condition is tested once more after the loop, so a condition met during the last pass
    // still counts as success.
    return condition();
}

// Records what the failure callback received and how many times it ran, so a case can demand
// exactly one report or none.
struct Failure
{
    int count = 0;
    juce::File file;
    juce::String problem;
};
} // namespace

TEST (DocumentOpener, FindsTheLauncherInThePathOrAsAPath)
{
    ScopedDocumentsFolder temp;
    const auto bin = temp.get().getChildFile ("bin");
    const auto other = temp.get().getChildFile ("other");
    ASSERT_TRUE (bin.createDirectory() && other.createDirectory());
    const auto launcher = writeLauncher (bin, "open-it", 0, temp.get().getChildFile ("log"));
    ASSERT_TRUE (other.getChildFile ("open-it").replaceWithText ("not executable"));

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // The folder holding the non-executable file comes first and a relative entry second, so the
    // lookup must pass both before it reaches the script in bin.
    setenv ("PATH", (other.getFullPathName() + ":relative:" + bin.getFullPathName()).toRawUTF8(), 1);
    const auto viaPath = DocumentOpener::findProgram ("open-it");
    const auto missing = DocumentOpener::findProgram ("no-such-launcher");
    // PATH is restored before any check, so a failed expectation never leaves the changed PATH for
    // later tests.
    setenv ("PATH", path.toRawUTF8(), 1);

    EXPECT_EQ (viaPath, launcher) << "the folder's file that is not executable is skipped";
    EXPECT_EQ (missing, juce::File());
    // A full path to an existing executable is returned as it is. A path to a missing file, or an
    // empty name, gives an empty File.
    EXPECT_EQ (DocumentOpener::findProgram (launcher.getFullPathName()), launcher);
    EXPECT_EQ (DocumentOpener::findProgram (bin.getChildFile ("absent").getFullPathName()), juce::File());
    EXPECT_EQ (DocumentOpener::findProgram ({}), juce::File());
}

TEST (DocumentOpener, ReportsAMissingLauncherAndAFailingOneButNotASuccess)
{
    ScopedDocumentsFolder temp;
    const auto log = temp.get().getChildFile ("log");
    // The spaces in the name let the test prove that the launcher receives the path as one
    // argument, not split at the spaces.
    const auto document = temp.get().getChildFile ("guide with spaces.pdf");
    ASSERT_TRUE (document.replaceWithText ("%PDF-1.4"));

    struct Case
    {
        const char* name;
        int exitCode;        // -1: no launcher at all
        const char* problem; // empty: no failure
    };

    // Each problem text is only the part the report must contain. The absent case gives just the
    // start of its message, which goes on past the opening parenthesis.
    const Case cases[] {
        { "succeeds", 0, "" },
        { "no viewer", 3, "ended with error code 3 (no program to open this kind of file was found)." },
        { "bad request", 1, "ended with error code 1 (it did not accept the request)." },
        { "other", 7, "ended with error code 7." },
        { "absent", -1, "No program to open documents was found (" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Deleting the log means each case waits only for its own launcher's line, never for one
        // left by the case before.
        log.deleteFile();
        // An exit code of -1 names a file that is never created. Every other case writes its own
        // script, named after its code, so no case reuses another's launcher.
        const auto command = c.exitCode < 0 ? temp.get().getChildFile ("absent-launcher").getFullPathName()
                                            : writeLauncher (temp.get(), juce::String ("launcher-") + juce::String (c.exitCode), c.exitCode, log).getFullPathName();
        Failure failure;
        DocumentOpener opener (command);
        opener.open (document, [&failure] (const juce::File& f, const juce::String& problem) {
            ++failure.count;
            failure.file = f;
            failure.problem = problem;
        });

        if (c.exitCode >= 0)
        {
            // The launcher got the whole path as one argument.
            ASSERT_TRUE (pumpUntil ([&] { return log.existsAsFile() && log.loadFileAsString().endsWith ("\n"); }));
            // The log must hold exactly one line, equal to the full path; a path split at its
            // spaces would give several lines.
            EXPECT_EQ (log.loadFileAsString(), document.getFullPathName() + "\n");
        }

        if (juce::String (c.problem).isEmpty())
        {
            // Its success is never reported as a failure, however long the loop runs.
            pumpUntil ([] { return false; }, 1000);
            EXPECT_EQ (failure.count, 0);
            continue;
        }

        // The report may come only after the launcher has exited, so the loop is pumped until the
        // callback has run at least once.
        ASSERT_TRUE (pumpUntil ([&] { return failure.count > 0; }));
        EXPECT_EQ (failure.count, 1);
        EXPECT_EQ (failure.file, document);
        EXPECT_TRUE (failure.problem.contains (c.problem)) << failure.problem;
    }
}

TEST (DocumentOpener, AnAnswerAfterTheOpenerIsGoneIsDropped)
{
    ScopedDocumentsFolder temp;
    const auto log = temp.get().getChildFile ("log");
    // The launcher always ends with code 3, which the second test shows is reported as a failure
    // while an opener exists.
    const auto launcher = writeLauncher (temp.get(), "fails", 3, log);
    int failures = 0;

    {
        DocumentOpener opener (launcher.getFullPathName());
        opener.open (temp.get().getChildFile ("x.pdf"), [&failures] (const juce::File&, const juce::String&) { ++failures; });
        // Wait until the launcher has run, so that its answer is on its way. The message loop is not
        // run meanwhile: the answer must wait in the queue until the opener is gone.
        for (int i = 0; i < 1000 && ! log.existsAsFile(); ++i)
            juce::Thread::sleep (5);

        // The log proves the launcher started. The 200 ms sleep lets it exit and the opener's
        // answer be posted while the opener still exists.
        ASSERT_TRUE (log.existsAsFile());
        juce::Thread::sleep (200);
    }

    // The queued answer is only delivered now, after the opener was destroyed at the closing
    // brace, and the callback must not run, so failures stays 0.
    pumpUntil ([] { return false; }, 1000);
    EXPECT_EQ (failures, 0);
}

TEST (DocumentOpener, AViewerThatHadTheDocumentEndsAsItLikesButALauncherAloneIsReported)
{
    // Without a desktop environment xdg-open runs the viewer in the foreground and, when the viewer
    // ends with an error, tries other ways and ends with its own code 3 or 4: the document was shown
    // all the same, and no dialog may say it could not be opened. Where only the launcher and its
    // helpers had the document, the code is a real failure.
    ScopedDocumentsFolder temp;
    const auto folder = temp.get();
    const auto document = folder.getChildFile ("guide with spaces.pdf");
    const auto done = folder.getChildFile ("launcher done");
    ASSERT_TRUE (document.replaceWithText ("%PDF-1.4"));

    // Same as writeLauncher but with any body. All scripts share one folder, so a launcher finds
    // its helpers through $here.
    const auto writeScript = [&folder] (const juce::String& name, const juce::String& body) {
        const auto script = folder.getChildFile (name);
        script.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
        script.setExecutePermission (true);
        return script;
    };

    // A viewer that shows the document for a moment and ends with an error; a type lookup as
    // xdg-open makes it.
    writeScript ("pdf-viewer", "sleep 0.5\nexit 1");
    // Both helpers sleep half a second, so they are still running while the launcher waits for
    // them in the foreground.
    writeScript ("xdg-mime", "sleep 0.5\necho application/pdf");

    struct Case
    {
        const char* name;
        const char* launcherBody; // $1 is the document; the launcher's folder is $here
        const char* problem;      // empty: no failure
    };

    // The first three cases end without a report: a viewer had the document's path or its file
    // URL, or the launcher left the viewer running and returned 0. The last two are reported,
    // because the code-3 case only had the type lookup and the code-4 case's viewer was given
    // another file.
    const Case cases[] {
        { "a viewer showed it and ended with an error", "\"$here/pdf-viewer\" \"$1\"\nexit 3", "" },
        { "a viewer given its URL ended with an error", "\"$here/pdf-viewer\" \"file://$1\"\nexit 4", "" },
        { "the launcher returned, leaving the viewer", "\"$here/pdf-viewer\" \"$1\" &\nexit 0", "" },
        { "only the type lookup had it", "\"$here/xdg-mime\" query filetype \"$1\"\nexit 3", "error code 3 (no program" },
        { "a viewer of another file", "\"$here/pdf-viewer\" /dev/null\nexit 4", "error code 4 (the program it started failed)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        done.deleteFile();
        // A touch of the done file is put in front of the exit line, so the test knows the
        // launcher finished. Every body must therefore end with "\nexit".
        const auto launcher = writeScript ("open-it", "here=$(dirname \"$0\")\n" + juce::String (c.launcherBody).replace ("\nexit", "\ntouch '" + done.getFullPathName() + "'\nexit"));

        Failure failure;
        DocumentOpener opener (launcher.getFullPathName());
        opener.open (document, [&failure] (const juce::File& f, const juce::String& problem) {
            ++failure.count;
            failure.file = f;
            failure.problem = problem;
        });

        // Failing to finish within the default five seconds ends the case here, rather than
        // reading an empty failure as a success.
        ASSERT_TRUE (pumpUntil ([&] { return done.existsAsFile(); })) << "the launcher did not finish";

        if (juce::String (c.problem).isEmpty())
        {
            pumpUntil ([] { return false; }, 1000);
            EXPECT_EQ (failure.count, 0) << failure.problem;
            continue;
        }

        ASSERT_TRUE (pumpUntil ([&] { return failure.count > 0; }));
        EXPECT_EQ (failure.file, document);
        EXPECT_TRUE (failure.problem.contains (c.problem)) << failure.problem;
    }
}

// isViewer must accept only a program other than the launcher and its helpers that has the
// document, as a whole argument, either as a plain path or as a file URL, escaped or not. A script
// counts by its own name when run under an interpreter, so xdg-open and the launcher do not count
// even under /bin/sh.
TEST (ViewerWatch, TellsAViewerFromTheLaunchersOwnPrograms)
{
    const juce::File document ("/home/u/Documents/T226 Skyloop User Guide-EN.pdf");
    const auto path = document.getFullPathName().toStdString();

    struct Case
    {
        const char* name;
        ViewerWatch::Arguments arguments;
        bool viewer;
    };

    const Case cases[] {
        { "a viewer with the path", { "/usr/bin/evince", path }, true },
        { "a viewer with options first", { "okular", "--page", "3", path }, true },
        { "a viewer with a file URL", { "firefox", "file://" + path }, true },
        { "a viewer with an escaped file URL", { "firefox", "file:///home/u/Documents/T226%20Skyloop%20User%20Guide-EN.pdf" }, true },
        { "a script viewer under its interpreter", { "/bin/bash", "/home/u/bin/my-viewer", path }, true },
        { "xdg-open itself (a script)", { "/bin/sh", "/usr/bin/xdg-open", path }, false },
        { "the launcher by its own name", { "/bin/sh", "/opt/launch/open-guide", path }, false },
        { "the type lookup", { "/bin/sh", "/usr/bin/xdg-mime", "query", "filetype", path }, false },
        { "file", { "file", "--brief", "--mime-type", path }, false },
        { "a desktop's launcher", { "gio", "open", path }, false },
        { "the mailcap runner", { "/usr/bin/perl", "/usr/bin/run-mailcap", "--action=view", path }, false },
        { "a shell given a command line", { "sh", "-c", "evince '" + path + "'" }, false },
        { "a viewer of another file", { "evince", "/home/u/other.pdf" }, false },
        { "a name that is not UTF-8", { "evince", "file:///home/u/\x80\xff.pdf" }, false },
        { "no arguments (a process that is gone)", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The third argument is the launcher's own path, which is why the case that runs
        // /opt/launch/open-guide is rejected.
        EXPECT_EQ (ViewerWatch::isViewer (c.arguments, document, "/opt/launch/open-guide"), c.viewer);
    }
}

TEST (ViewerWatch, FindsThisProcesssChildrenInTheProcessTable)
{
    // The lookup reads /proc, so systems without it skip the test instead of failing it.
    if (! juce::File ("/proc/self/stat").existsAsFile())
        GTEST_SKIP() << "no process table in /proc";

    juce::ChildProcess child;
    // The shell starts one sleep in the background and one in the foreground, then waits, which
    // gives this process three descendants for about two seconds.
    ASSERT_TRUE (child.start (juce::StringArray { "/bin/sh", "-c", "sleep 2 & sleep 2; wait" }, 0));
    const auto self = (int) getpid();

    juce::Array<int> found;
    // Polls up to 100 times, 20 ms apart, because the sleeps appear only after the shell has
    // started them.
    for (int i = 0; i < 100 && found.size() < 3; ++i)
    {
        found = ViewerWatch::descendantsOf (self);
        juce::Thread::sleep (20);
    }

    // The shell and its two sleeps, each with its arguments.
    EXPECT_GE (found.size(), 3);
    auto sleeps = 0;
    for (const auto pid : found)
        if (const auto arguments = ViewerWatch::argumentsOf (pid); arguments.size() == 2 && arguments[0] == "sleep")
            ++sleeps;
    EXPECT_EQ (sleeps, 2);
    // A pid of -1 gives an empty list, not an error.
    EXPECT_TRUE (ViewerWatch::argumentsOf (-1).empty());
    // Killing the shell ends the test without waiting out the two seconds.
    child.kill();
}
