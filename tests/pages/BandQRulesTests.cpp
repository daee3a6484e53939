#include <gtest/gtest.h>

#include "../controls/ControlTestSupport.h"
#include "CaseName.h"
#include "../processor/ProcessorTestSupport.h"
#include "pages/EQ_SldrGUI.h"
#include "processor/PluginProcessor.h"

#include <iterator>
#include <thread>

using namespace skyloop::test;

namespace
{
/** The band panel of a real processor at the page's design size, in a headless window. */
struct BandPanelFixture : testing::Test
{
    BandPanelFixture()
    {
        window.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 642, 306);
        // The first paint attaches the look-and-feels (and hides the Q knobs' value boxes) as on screen.
        window.createComponentSnapshot (window.getLocalBounds());
        pumpMessages();
    }

    MSlider& minQ (int band) { return *panel.minQSliders[band]; }
    MSlider& maxQ (int band) { return *panel.maxQSliders[band]; }
    MToggleButton& link (int band) { return *panel.linkButtons[band]; }

    float parameter (const juce::String& id) { return skyloop::test::plainValue (processor, id); }
    double backup (const juce::String& key) { return (double) processor.getEXTRAState (key, Globals::pEXTRATree); }
    double minBackup (int band) { return backup (Globals::pMinQBackupArray[band]); }
    double maxBackup (int band) { return backup (Globals::pMaxQBackupArray[band]); }

    /** Band 3 (Q 0.4 to 1.1) starts a group and band 6 joins it, each link window then closed. */
    void linkBands3And6()
    {
        setPair (3, 0.4, 1.1);
        clickLink (3);
        closeLinkWindow();
        clickLink (6);
        closeLinkWindow();
    }

    /** Bands 3 and 6 are still linked, both Q knobs of each at q. */
    void expectLinkedPairAt (double q)
    {
        for (const int band : { 3, 6 })
        {
            SCOPED_TRACE (band);
            EXPECT_NEAR (minQ (band).getValue(), q, 1.0e-6);
            EXPECT_NEAR (maxQ (band).getValue(), q, 1.0e-6);
            EXPECT_TRUE (link (band).getToggleState());
        }
    }

    /** The user turns a knob: the value changes and every listener hears of it. */
    void turn (MSlider& knob, double value)
    {
        knob.setValue (value, juce::sendNotificationAsync);
        pumpMessages();
    }

    /** The link window (timer 7) has closed. */
    void closeLinkWindow() { panel.stopTimer (EQ_SldrGUI::linkTimerId); }

    void setPair (int band, double minValue, double maxValue)
    {
        turn (maxQ (band), maxValue);
        turn (minQ (band), minValue);
        turn (maxQ (band), maxValue);
        closeLinkWindow();
    }

    void clickLink (int band)
    {
        mouse.click (link (band), { link (band).getWidth() / 2, link (band).getHeight() / 2 });
        pumpMessages();
    }

    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    TestWindow window { { 0, 0, 642, 306 } };
    MouseDriver mouse { window };
    EQ_SldrGUI panel { processor };
};
} // namespace

//==============================================================================
struct OrderCase
{
    const char* name;
    bool moveMax;
    double value;
    double expectedMin, expectedMax;
};

class BandQOrder : public BandPanelFixture,
                   public testing::WithParamInterface<OrderCase>
{
};

