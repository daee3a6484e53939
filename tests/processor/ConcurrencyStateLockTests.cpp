#include "ProcessorTestSupport.h"

#include "processor/Globals.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace skyloop::test;

namespace
{
struct CallbackListener : juce::AudioProcessorParameter::Listener
{
    std::function<void()> onChange;
    void parameterValueChanged (int, float) override
    {
        if (onChange)
            onChange();
    }
    void parameterGestureChanged (int, bool) override {}
};
} // namespace

// An editor control reads and writes EXTRA entries from inside a parameter's listener callback (the
// link buttons' attachments do), holding that parameter's listener lock, while a host restores a state
// on its own thread: the restore holds the state lock and waits for the same listener lock to sweep
// the parameter. Neither may wait for the other for ever. Deadlocked, this test never ends.
TEST (ConcurrencyStateLock, AnEditorCallbackInsideAParameterCallbackGivesWayToARestore)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;

    auto* link = processor.apvts.getParameter (Globals::pLinkEqBtnArray[0]);
    ASSERT_NE (link, nullptr);
    ASSERT_EQ (link->getValue(), 0.0f);

    // The stored state links band 1 and moves Drive. JUCE tells a parameter's listeners last-added
    // first, so while the callback below runs the tree still holds the old link value and the restore
    // has to sweep the link parameter.
    auto* drive = processor.apvts.getParameter (Globals::pDriveSldr);
    const auto driveBefore = drive->getValue();
    link->setValueNotifyingHost (1.0f);
    drive->setValueNotifyingHost (driveBefore > 0.5f ? 0.1f : 0.9f);
    const auto storedDrive = drive->getValue();
    juce::MemoryBlock stored;
    processor.getStateInformation (stored);
    link->setValueNotifyingHost (0.0f);
    drive->setValueNotifyingHost (driveBefore);

    std::thread host;
    bool fired = false;
    CallbackListener listener;
    listener.onChange = [&] {
        if (fired || ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        fired = true;
        host = std::thread ([&] { processor.setStateInformation (stored.getData(), (int) stored.getSize()); });

        // Let the restore take the state lock and reach this parameter's listener lock.
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        processor.getEXTRAState (Globals::pMinQBackupArray[0], Globals::pEXTRATree);
        processor.setEXTRAState (0.5, Globals::pMinQBackupArray[0], Globals::pEXTRATree);
    };

    link->addListener (&listener);
    link->setValueNotifyingHost (1.0f);
    link->removeListener (&listener);

    ASSERT_TRUE (fired);
    host.join();

    // The restore went through whole.
    EXPECT_EQ (link->getValue(), 1.0f);
    EXPECT_EQ (drive->getValue(), storedDrive);

    // Without a restore running, the same calls read and write as ever.
    processor.setEXTRAState (0.5, Globals::pMinQBackupArray[0], Globals::pEXTRATree);
    EXPECT_EQ (processor.getEXTRAState (Globals::pMinQBackupArray[0], Globals::pEXTRATree).toString(), "0.5");
}

// A host saves and restores on its own thread while the plug-in's message thread runs its timers:
// both write through the tree's undo manager (the save flushes the parameters into the tree, the
// timer closes a transaction), which is not thread-safe. Unguarded, ThreadSanitizer reports the race
// here (the CI runs these suites under it); in any build the saves must stay whole.
TEST (ConcurrencyStateLock, HostSavesAndRestoresRaceNoTimerTickOfTheUndoManager)
{
    ScopedDocumentsFolder documents;
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 512); // starts the timer that closes undo transactions

    auto* drive = processor.apvts.getParameter (Globals::pDriveSldr);
    juce::MemoryBlock first;
    processor.getStateInformation (first);

    std::atomic<bool> done { false };
    std::atomic<int> unreadable { 0 };
    std::thread host ([&] {
        juce::Random random (7);

        for (int i = 0; i < 300; ++i)
        {
            drive->setValueNotifyingHost (random.nextFloat());
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);

            if (! processor.restoreState (saved.getData(), (int) saved.getSize()))
                ++unreadable;
        }

        done = true;
    });

    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();
    EXPECT_EQ (unreadable.load(), 0);
    EXPECT_TRUE (processor.restoreState (first.getData(), (int) first.getSize()));
}
