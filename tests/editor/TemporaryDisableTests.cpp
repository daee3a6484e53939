/*
 * Tests that holding Alt and Command together while the pointer is over a control switches that
 * control off until the keys are released. Each test sets the keys in heldKeys, moves the pointer
 * with pointAt, then runs one timer pass with tick. The results are checked through the
 * processor's parameters and through the control's alpha and enabled state. The SetUp order
 * matters: the panel is opened first, and only then is its key query replaced by a lambda that
 * reads heldKeys.
 */
#include "EditorTestSupport.h"

using namespace skyloop::test;

namespace
{
using Mods = juce::ModifierKeys;
// The chord is both modifier bits together. The tests add Shift to show that extra keys are
// ignored, and hold each key alone to show that one key never disables.
constexpr int altCommand = Mods::altModifier | Mods::commandModifier;
} // namespace

class TemporaryDisable : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        openPanel();
        // Each call reads heldKeys at that moment, so a test changes the keys by plain assignment
        // before the next tick.
        panel->currentModifiers = [this] { return Mods (heldKeys); };
    }

    void pointAt (juce::Component& c)
    {
        MouseDriver mouse (*window);
        // Each call makes a new MouseDriver and moves to the centre of the control, passing the
        // held keys along with the move.
        mouse.move (c, { c.getWidth() / 2, c.getHeight() / 2 }, heldKeys);
    }

    // Runs one pass of the panel's timer directly, so each test steps the panel without waiting
    // for a real timer.
    void tick() { panel->timerCallback (0); }

    bool enabledInBothEngines (const juce::String& id)
    {
        // Uses getParam's result as a truth value; nothing else in the fixture touches the engines
        // here.
        return processor->getParam (id);
    }

    int heldKeys = 0;
};

TEST_F (TemporaryDisable, MainKnobIsDisabledWhileTheKeysAreHeldOverIt)
{
    auto& knob = panel->driveKnob;

    heldKeys = altCommand | Mods::shiftModifier; // Shift does not matter
    pointAt (knob);
    tick();

    EXPECT_FALSE (enabledInBothEngines (Globals::pDriveSldr));
    EXPECT_NEAR (knob.getAlpha(), 0.5f, 0.01f);
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_TRUE (enabledInBothEngines (Globals::pMainOutSldr)) << "only the control pointed at";

    heldKeys = 0;
    tick();

    EXPECT_TRUE (enabledInBothEngines (Globals::pDriveSldr));
    EXPECT_FLOAT_EQ (knob.getAlpha(), 1.0f);
    EXPECT_TRUE (knob.isEnabled());
}

TEST_F (TemporaryDisable, OnlyTheExactChordDisables)
{
    const int chords[] = { Mods::altModifier, Mods::commandModifier, Mods::shiftModifier, 0 };

    for (auto chord : chords)
    {
        SCOPED_TRACE (chord);
        heldKeys = chord;
        pointAt (panel->voicingKnob);
        tick();
        EXPECT_TRUE (enabledInBothEngines (Globals::pVoiSldr));
    }
}

TEST_F (TemporaryDisable, SweptFadersStayDisabledUntilBothKeysAreReleased)
{
    heldKeys = altCommand;
    for (int band : { 1, 2, 3 })
    {
        // Sweeping bands 1 to 3 while the chord is held leaves each of them off. Band 0 is never
        // pointed at, so it stays on.
        pointAt (*pages->gains[band]);
        tick();
    }

    // Moving on to a knob outside the EQ page must not re-enable the bands swept before it.
    pointAt (panel->mainOutKnob);
    tick();

    for (int band : { 1, 2, 3 })
        EXPECT_FALSE (enabledInBothEngines (Globals::pEqGainArray[band])) << band;
    EXPECT_TRUE (enabledInBothEngines (Globals::pEqGainArray[0]));
    EXPECT_EQ (pages->lastShownQ, &panel->mainOutKnob) << "the EQ page's read-outs are refreshed";

    // Releasing Command while Alt is still held breaks the chord, but the swept faders stay off
    // until both keys are up.
    heldKeys = Mods::altModifier; // Command released, Alt still held
    tick();
    EXPECT_FALSE (enabledInBothEngines (Globals::pEqGainArray[2]));

    heldKeys = 0;
    tick();
    for (int band : { 1, 2, 3 })
        EXPECT_TRUE (enabledInBothEngines (Globals::pEqGainArray[band])) << band;
    EXPECT_TRUE (enabledInBothEngines (Globals::pMainOutSldr));
}

