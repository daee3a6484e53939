/*
 * Opens a file with a command-line program found on PATH, or with the system's document service
 * when no command is set. Each open starts a Launch thread, held in launches, which spawns the
 * program, polls until it ends and posts any failure to the message thread. Those reports reach
 * the caller's handler only while the DocumentOpener still exists, which is checked through a weak
 * reference. Finished launches are pruned at the next open.
 */
#include "editor/DocumentOpener.h"

#include "editor/ViewerWatch.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <unistd.h>
#endif

#if JUCE_LINUX || JUCE_BSD
 #include <fcntl.h>
 #include <spawn.h>
 #include <sys/wait.h>

// posix_spawn passes this on, so the child gets the host process's environment.
extern char** environ;
#endif

/** One run of the launcher: starts it, waits for its answer, then keeps waiting (without answering)
    so that the finished process is reaped rather than left behind. */
class DocumentOpener::Launch : public juce::Thread
{
public:
    Launch (juce::WeakReference<DocumentOpener> ownerToUse, juce::File programToRun, juce::String commandName,
            juce::File fileToOpen, FailureHandler handler)
        : juce::Thread ("Document opener"),
          owner (std::move (ownerToUse)),
          program (std::move (programToRun)),
          command (std::move (commandName)),
          file (std::move (fileToOpen)),
          onFailure (std::move (handler))
    {
    }

    // run checks threadShouldExit every 50 ms, so it normally stops well within the 2 s that
    // stopThread waits.
    ~Launch() override { stopThread (2000); }

    void run() override
    {
#if JUCE_LINUX || JUCE_BSD
        // These strings must outlive the spawn, because argv points into them. The const_cast only
        // fits posix_spawn's char* const[] parameter.
        const auto path = program.getFullPathName().toStdString();
        const auto document = file.getFullPathName().toStdString();
        char* const argv[] { const_cast<char*> (path.c_str()), const_cast<char*> (document.c_str()), nullptr };

        // Its output goes nowhere, as JUCE's ChildProcess sends it when nobody reads it.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // argv[0] is a full path, so posix_spawn does no PATH search. Failure here means the
        // program could not be executed at all.
        const auto spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy (&actions);

        if (! spawned)
        {
            report (command + " could not be started.");
            return;
        }

        const auto started = juce::Time::getMillisecondCounter();
        // Failures are reported, and viewers looked for, only within answerTimeMs of the start. A
        // launcher that exits with an error later stays silent.
        const auto answering = [started] { return juce::Time::getMillisecondCounter() - started < (juce::uint32) answerTimeMs; };
        ViewerWatch viewers (pid, command, file);
        int status = 0;

        // waitpid with WNOHANG returns 0 while the child is still running. If waitpid fails
        // instead, status stays 0 and reads as a clean exit, so nothing is reported.
        while (waitpid (pid, &status, WNOHANG) == 0)
        {
            if (threadShouldExit())
                return;

            if (answering())
                viewers.lookForViewer();

            wait (50);
        }

        // A child ended by a signal gives code 0 and is not reported.
        const auto exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 0;

        // Codes 1 to 4 are the launcher's own failures, unless a viewer had the document: a viewer that
        // showed it and then ended with an error (which xdg-open passes on as its own) is not ours to
        // report.
        if (exitCode != 0 && answering() && ! viewers.lookForViewer())
            report (describeExitCode (command, exitCode));
#else
        juce::ChildProcess child;

        if (! child.start (juce::StringArray { program.getFullPathName(), file.getFullPathName() }, 0))
        {
            report (command + " could not be started.");
            return;
        }

        const auto started = juce::Time::getMillisecondCounter();

        while (child.isRunning())
        {
            if (threadShouldExit())
                return;

            wait (50);
        }

        const auto exitCode = (int) child.getExitCode();

        // There is no viewer check on this path, so any non-zero exit within the window is
        // reported.
        if (exitCode != 0 && juce::Time::getMillisecondCounter() - started < (juce::uint32) answerTimeMs)
            report (describeExitCode (command, exitCode));
#endif
    }

private:
    void report (const juce::String& problem)
    {
        // The lambda runs later on the message thread. It captures copies of everything it needs,
        // not the Launch itself. A null weakOwner means the DocumentOpener is gone, and the report
        // is then dropped.
        juce::MessageManager::callAsync ([weakOwner = owner, f = file, handler = onFailure, problem] {
            if (weakOwner.get() != nullptr && handler != nullptr)
                handler (f, problem);
        });
    }

    juce::WeakReference<DocumentOpener> owner;
    juce::File program;
    juce::String command;
    juce::File file;
    FailureHandler onFailure;
};

//==============================================================================
DocumentOpener::DocumentOpener (juce::String commandToUse)
    : command (std::move (commandToUse))
{
}

DocumentOpener::~DocumentOpener()
{
    // Each launch stops waiting; a viewer it started stays open.
    launches.clear();
    // Clearing launches first deletes each Launch, whose destructor stops its thread. Clearing
    // masterReference then makes every report already posted find a null owner.
    masterReference.clear();
}

juce::File DocumentOpener::findProgram (const juce::String& name)
{
    if (name.isEmpty())
        return {};

    // A name containing a slash is not looked up on PATH: an absolute one is taken as it is, a
    // relative one from the working directory. Only readability is checked here.
    if (name.containsChar ('/'))
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        return file.existsAsFile() && file.hasReadAccess() ? file : juce::File();
    }

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    // Empty or relative entries are skipped, and the first match wins. With PATH
    // "/usr/local/bin::bin:/usr/bin", only /usr/local/bin and then /usr/bin are tried.
    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (name);

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        // access with X_OK requires the execute permission, so a readable but non-executable file
        // on PATH is passed over.
        if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
#else
        if (candidate.existsAsFile())
            return candidate;
#endif
    }

    return {};
}

juce::String DocumentOpener::describeExitCode (const juce::String& commandName, int exitCode)
{
    const auto ended = commandName + " ended with error code " + juce::String (exitCode);

    // Codes outside 1 to 4 get only the plain sentence, for example "… ended with error code 5.".
    switch (exitCode)
    {
        case 1: return ended + " (it did not accept the request).";
        case 2: return ended + " (it could not find the file).";
        case 3: return ended + " (no program to open this kind of file was found).";
        case 4: return ended + " (the program it started failed).";
        default: return ended + ".";
    }
}

void DocumentOpener::open (const juce::File& file, FailureHandler onFailure)
{
    // The loop counts down so that removing entry i does not shift the entries not yet visited.
    // Removing a Launch deletes it, and its thread has already ended.
    for (int i = launches.size(); --i >= 0;)
        if (! launches.getUnchecked (i)->isThreadRunning())
            launches.remove (i);

    if (command.isEmpty())
    {
        // Where the system has its own document service, JUCE's launch reports the outcome.
        if (! juce::Process::openDocument (file.getFullPathName(), {}) && onFailure != nullptr)
            onFailure (file, "The system could not open it.");
        return;
    }

    const auto program = findProgram (command);

    // findProgram returns a default File both for an empty name and for a program it cannot find.
    if (program == juce::File())
    {
        if (onFailure != nullptr)
            onFailure (file, "No program to open documents was found (" + command + " is not installed).");
        return;
    }

    // launches owns the Launch, and this is passed on as the weak owner.
    auto* launch = launches.add (new Launch (this, program, command, file, std::move (onFailure)));
    launch->startThread();
}
