#include "ProcessorTestSupport.h"

#include "processor/Globals.h"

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