TEST_F (TemporaryDisable, MaxQKnobSwitchesItsBandsQPair)
{
    heldKeys = altCommand;
    pointAt (*pages->maxQs[6]);
    tick();

    EXPECT_FALSE (enabledInBothEngines (Globals::pMinQArray[6]));
    EXPECT_NEAR (pages->minQs[6]->getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (pages->maxQs[6]->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (pages->currentQReadout->valueLabel.getText(), "0.71");

    heldKeys = 0;
    tick();
    EXPECT_TRUE (enabledInBothEngines (Globals::pMinQArray[6]));
    EXPECT_TRUE (pages->maxQs[6]->isEnabled());
}

TEST_F (TemporaryDisable, TrimsAndSwitchesNeverTakePart)
{
    heldKeys = altCommand;

    for (juce::Component* c : { (juce::Component*) &panel->trimInKnob, (juce::Component*) &panel->polarityButton,
                                (juce::Component*) &panel->panelSwitch })
    {
        pointAt (*c);
        tick();
        EXPECT_TRUE (c->isEnabled()) << c->getName();
        EXPECT_FLOAT_EQ (c->getAlpha(), 1.0f);
    }
}

TEST_F (TemporaryDisable, ClosingThePanelReEnablesEverything)
{
    heldKeys = altCommand;
    pointAt (panel->driveKnob);
    tick();
    pointAt (*pages->gains[4]);
    tick();
    pointAt (*pages->minQs[8]);
    tick();
    pointAt (*pages->drives[0]);
    tick();

    ASSERT_FALSE (enabledInBothEngines (Globals::pDriveSldr));
    ASSERT_FALSE (enabledInBothEngines (Globals::pEqGainArray[4]));
    ASSERT_FALSE (enabledInBothEngines (Globals::pMinQArray[8]));

    // Destroying the panel has to restore every flag in both engines to 1, including controls that
    // were left disabled.
    panel.reset();

    using Flags = SubProcessor::ControlEnableFlags;
    for (auto* engine : { &processor->mainProcessor, &processor->responseProcessor })
    {
        const auto& flags = engine->controlEnableFlags;
        EXPECT_EQ (flags.controls[Flags::drive].load(), 1);
        EXPECT_EQ (flags.controls[Flags::drive1].load(), 1);
        EXPECT_EQ (flags.bandGain[4].load(), 1);
        EXPECT_EQ (flags.minQ[8].load(), 1);
    }

    EXPECT_TRUE (enabledInBothEngines (Globals::pDriveSldr));
    EXPECT_TRUE (enabledInBothEngines (Globals::pEqGainArray[4]));
    EXPECT_TRUE (enabledInBothEngines (Globals::pMinQArray[8]));
    EXPECT_TRUE (enabledInBothEngines (Globals::pDriveSatSliderArray[0]));
}

TEST_F (TemporaryDisable, EachTickReadsTheKeysOnce)
{
    // Each read is a round trip to the window system; a pass over every control reads once.
    int reads = 0;
    // Counts every key read, so the test can see exactly how many reads one pass makes.
    panel->currentModifiers = [&reads, this] { ++reads; return Mods (heldKeys); };

    for (const auto keys : { 0, altCommand })
    {
        SCOPED_TRACE (keys);
        heldKeys = keys;
        pointAt (panel->driveKnob);
        // The count is cleared after pointAt, so only the reads made by tick are counted.
        reads = 0;
        tick();
        EXPECT_EQ (reads, 1);
    }
}

/** With the pointer away from the panel and every control on, a pass could change nothing: the keys
    (a round trip to the window system) are not read; a control left off is still switched back on. */
TEST_F (TemporaryDisable, AwayFromThePanelWithEveryControlOnTheKeysAreNotRead)
{
    int reads = 0;
    panel->currentModifiers = [&reads, this] { ++reads; return Mods (heldKeys); };
    MouseDriver mouse (*window);
    mouse.leaveWindow();
    ASSERT_FALSE (panel->isMouseOverOrDragging (true));

    // With the pointer gone and no control off, the pass has nothing to change and makes no read.
    tick();
    EXPECT_EQ (reads, 0);

    heldKeys = altCommand;
    pointAt (panel->driveKnob);
    tick();
    ASSERT_FALSE (panel->driveKnob.isEnabled());
    // Drive is left off while the pointer leaves, so the next pass still reads the keys once and
    // switches Drive back on.
    mouse.leaveWindow();
    heldKeys = 0;
    reads = 0;
    tick();
    EXPECT_EQ (reads, 1);
    EXPECT_TRUE (panel->driveKnob.isEnabled());
}
