#include "ProcessorTestSupport.h"

#include "processor/Globals.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace skyloop::test;

namespace
{
using namespace std::chrono_literals;

/** Watches the parameter state's callbacks on the message thread. Once armed, each one lingers long
    enough for a teardown racing it to finish first, and counts when it ends after the processor. */
struct LingeringStateListener : juce::ValueTree::Listener
{
    std::atomic<bool> armed { false };
    std::atomic<bool> processorGone { false };
    std::atomic<int> callbacks { 0 };
    std::atomic<int> lateCallbacks { 0 };

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            return;

        ++callbacks;

        if (! armed)
            return;

        std::this_thread::sleep_for (50ms);

        if (processorGone)
            ++lateCallbacks;
    }
};

void pumpUntil (const std::atomic<bool>& done)
{
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace

// JUCE's LV2 wrapper runs the plug-in's message thread on its own, and hosts free the plug-in on
// theirs. The parameter state's timer copies parameter values into the state tree on that message
// thread; a processor destroyed meanwhile must wait for such a callback, not free what it walks.
// The message thread is held busy while the host starts the teardown, so the state's timer falls due
// behind whatever the teardown asks of the message thread.
TEST (ConcurrencyTeardown, NoParameterStateCallbackOutlivesAProcessorDestroyedOffTheMessageThread)
{
    ScopedDocumentsFolder documents;
    LingeringStateListener listener;

    for (int cycle = 0; cycle < 10 && listener.lateCallbacks == 0; ++cycle)
    {
        auto processor = std::make_unique<PluginProcessor>();
        auto* drive = processor->apvts.getParameter (Globals::pDriveSldr);
        ASSERT_NE (drive, nullptr);

        // A copy of the tree outlives the processor, so the listener stays attached either way.
        juce::ValueTree stateTree = processor->apvts.state;
        stateTree.addListener (&listener);
        listener.armed = false;
        listener.processorGone = false;

        // Bring the state's timer to its fast rate, then leave it a value to copy.
        const auto callbacksBefore = listener.callbacks.load();
        const auto giveUp = std::chrono::steady_clock::now() + 2s;

        for (int i = 0; listener.callbacks == callbacksBefore && std::chrono::steady_clock::now() < giveUp; ++i)
        {
            drive->setValueNotifyingHost ((float) (i % 10) / 10.0f);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        ASSERT_GT (listener.callbacks.load(), callbacksBefore);
        drive->setValueNotifyingHost (drive->getValue() > 0.5f ? 0.2f : 0.8f);
        listener.armed = true;

        std::thread host;
        std::atomic<bool> hostDone { false };
        juce::MessageManager::callAsync ([&] {
            host = std::thread ([&] {
                processor.reset();
                listener.processorGone = true;
                hostDone = true;
            });
            std::this_thread::sleep_for (40ms);
        });

        pumpUntil (hostDone);
        host.join();
        stateTree.removeListener (&listener);
    }

    EXPECT_EQ (listener.lateCallbacks.load(), 0);
}
