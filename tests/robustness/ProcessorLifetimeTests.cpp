#include "processor/ProcessorTestSupport.h"

#include <atomic>
#include <thread>

// JUCE's plug-in wrappers on Linux run the plug-in's message loop (and so its timers) on a thread of
// their own, while hosts create and destroy plug-ins on theirs. The validator found the analyser
// timer still running inside a processor that the host thread was destroying.
TEST (ProcessorLifetime, DestroyedOnAnotherThreadWhileItsTimersRun)
{
    skyloop::test::ScopedDocumentsFolder documents;
    auto* messageManager = juce::MessageManager::getInstance();

    for (auto round = 0; round < 8; ++round)
    {
        SCOPED_TRACE (round);
        auto processor = std::make_unique<PluginProcessor>();
        processor->prepareToPlay (48000.0, 512); // starts the analyser timer
        messageManager->runDispatchLoopUntil (60 + 7 * round);

        std::atomic<bool> destroyed { false };
        std::thread host ([&] {
            processor.reset();
            destroyed = true;
        });

        // The message loop keeps running, as the wrapper's does, while the host thread destroys.
        for (auto waited = 0; ! destroyed && waited < 5000; waited += 2)
            messageManager->runDispatchLoopUntil (2);

        host.join();
        EXPECT_TRUE (destroyed.load());

        // Nothing of the destroyed processor may run afterwards (AddressSanitizer watches this run).
        messageManager->runDispatchLoopUntil (120);
    }
}