TEST_P (BandQOrder, TheKnobThatMovesPushesTheOtherAlong)
{
    const auto& c = GetParam();
    setPair (1, 0.39, 1.24);
    turn (c.moveMax ? maxQ (1) : minQ (1), c.value);
    EXPECT_NEAR (minQ (1).getValue(), c.expectedMin, 1.0e-6);
    EXPECT_NEAR (maxQ (1).getValue(), c.expectedMax, 1.0e-6);
    EXPECT_NEAR (parameter (Globals::pMinQArray[1]), c.expectedMin, 1.0e-6);
    EXPECT_NEAR (parameter (Globals::pMaxQArray[1]), c.expectedMax, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Band2, BandQOrder,
                          testing::Values (OrderCase { "MinAboveMaxDragsMax", false, 1.5, 1.5, 1.5 },
                                           OrderCase { "MaxBelowMinDragsMin", true, 0.3, 0.3, 0.3 },
                                           OrderCase { "MinBelowMaxAlone", false, 1.0, 1.0, 1.24 },
                                           OrderCase { "MaxAboveMinAlone", true, 1.8, 0.39, 1.8 }),
                          CaseName());

//==============================================================================
TEST_F (BandPanelFixture, ListsHoldTheTenBandsInOrder)
{
    ASSERT_EQ (panel.minQSliders.size(), Globals::numBands);
    ASSERT_EQ (panel.maxQSliders.size(), Globals::numBands);
    ASSERT_EQ (panel.gainSliders.size(), Globals::numBands);
    ASSERT_EQ (panel.linkButtons.size(), Globals::numBands);

    for (int k = 0; k < Globals::numBands; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (panel.minQSliders[k]->getName(), Globals::pMinQArray[k]);
        EXPECT_EQ (panel.maxQSliders[k]->getName(), Globals::pMaxQArray[k]);
        EXPECT_EQ (panel.gainSliders[k]->getName(), Globals::pEqGainArray[k]);
        EXPECT_EQ (panel.bandOfLinkButton (panel.linkButtons[k]), k);
    }
}

TEST_F (BandPanelFixture, LinkingSeedsJoinsAndUnlinkingRestoresBackups)
{
    setPair (3, 0.4, 1.1);
    setPair (6, 0.3, 0.9);
    setPair (0, 0.25, 0.8);

    clickLink (3); // band 4 starts the group
    EXPECT_TRUE (link (3).getToggleState());
    EXPECT_FLOAT_EQ (parameter (Globals::pLinkEqBtnArray[3]), 1.0f);
    EXPECT_NEAR (panel.linkMinSlider.getValue(), 0.4, 1.0e-6);
    EXPECT_NEAR (panel.linkMaxSlider.getValue(), 1.1, 1.0e-6);
    EXPECT_NEAR (minBackup (0), 0.25, 1.0e-6); // every band's backups rewritten
    EXPECT_NEAR (maxBackup (6), 0.9, 1.0e-6);

    closeLinkWindow();
    clickLink (6); // band 7 joins and takes the group's pair
    EXPECT_NEAR (minQ (6).getValue(), 0.4, 1.0e-6);
    EXPECT_NEAR (maxQ (6).getValue(), 1.1, 1.0e-6);
    EXPECT_NEAR (minBackup (6), 0.3, 1.0e-6);
    EXPECT_NEAR (maxBackup (6), 0.9, 1.0e-6);

    closeLinkWindow();
    clickLink (6); // band 7 leaves: its own pair comes back, band 4 stays linked
    EXPECT_FALSE (link (6).getToggleState());
    EXPECT_NEAR (minQ (6).getValue(), 0.3, 1.0e-6);
    EXPECT_NEAR (maxQ (6).getValue(), 0.9, 1.0e-6);
    EXPECT_TRUE (link (3).getToggleState());

    closeLinkWindow();
    clickLink (3); // the last one leaves: link knobs drop to their lowest value
    EXPECT_NEAR (minQ (3).getValue(), 0.4, 1.0e-6);
    EXPECT_NEAR (maxQ (3).getValue(), 1.1, 1.0e-6);
    EXPECT_NEAR (panel.linkMinSlider.getValue(), 0.1, 1.0e-6);
    EXPECT_NEAR (panel.linkMaxSlider.getValue(), 0.1, 1.0e-6);
}

TEST_F (BandPanelFixture, LinkKnobsMoveTheGroupWithoutUnlinking)
{
    linkBands3And6();

    turn (panel.linkMinSlider, 0.6);
    EXPECT_NEAR (minQ (3).getValue(), 0.6, 1.0e-6);
    EXPECT_NEAR (minQ (6).getValue(), 0.6, 1.0e-6);
    EXPECT_TRUE (link (3).getToggleState());
    EXPECT_TRUE (link (6).getToggleState());

    // Link-max below link-min drags link-min down, and the group follows both.
    closeLinkWindow();
    turn (panel.linkMaxSlider, 0.5);
    EXPECT_NEAR (panel.linkMinSlider.getValue(), 0.5, 1.0e-6);
    pumpMessages();
    expectLinkedPairAt (0.5);
}

TEST_F (BandPanelFixture, LinkMinAboveLinkMaxDragsLinkMaxUpAndTheGroupFollows)
{
    linkBands3And6();

    turn (panel.linkMinSlider, 1.6);
    EXPECT_NEAR (panel.linkMaxSlider.getValue(), 1.6, 1.0e-6);
    EXPECT_NEAR (parameter (Globals::pLinkMaxSldr), 1.6f, 1.0e-6);
    pumpMessages();
    expectLinkedPairAt (1.6);
}

/** A link change opens the 50 ms window (timer 7); its first tick closes it. Checked at once, on the
    change's own notification, so no real time passes. */
TEST_F (BandPanelFixture, LinkChangesOpenAFiftyMillisecondWindowClosedByItsFirstTick)
{
    ASSERT_FALSE (panel.isTimerRunning (EQ_SldrGUI::linkTimerId));

    panel.linkMinSlider.setValue (0.6, juce::sendNotificationSync);
    EXPECT_TRUE (panel.isTimerRunning (EQ_SldrGUI::linkTimerId));
    EXPECT_EQ (panel.getTimerInterval (EQ_SldrGUI::linkTimerId), 50);

    panel.timerCallback (EQ_SldrGUI::linkTimerId);
    EXPECT_FALSE (panel.isTimerRunning (EQ_SldrGUI::linkTimerId));

    link (2).setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (panel.getTimerInterval (EQ_SldrGUI::linkTimerId), 50);

    // Band knobs of their own do not open it.
    panel.timerCallback (EQ_SldrGUI::linkTimerId);
    minQ (5).setValue (0.7, juce::sendNotificationSync);
    EXPECT_FALSE (panel.isTimerRunning (EQ_SldrGUI::linkTimerId));
}

/** A band linked in a state that carries no backups for it (an older preset): unlinking gives its
    knobs the lowest Q, 0.1. */
TEST_F (BandPanelFixture, UnlinkingWithoutBackupsRestoresTheLowestQ)
{
    setPair (2, 0.5, 1.3);
    clickLink (2);
    closeLinkWindow();

    auto& state = processor.apvts.state;

    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto id = state.getChild (i).getProperty ("id").toString();

        if (id == Globals::pMinQBackupArray[2] || id == Globals::pMaxQBackupArray[2])
            state.removeChild (i, nullptr);
    }

    ASSERT_EQ (processor.getEXTRAState (Globals::pMinQBackupArray[2], Globals::pEXTRATree).toString(), "Invalid Tree!!");

    clickLink (2);
    EXPECT_FALSE (link (2).getToggleState());
    EXPECT_NEAR (minQ (2).getValue(), 0.1, 1.0e-6);
    EXPECT_NEAR (maxQ (2).getValue(), 0.1, 1.0e-6);
    EXPECT_NEAR (parameter (Globals::pMinQArray[2]), 0.1f, 1.0e-6);
    EXPECT_NEAR (parameter (Globals::pMaxQArray[2]), 0.1f, 1.0e-6);
}

