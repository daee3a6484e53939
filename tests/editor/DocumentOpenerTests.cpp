#include "../controls/ControlTestSupport.h"
#include "../processor/ProcessorTestSupport.h"

#include "editor/DocumentOpener.h"

using namespace skyloop::test;

namespace
{
/** A stand-in for xdg-open: logs its argument into a file and ends with the given code. */
juce::File writeLauncher (const juce::File& folder, const juce::String& name, int exitCode, const juce::File& log)
{
    const auto script = folder.getChildFile (name);
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\nexit "
                                + juce::String (exitCode) + "\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    return script;
}

/** Pumps the message loop until the condition holds or about that many milliseconds have passed. */
template <typename Condition>
bool pumpUntil (Condition condition, int milliseconds = 5000)
{
    for (int i = 0; i < milliseconds / 5 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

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
    setenv ("PATH", (other.getFullPathName() + ":relative:" + bin.getFullPathName()).toRawUTF8(), 1);
    const auto viaPath = DocumentOpener::findProgram ("open-it");
    const auto missing = DocumentOpener::findProgram ("no-such-launcher");
    setenv ("PATH", path.toRawUTF8(), 1);

    EXPECT_EQ (viaPath, launcher) << "the folder's file that is not executable is skipped";
    EXPECT_EQ (missing, juce::File());
    EXPECT_EQ (DocumentOpener::findProgram (launcher.getFullPathName()), launcher);
    EXPECT_EQ (DocumentOpener::findProgram (bin.getChildFile ("absent").getFullPathName()), juce::File());
    EXPECT_EQ (DocumentOpener::findProgram ({}), juce::File());
}

TEST (DocumentOpener, ReportsAMissingLauncherAndAFailingOneButNotASuccess)
{
    ScopedDocumentsFolder temp;
    const auto log = temp.get().getChildFile ("log");
    const auto document = temp.get().getChildFile ("guide with spaces.pdf");
    ASSERT_TRUE (document.replaceWithText ("%PDF-1.4"));

    struct Case
    {
        const char* name;
        int exitCode;        // -1: no launcher at all
        const char* problem; // empty: no failure
    };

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
        log.deleteFile();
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
            EXPECT_EQ (log.loadFileAsString(), document.getFullPathName() + "\n");
        }

        if (juce::String (c.problem).isEmpty())
        {
            // Its success is never reported as a failure, however long the loop runs.
            pumpUntil ([] { return false; }, 1000);
            EXPECT_EQ (failure.count, 0);
            continue;
        }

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
    const auto launcher = writeLauncher (temp.get(), "fails", 3, log);
    int failures = 0;

    {
        DocumentOpener opener (launcher.getFullPathName());
        opener.open (temp.get().getChildFile ("x.pdf"), [&failures] (const juce::File&, const juce::String&) { ++failures; });
        // Wait until the launcher has run, so that its answer is on its way. The message loop is not
        // run meanwhile: the answer must wait in the queue until the opener is gone.
        for (int i = 0; i < 1000 && ! log.existsAsFile(); ++i)
            juce::Thread::sleep (5);

        ASSERT_TRUE (log.existsAsFile());
        juce::Thread::sleep (200);
    }

    pumpUntil ([] { return false; }, 1000);
    EXPECT_EQ (failures, 0);
}
