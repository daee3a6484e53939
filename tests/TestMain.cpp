#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestRunFolder.h"
#include "processor/PlatformPaths.h"

#include <cstdlib>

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
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    juce::ScopedJuceInitialiser_GUI juce;
    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    // Every plug-in instance the tests build reads and writes its presets below the documents folder:
    // point that into the run's temporary folder before anything is built, so no test touches a
    // user's files. The folder goes when the run ends, whatever the results.
    const TestRunFolder runFolder;
    setenv (PlatformPaths::documentsOverrideVariable, TestRunFolder::documents().getFullPathName().toRawUTF8(), 1);

    const auto result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
