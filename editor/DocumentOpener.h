#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

/** Opens a document with the desktop's viewer (xdg-open on Linux) and tells when that fails: when no
    such program is installed, or when it ends with an error within a few seconds before any viewer
    had the document (no viewer for the file's type, a broken desktop setting). JUCE's own launch
    reports success as soon as it has forked a shell, so a user who clicked and saw nothing would never
    learn why. A viewer that showed the document and then ended with an error, which xdg-open passes
    on as its own failure, is not reported (ViewerWatch tells the two apart).

    The program runs on a thread of its own and is waited for there, never on the message thread (a
    desktop without a running session may run the viewer itself in the foreground); the failure
    handler is called on the message thread, and never after this object is gone. Message thread only. */
class DocumentOpener
{
public:
    /** Called on the message thread with the file and a sentence saying what went wrong. */
    using FailureHandler = std::function<void (const juce::File&, const juce::String& problem)>;

    /** command: the launcher, found through PATH unless it is a path itself. */
    explicit DocumentOpener (juce::String command = defaultCommand);
    ~DocumentOpener();

    /** Starts the launcher on the file; onFailure runs if it cannot be found, or reports an error
        before a viewer had the file. */
    void open (const juce::File& file, FailureHandler onFailure);

    /** The launcher's full path: the command itself when it names an executable file, otherwise the
        first executable of that name in the folders of PATH; a default File when there is none. */
    static juce::File findProgram (const juce::String& command);

    /** A sentence for the launcher's exit code (xdg-open's codes 1 to 4 are named). */
    static juce::String describeExitCode (const juce::String& command, int exitCode);

#if JUCE_MAC || JUCE_WINDOWS
    static constexpr const char* defaultCommand = "";
#else
    static constexpr const char* defaultCommand = "xdg-open";
#endif
    /** How long an error from the launcher counts as its answer; a launcher still running after that
        is taken to be showing the document. */
    static constexpr int answerTimeMs = 10000;

private:
    class Launch;

    juce::String command;
    juce::OwnedArray<Launch> launches;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DocumentOpener)
    JUCE_DECLARE_NON_COPYABLE (DocumentOpener)
};