TEST_F (BandPanelFixture, OwnKnobOutsideTheWindowUnlinksThatBandOnly)
{
    linkBands3And6();

    turn (maxQ (6), 1.7);
    EXPECT_FALSE (link (6).getToggleState());
    EXPECT_EQ (link (6).getButtonText(), "UnLinked");
    EXPECT_FLOAT_EQ (parameter (Globals::pLinkEqBtnArray[6]), 0.0f);
    EXPECT_NEAR (maxQ (6).getValue(), 1.7, 1.0e-6); // no restore
    EXPECT_TRUE (link (3).getToggleState());

    turn (panel.linkMinSlider, 0.7);
    EXPECT_NEAR (minQ (3).getValue(), 0.7, 1.0e-6);
    EXPECT_NEAR (minQ (6).getValue(), 0.4, 1.0e-6);
}

TEST_F (BandPanelFixture, AltClickResetsAQKnobToTheBandDefaultAndUnlinksIt)
{
    setPair (9, 0.5, 1.5);
    clickLink (9);
    closeLinkWindow();

    auto& knob = maxQ (9);
    const juce::Point<int> centre { knob.getWidth() / 2, knob.getHeight() / 2 };
    mouse.click (knob, centre, juce::ModifierKeys::altModifier);
    pumpMessages();
    EXPECT_NEAR (knob.getValue(), 0.21, 1.0e-6);
    EXPECT_FALSE (link (9).getToggleState());

    // 0.19 is below max-Q 0.21, so nothing else moves.
    mouse.click (minQ (9), centre, juce::ModifierKeys::altModifier);
    pumpMessages();
    EXPECT_NEAR (minQ (9).getValue(), 0.19, 1.0e-6);
    EXPECT_NEAR (maxQ (9).getValue(), 0.21, 1.0e-6);
}

