#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

// Whole-state restores from a host's own thread while the editor is open and the message loop runs:
// the restored state must arrive exactly as stored, whatever the editor's rules make of the control
// changes the restore causes (the EQ flip negates band gains, a linked band whose Q moves unlinks).

using namespace skyloop::test;

namespace
{
/** Everything the EQ flip and the Q-link rules could change: band gains, Flip Eq, the links and their
    knobs, every band's Q pair (parameters) and the Q backups (EXTRA entries). */
struct RulesTouchedSettings
{
    juce::StringArray values;

    static RulesTouchedSettings of (PluginProcessor& p)
    {
        RulesTouchedSettings s;
        const auto add = [&s] (const juce::String& id, const juce::String& value) { s.values.add (id + "=" + value); };
        const auto parameter = [&p, &add] (const juce::String& id) { add (id, juce::String (p.apvts.getRawParameterValue (id)->load())); };

        parameter (Globals::pFlipEqBtn);
        parameter (Globals::pLinkMinSldr);
        parameter (Globals::pLinkMaxSldr);

        for (int band = 0; band < Globals::numBands; ++band)
        {
            parameter (Globals::pEqGainArray[band]);
            parameter (Globals::pLinkEqBtnArray[band]);
            parameter (Globals::pMinQArray[band]);
            parameter (Globals::pMaxQArray[band]);
            add (Globals::pMinQBackupArray[band], p.getEXTRAState (Globals::pMinQBackupArray[band], Globals::pEXTRATree).toString());
            add (Globals::pMaxQBackupArray[band], p.getEXTRAState (Globals::pMaxQBackupArray[band], Globals::pEXTRATree).toString());
        }

        return s;
    }

    /** The first difference, for the failure message. */
    juce::String firstDifference (const RulesTouchedSettings& other) const
    {
        for (int i = 0; i < values.size(); ++i)
            if (values[i] != other.values[i])
                return values[i] + " restored as " + other.values[i];

        return {};
    }
};
} // namespace

class ConcurrencyStateRestore : public PanelFixture
{
protected:
    void openEditor()
    {
        PanelFixture::openEditor();
        pumpMessages();
    }

    /** Puts the settings of one state in place as a stored session would hold them: a group of linked
        bands with the link knobs on their pair and every band's Q pair in its backups. (Made before
        the editor opens, so only the restores meet the editor's rules.) */
    void makeState (bool flip, float gainBase, float gainStep, std::initializer_list<int> linkedBands, float qBase)
    {
        setParameter (Globals::pFlipEqBtn, flip ? 1.0f : 0.0f);

        for (int band = 0; band < Globals::numBands; ++band)
        {
            const auto minQ = qBase + 0.03f * (float) band, maxQ = qBase + 0.5f + 0.05f * (float) band;
            setParameter (Globals::pEqGainArray[band], gainBase + gainStep * (float) band);
            setParameter (Globals::pMinQArray[band], minQ);
            setParameter (Globals::pMaxQArray[band], maxQ);
            setParameter (Globals::pLinkEqBtnArray[band], 0.0f);
            setExtra ((double) minQ, Globals::pMinQBackupArray[band]);
            setExtra ((double) maxQ, Globals::pMaxQBackupArray[band]);
        }

        for (auto band : linkedBands)
            setParameter (Globals::pLinkEqBtnArray[band], 1.0f);

        setParameter (Globals::pLinkMinSldr, qBase);
        setParameter (Globals::pLinkMaxSldr, qBase + 0.5f);
        pumpMessages();
    }

    /** The host's restore on a thread of its own, with the message loop running meanwhile; then the
        loop delivers whatever the restore left for it. */
    void restoreFromAHostThread (const juce::MemoryBlock& blob)
    {
        std::atomic<bool> done { false };
        std::thread host ([&] {
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
            done = true;
        });

        while (! done.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        host.join();
        pumpMessages();
    }
};

TEST_F (ConcurrencyStateRestore, HostThreadRestoresArriveAsStoredWithTheEditorOpen)
{
    // Two states that differ in Flip Eq, in every gain and Q, and in which bands are linked.
    makeState (true, -9.0f, 1.7f, { 3, 6 }, 0.3f);
    const auto expectedA = RulesTouchedSettings::of (*processor);
    juce::MemoryBlock stateA;
    processor->getStateInformation (stateA);

    makeState (false, 7.5f, -1.3f, { 1, 8 }, 0.5f);
    const auto expectedB = RulesTouchedSettings::of (*processor);
    juce::MemoryBlock stateB;
    processor->getStateInformation (stateB);

    ASSERT_NE (expectedA.values, expectedB.values);
    ASSERT_EQ (expectedA.values.size(), 3 + 6 * Globals::numBands);

    openEditor();
    ASSERT_EQ (RulesTouchedSettings::of (*processor).values, expectedB.values) << "opening the editor changes nothing";

    constexpr int restores = 300;
    int wrong = 0;
    juce::String firstFault;

    for (int i = 0; i < restores; ++i)
    {
        const auto toA = i % 2 == 0;
        restoreFromAHostThread (toA ? stateA : stateB);

        const auto& expected = toA ? expectedA : expectedB;
        const auto restored = RulesTouchedSettings::of (*processor);

        if (restored.values != expected.values)
        {
            ++wrong;
            if (firstFault.isEmpty())
                firstFault = "restore " + juce::String (i) + ": " + expected.firstDifference (restored);
        }
    }

    EXPECT_EQ (wrong, 0) << firstFault;
}

TEST_F (ConcurrencyStateRestore, AUserFlipWhileARestoreIsPendingStillFlips)
{
    openEditor();
    auto& gui = editor->mainPanel;
    const auto gain1 = Globals::pEqGainArray[0];
    setParameter (gain1, 5.0f);
    pumpMessages();

    // A restore has begun on another thread and not settled yet.
    processor->stateRestores.begin();
    ASSERT_TRUE (gui.isApplyingState());

    MouseDriver mouse (*window);
    mouse.click (gui.flipEqButton, { gui.flipEqButton.getWidth() / 2, gui.flipEqButton.getHeight() / 2 });
    processor->stateRestores.finish();
    pumpMessages();

    EXPECT_EQ (parameter (Globals::pFlipEqBtn), 1.0f);
    EXPECT_FLOAT_EQ (parameter (gain1), -5.0f);
    EXPECT_FALSE (gui.isApplyingState());
}

TEST (ConcurrencyStateRestoreTracker, ARestoreOnAnotherThreadSettlesOnlyAfterWhatItPostedWasDelivered)
{
    StateRestoreTracker tracker;
    std::atomic<int> delivered { 0 };
    bool settledBeforeDelivery = false;

    std::thread host ([&] {
        const StateRestoreTracker::Scope restoring (tracker);
        // What an attachment does when its parameter changes off the message thread.
        juce::MessageManager::callAsync ([&] {
            settledBeforeDelivery = ! tracker.isApplying();
            ++delivered;
        });
    });
    host.join();

    EXPECT_TRUE (tracker.isApplying()); // finished on its thread, but its update is still queued

    for (int turns = 0; turns < 100 && tracker.isApplying(); ++turns)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    EXPECT_EQ (delivered.load(), 1);
    EXPECT_FALSE (settledBeforeDelivery);
    EXPECT_FALSE (tracker.isApplying());
}
