#include "BrowserTestSupport.h"

#include <gtest/gtest.h>

namespace skyloop::test
{
namespace
{
/** A message box as JUCE shows one asynchronously: a window of its own, modal, deleted when dismissed. */
juce::Component* showModalBox()
{
    auto* box = new skyloop::test::TestWindow ({ 0, 0, 200, 80 });
    box->enterModalState (false, nullptr, true);
    return box;
}

juce::File writeForeignPreset (const juce::File& folder)
{
    const auto file = folder.getChildFile ("Foreign" + Globals::PresetExtention);
    EXPECT_TRUE (file.replaceWithText ("not a preset"));
    return file;
}
} // namespace

/** A warning still on screen when the editor closes goes with the browser that showed it. Left behind,
    it outlived the editor and JUCE deleted it while shutting down, on the host's thread (assertions, and a
    window destroyed off the message thread, when jalv quit with a "Load Preset" warning open). */
class BrowserMessageBoxes : public BrowserFixture
{
protected:
    void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }
};

TEST_F (BrowserMessageBoxes, AWarningStillShownIsClosedWithTheBrowser)
{
    juce::Component::SafePointer<juce::Component> box;
    browser->messageBox = [&box] (const juce::String&, const juce::String&) { box = showModalBox(); };

    EXPECT_FALSE (browser->applyPresetFile (writeForeignPreset (presets())));
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isCurrentlyModal (false));

    browser.reset();

    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    pumpMessages();
}

TEST_F (BrowserMessageBoxes, OnlyItsOwnStillShownBoxesAreClosed)
{
    // Another modal window (not the browser's) and a box the user has already dismissed.
    skyloop::test::TestWindow othersModal ({ 0, 0, 100, 50 });
    othersModal.enterModalState (false, nullptr, false);

    juce::Component::SafePointer<juce::Component> dismissed;
    browser->messageBox = [&dismissed] (const juce::String&, const juce::String&) { dismissed = showModalBox(); };
    EXPECT_FALSE (browser->applyPresetFile (writeForeignPreset (presets())));
    ASSERT_NE (dismissed, nullptr);
    dismissed->exitModalState (0);
    pumpMessages();
    EXPECT_EQ (dismissed, nullptr);

    // A messageBox that opens no window of its own while the other modal window is up.
    browser->messageBox = [this] (const juce::String& t, const juce::String& m) { messages.push_back ({ t, m }); };
    EXPECT_FALSE (browser->applyPresetFile (writeForeignPreset (presets())));
    EXPECT_EQ (messages.size(), 1u);

    browser.reset();

    EXPECT_TRUE (othersModal.isCurrentlyModal (false));
    othersModal.exitModalState (0);
    pumpMessages();
}
} // namespace skyloop::test