TEST_F (BandPanelFixture, ApplyingAStateLeavesBackupsLinksAndPairsAsStored)
{
    // The stored state: bands 4 and 7 linked at the group's pair, with their own pairs in the backups.
    setPair (3, 0.4, 1.1);
    setPair (6, 0.3, 0.9);
    clickLink (3);
    closeLinkWindow();
    clickLink (6);
    closeLinkWindow();
    const auto stored = skyloop::test::stateOf (processor);

    // Something else entirely before the restore.
    clickLink (6);
    closeLinkWindow();
    clickLink (3);
    closeLinkWindow();
    setPair (3, 1.5, 1.9);
    setPair (6, 1.2, 1.3);
    processor.setEXTRAState (0.77, Globals::pMinQBackupArray[6], Globals::pEXTRATree);
    pumpMessages();

    processor.setStateInformation (stored.getData(), (int) stored.getSize());
    pumpMessages();

    EXPECT_FALSE (panel.isApplyingState());
    EXPECT_TRUE (link (3).getToggleState());
    EXPECT_TRUE (link (6).getToggleState());
    EXPECT_EQ (link (6).getButtonText(), juce::String()); // not unlinked on the way
    EXPECT_NEAR (minBackup (6), 0.3, 1.0e-6);
    EXPECT_NEAR (maxBackup (6), 0.9, 1.0e-6);
    EXPECT_NEAR (minBackup (3), 0.4, 1.0e-6);

    for (const int band : { 3, 6 })
    {
        SCOPED_TRACE (band);
        EXPECT_NEAR (minQ (band).getValue(), 0.4, 1.0e-6);
        EXPECT_NEAR (maxQ (band).getValue(), 1.1, 1.0e-6);
        EXPECT_NEAR (parameter (Globals::pMinQArray[band]), 0.4f, 1.0e-6);
    }

    EXPECT_NEAR (panel.linkMinSlider.getValue(), 0.4, 1.0e-6);
    EXPECT_NEAR (panel.linkMaxSlider.getValue(), 1.1, 1.0e-6);
}

TEST_F (BandPanelFixture, BandSwitchTakesClicksOnItsCircleOnlyLinkButtonEverywhere)
{
    auto& bandSwitch = *panel.activeSwitches[2];
    const auto before = bandSwitch.getToggleState();
    mouse.click (bandSwitch, { 1, 1 });
    pumpMessages();
    EXPECT_EQ (bandSwitch.getToggleState(), before);
    mouse.click (bandSwitch, { bandSwitch.getWidth() / 2, bandSwitch.getHeight() / 2 });
    pumpMessages();
    EXPECT_NE (bandSwitch.getToggleState(), before);

    mouse.click (link (2), { 1, 1 });
    pumpMessages();
    EXPECT_TRUE (link (2).getToggleState());
}

//==============================================================================
struct SweepCase
{
    const char* name;
    bool gainFader; // else a max-Q knob
    bool vertical;  // the drag direction that moves it
    double travel;  // the drag distance for a full sweep, as a share of the control's height or width
};

class BandControlSweep : public BandPanelFixture,
                         public testing::WithParamInterface<SweepCase>
{
};

