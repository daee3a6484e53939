#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestRunFolder.h"
#include "processor/PlatformPaths.h"

#include <cstdlib>

#if JUCE_LINUX
 #include <X11/Xlib.h>
#endif

namespace
{
/** Turns every JUCE assertion logged during a test into a failure of that test. */
class AssertionFailingLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};

#if JUCE_LINUX
/** The program that loads JUCE owns the X error handler (JUCE installs its own only in its own
    applications), and Xlib's default handler ends the process. The tests' headless windows give JUCE
    handles that are no X windows, which JUCE passes to X now and then (to set the mouse cursor, for
    one), and a bare X server (xvfb-run, no window manager) lacks the window-manager atoms JUCE sets
    on real windows: those errors are expected. Any other X error fails the test that caused it. */
int onXError (Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow || event->error_code == BadAtom)
        return 0;

    char text[160] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    ADD_FAILURE() << "X error: " << text << " (request " << (int) event->request_code << ")";
    return 0;
}
#endif
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

#if JUCE_LINUX
    XSetErrorHandler (onXError);
#endif

    juce::ScopedJuceInitialiser_GUI juce;
    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    // Every plug-in instance the tests build reads and writes its presets below the documents folder:
    // point that into the run's temporary folder before anything is built, so no test touches a
    // user's files. The folder goes when the run ends, whatever the results.
    const skyloop::test::TestRunFolder runFolder;
    setenv (PlatformPaths::documentsOverrideVariable, skyloop::test::TestRunFolder::documents().getFullPathName().toRawUTF8(), 1);

    const auto result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
