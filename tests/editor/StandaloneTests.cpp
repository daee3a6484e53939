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

/** Whether the server has registered both of its capture and both of its playback ports, as a JACK
    client of its own sees them: a player opened earlier may find only some of them. */
bool jackServerIsUp (juce::AudioIODeviceType& jack)
{
    jack.scanForDevices();
    const auto inputs = jack.getDeviceNames (true);
    const auto outputs = jack.getDeviceNames (false);

    if (inputs.isEmpty() || outputs.isEmpty())
        return false;

    const std::unique_ptr<juce::AudioIODevice> device (jack.createDevice (outputs[0], inputs[0]));
    return device != nullptr && device->getInputChannelNames().size() >= 2 && device->getOutputChannelNames().size() >= 2;
}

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

    const std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    ASSERT_NE (jack, nullptr) << "built without JACK";

    ScopedJackServer server (jackd);
    const ScopedEnvironment serverName ("JACK_DEFAULT_SERVER", server.name);
    ASSERT_TRUE (waitUntil ([&] { return jackServerIsUp (*jack) || ! server.isRunning(); })) << "the dummy server did not come up";
    ASSERT_TRUE (server.isRunning());

    {
        juce::StandalonePluginHolder holder (nullptr, false, {}, nullptr, {}, false);
        auto& devices = holder.deviceManager;
        ASSERT_TRUE (typeNames (devices).contains ("JACK")) << typeNames (devices).joinIntoString (", ");
        ASSERT_TRUE (typeNames (devices).contains ("ALSA"));
        EXPECT_TRUE (jackDevices (devices).contains ("system")) << jackDevices (devices).joinIntoString (", ");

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

//==============================================================================
using StandaloneWindow = StandaloneFixture;

TEST_F (StandaloneWindow, ItsBorderKeepsTheDesignSizeAndTheMaximum)
{
    // The window's border is dragged through the window's constrainer, which asks the editor's; the
    // editor took any size there, so the border dragged the panel down to a stamp (159 x 88). In its
    // own window the editor keeps the design size as its minimum and 90 % of the screen as its
    // maximum; another shape within them is letterboxed, as in a host's window.
    if (! hasWindowSystem())
        GTEST_SKIP() << "JUCE's Standalone window needs a display (the SkyloopTests.Display run)";

    const ScopedEnvironment noServer ("JACK_DEFAULT_SERVER", "skyloop-tests-none");
    juce::StandaloneFilterWindow window ("T226 Skyloop", juce::Colours::black, nullptr, false, {}, nullptr, {}, false);
    window.setVisible (true);
    pumpMessages();

    auto* editor = dynamic_cast<PluginEditor*> (window.getAudioProcessor()->getActiveEditor());
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (window.getConstrainer(), nullptr);
    const auto maximum = PluginEditor::maximumSize();
    const juce::Point<int> design { PluginEditor::designWidth, PluginEditor::designHeight };

    struct Case
    {
        const char* name;
        juce::Point<int> windowSize;
        bool fromTopLeft;
    };

    const Case cases[] {
        { "to a stamp from the bottom right", { 159, 88 }, false },
        { "to a stamp from the top left", { 159, 88 }, true },
        { "narrower than the design only", { 700, 800 }, false },
        { "beyond the screen", { 4000, 3000 }, false },
        { "beyond the screen from the top left", { 4000, 3000 }, true },
        { "another shape within the limits", { 1400, 860 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window.setBounds (window.getBounds().withSize (1100, 640)); // somewhere within the limits
        pumpMessages();
        const auto before = window.getBounds();
        const auto frame = juce::Point<int> (before.getWidth() - editor->getWidth(), before.getHeight() - editor->getHeight());

        // As JUCE's resizable border asks while it is dragged.
        const auto asked = c.fromTopLeft ? juce::Rectangle<int> (before.getRight() - c.windowSize.x, before.getBottom() - c.windowSize.y,
                                                                 c.windowSize.x, c.windowSize.y)
                                         : before.withSize (c.windowSize.x, c.windowSize.y);
        window.getConstrainer()->setBoundsForComponent (&window, asked, c.fromTopLeft, c.fromTopLeft, ! c.fromTopLeft, ! c.fromTopLeft);
        pumpMessages();

        const auto wanted = c.windowSize - frame;
        EXPECT_EQ (editor->getWidth(), juce::jlimit (design.x, maximum.x, wanted.x));
        EXPECT_EQ (editor->getHeight(), juce::jlimit (design.y, maximum.y, wanted.y));
        EXPECT_EQ (window.getBounds().getWidth() - editor->getWidth(), frame.x) << "the window holds the editor";
        EXPECT_EQ (window.getBounds().getHeight() - editor->getHeight(), frame.y);
        EXPECT_EQ (editor->mainPanel.getBounds(), EditorConstrainer::fitPanel (editor->getLocalBounds(), design, maximum));

        if (c.fromTopLeft)
        {
            EXPECT_EQ (window.getBounds().getBottomRight(), before.getBottomRight()) << "the edge opposite the drag stays";
        }
    }

    // What the border makes of a stamp, in figures: the design size.
    window.getConstrainer()->setBoundsForComponent (&window, window.getBounds().withSize (159, 88), false, false, true, true);
    pumpMessages();
    EXPECT_EQ (editor->getBounds().getBottomRight() - editor->getPosition(), design);
}