TEST_P (BandControlSweep, OneDragDistanceSweepsTheWholeRange)
{
    const auto& c = GetParam();
    auto& control = c.gainFader ? *panel.gainSliders[3] : maxQ (3);
    control.setValue (control.getMinimum(), juce::sendNotificationSync);
    pumpMessages();

    const auto distance = (int) (c.travel * (c.vertical ? control.getHeight() : control.getWidth()));
    const juce::Point<int> start { c.vertical ? control.getWidth() / 2 : 1, c.vertical ? control.getHeight() - 1 : control.getHeight() / 2 };
    const auto end = c.vertical ? start.translated (0, -distance) : start.translated (distance, 0);

    mouse.move (control, start);
    mouse.down (control, start);
    mouse.drag (control, (start + end) / 2);
    mouse.drag (control, end);
    mouse.up (control, end);
    pumpMessages();

    EXPECT_NEAR (control.getValue(), control.getMaximum(), 0.01 * (control.getMaximum() - control.getMinimum()));
}

INSTANTIATE_TEST_SUITE_P (BandPanel, BandControlSweep,
                          testing::Values (SweepCase { "GainFaderOverNinetyPercentOfItsHeight", true, true, 0.9 },
                                           SweepCase { "QKnobHorizontallyOverItsWidth", false, false, 1.0 }),
                          CaseName());

TEST_F (BandPanelFixture, FrequencyLabelsFollowTheScale)
{
    // A label per band (empty ones are not checked).
    const char* const iso[] { "31", "62", "125", "250", "500", "1000", "2000", "4000", "8000", "16000" };
    const char* const master[] { "60", "170", "310", "600", "1000", "3000", "6000", "12000", "14000", "16000" };
    const char* const e[] { "20", "", "", "", "", "", "", "", "", "10548" };
    static_assert (std::size (iso) == Globals::numBands && std::size (master) == Globals::numBands && std::size (e) == Globals::numBands,
                   "a label per band");

    struct Case
    {
        const char* scale;
        const char* const* labels;
    };

    const Case cases[] = { { "ISO", iso }, { "MASTER", master }, { "E", e } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto index = Globals::tuneDisplayName.indexOf (c.scale);
        ASSERT_GE (index, 0);
        skyloop::test::setPlainValue (processor, Globals::pScaleBox, (float) index);
        pumpMessages();

        const auto texts = panel.frequencyLabelTexts();
        ASSERT_EQ (texts.size(), Globals::numBands);

        for (int k = 0; k < Globals::numBands; ++k)
        {
            if (*c.labels[k] == 0)
                continue;

            EXPECT_EQ (texts[k], c.labels[k]) << "band " << k + 1;
        }
    }
}

/** A host restores a state while the EQ page is open in which band 7 is linked, while the panel has it
    unlinked: its link switch arrives first (the tree sweeps the parameters in the order of their
    identifiers), then its Q values, at a band now linked and outside any link window. They must not
    count as the user turning a linked band's knob, which would unlink it again. */
class BandQHostRestore : public BandPanelFixture,
                         public testing::WithParamInterface<bool>
{
};

TEST_P (BandQHostRestore, LinksAndPairsArriveAsStored)
{
    const auto fromHostThread = GetParam();
    setPair (6, 0.3, 0.9);
    linkBands3And6();
    const auto stored = skyloop::test::stateOf (processor);

    clickLink (6); // band 7 leaves the group and takes its own pair back
    closeLinkWindow();
    ASSERT_FALSE (link (6).getToggleState());
    ASSERT_NEAR (maxQ (6).getValue(), 0.9, 1.0e-6);

    if (fromHostThread)
    {
        std::thread host ([&] { processor.setStateInformation (stored.getData(), (int) stored.getSize()); });
        host.join();
    }
    else
    {
        processor.setStateInformation (stored.getData(), (int) stored.getSize());
    }

    pumpMessages();
    ASSERT_FALSE (panel.isApplyingState());

    for (const int band : { 3, 6 })
    {
        SCOPED_TRACE (band);
        EXPECT_TRUE (link (band).getToggleState());
        EXPECT_FLOAT_EQ (parameter (Globals::pLinkEqBtnArray[band]), 1.0f);
        EXPECT_NEAR (minQ (band).getValue(), 0.4, 1.0e-6);
        EXPECT_NEAR (maxQ (band).getValue(), 1.1, 1.0e-6);
    }
}

INSTANTIATE_TEST_SUITE_P (MessageAndHostThread, BandQHostRestore, testing::Bool(),
                          [] (const auto& instance) { return std::string (instance.param ? "hostThread" : "messageThread"); });
