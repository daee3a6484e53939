#include "EditorTestSupport.h"

#include "editor/DocumentOpener.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <vector>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// JUCE's Standalone window and player, as the Standalone program builds them around the plug-in
// (createPluginFilter is declared by JUCE's plug-in headers).
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

extern char** environ;

using namespace skyloop::test;

namespace
{
/** The Standalone's own objects make the plug-in as the Standalone (JUCE keeps that in a global, which
    the other suites must not see). */
struct StandaloneFixture : public ::testing::Test
{
    void TearDown() override
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
        pumpMessages();
    }

    ScopedDocumentsFolder documents;
};

/** A private JACK server on the dummy driver (no sound card), named after this process; stopped as a
    user stops it. */
class ScopedJackServer
{
public:
    explicit ScopedJackServer (const juce::File& jackd)
        : name ("skyloop-tests-" + juce::String ((int) getpid()))
    {
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        const juce::StringArray args { jackd.getFullPathName(), "-n", name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~ScopedJackServer() { stop(); }

    void stop()
    {
        if (pid <= 0)
            return;

        kill (pid, SIGTERM);
        int status = 0;
        waitpid (pid, &status, 0);
        pid = 0;
    }

    bool isRunning()
    {
        int status = 0;

        if (pid > 0 && waitpid (pid, &status, WNOHANG) != 0)
            pid = 0; // ended (and reaped)

        return pid > 0;
    }

    const juce::String name;

private:
    pid_t pid = 0;
};

/** Sets an environment variable for the scope's lifetime. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* nameToSet, const juce::String& value)
        : name (nameToSet), old (getenv (nameToSet) != nullptr ? std::optional<std::string> (getenv (nameToSet)) : std::nullopt)
    {
        setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment()
    {
        if (old)
            setenv (name, old->c_str(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    std::optional<std::string> old;
};

/** The JACK device type's device names, scanned again. */
juce::StringArray jackDevices (juce::AudioDeviceManager& manager)
{
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == "JACK")
        {
            type->scanForDevices();
            return type->getDeviceNames (false);
        }
    }

    return {};
}

juce::StringArray typeNames (juce::AudioDeviceManager& manager)
{
    juce::StringArray names;
    for (auto* type : manager.getAvailableDeviceTypes())
        names.add (type->getTypeName());
    return names;
}

/** Counts the device's callbacks beside the Standalone's player. */
struct CallbackCounter : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        ++callbacks;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<int> callbacks { 0 };
};

template <typename Condition>
bool waitUntil (Condition condition, int milliseconds = 10000)
{
    for (int i = 0; i < milliseconds / 20 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    return condition();
}
} // namespace

//==============================================================================
using StandaloneAudio = StandaloneFixture;

TEST_F (StandaloneAudio, OffersJackWhileAServerRunsAndPlaysThroughIt)
{
    // A Linux musician's JACK server: the Standalone's Audio/MIDI settings list JACK beside ALSA,
    // with the server's ports as devices, and the plug-in plays through it at the server's rate and
    // block size. Without a server JACK lists nothing and ALSA is what the Standalone uses.
    const auto jackd = DocumentOpener::findProgram ("jackd");

    if (jackd == juce::File())
        GTEST_SKIP() << "jackd is not installed (package jackd2)";

    ScopedJackServer server (jackd);
    const ScopedEnvironment serverName ("JACK_DEFAULT_SERVER", server.name);

    {
        juce::StandalonePluginHolder holder (nullptr, false, {}, nullptr, {}, false);
        auto& devices = holder.deviceManager;
        ASSERT_TRUE (typeNames (devices).contains ("JACK")) << typeNames (devices).joinIntoString (", ");
        ASSERT_TRUE (typeNames (devices).contains ("ALSA"));
        ASSERT_TRUE (waitUntil ([&] { return ! jackDevices (devices).isEmpty() || ! server.isRunning(); }))
            << "the dummy server did not come up";
        ASSERT_TRUE (server.isRunning());

        devices.setCurrentAudioDeviceType ("JACK", true);
        auto* device = devices.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getTypeName(), "JACK");
        EXPECT_TRUE (device->isOpen());
        EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
        EXPECT_EQ (device->getCurrentBufferSizeSamples(), 512);

        CallbackCounter counter;
        devices.addAudioCallback (&counter);
        EXPECT_TRUE (waitUntil ([&] { return counter.callbacks.load() >= 4; })) << "no audio from the server";
        devices.removeAudioCallback (&counter);
        EXPECT_EQ (holder.processor->getSampleRate(), 48000.0);
        EXPECT_EQ (holder.processor->getBlockSize(), 512);
    }

    server.stop();

    juce::StandalonePluginHolder holder (nullptr, false, {}, nullptr, {}, false);
    EXPECT_TRUE (jackDevices (holder.deviceManager).isEmpty());
    EXPECT_NE (holder.deviceManager.getCurrentAudioDeviceType(), "JACK");
    EXPECT_TRUE (typeNames (holder.deviceManager).contains ("ALSA"));
}
