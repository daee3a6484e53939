#include "EditorTestSupport.h"

#include "controls/HelpTexts.h"

using namespace skyloop::test;

namespace
{
juce::String tooltipText (int n)
{
    return juce::String::fromUTF8 (HelpTexts::tooltipTexts[(size_t) n]);
}

/** The band help the strip must show: the table's entry, or the composed text for an empty slot. */
juce::String expectedBandHelp (int slot, int band, float gain, int scaleGroup, int matrixGroup)
{
    if (const auto* text = LabelDisplay::storage().texts[(size_t) slot]; text != nullptr && *text != 0)
        return juce::String::fromUTF8 (text);

    return "Band " + juce::String (band) + (gain > 0.0f ? "Boost" : "Cut") + juce::String::fromUTF8 (" \xe2\x80\xa2 Scale")
           + juce::String (scaleGroup) + juce::String::fromUTF8 (" \xe2\x80\xa2 Matrix") + juce::String (matrixGroup);
}
} // namespace

class HoverHelp : public PanelFixture
{
protected:
    juce::String shownAfterHovering (juce::Component& c, juce::Point<int> where)
    {
        panel->helpStrip.sendChangedComponent (LabelDisplay::NoTooltip);
        MouseDriver mouse (*window);
        mouse.move (c, where);
        mouse.move (c, where + juce::Point<int> (1, 0));
        return panel->helpStrip.valueLabel.getText();
    }
};

TEST_F (HoverHelp, EachControlShowsItsHelpText)
{
    auto& gui = openPanel();

    struct Case
    {
        juce::Component* component;
        int tooltip;
    };

    const Case cases[] = {
        { &gui.eqMultiKnob, 7 },
        { &gui.driveMultiKnob, 8 },
        { &gui.driveKnob, 9 },
        { &gui.voicingKnob, 10 },
        { &gui.eqSatKnob, 11 },
        { &gui.voiSatKnob, 12 },
        { &gui.mainOutKnob, 13 },
        { &gui.trimInKnob, 14 },
        { &gui.trimOutKnob, 15 },
        { &gui.powerButton, 16 },
        { &gui.flipEqButton, 17 },
        { pages->minQs[4], 25 },
        { pages->maxQs[7], 26 },
        { &gui.scaleStepButton, 30 },
        { &pages->graphTypeSelector, 35 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.component->getName() + " -> " + juce::String (c.tooltip));
        EXPECT_EQ (shownAfterHovering (*c.component, { 10, 10 }), tooltipText (c.tooltip));
    }

    gui.panelSwitch.setValue (1.0, juce::sendNotificationSync);

    for (int k = 0; k < Globals::numDrives; ++k)
        EXPECT_EQ (shownAfterHovering (*pages->drives[k], { 10, 10 }), tooltipText (1 + k)) << "drive " << k + 1;
}

TEST_F (HoverHelp, SelectionDependentTexts)
{
    auto& gui = openPanel();

    struct Case
    {
        const juce::String& parameterId;
        float value;
        juce::Component* component;
        int tooltip;
    };

    const Case cases[] = {
        { Globals::pScaleBox, 3.0f, &gui.scaleStepButton, 31 }, // F#/Gb, a key scale
        { Globals::pScaleBox, 13.0f, &gui.scaleStepButton, 32 },
        { Globals::pScaleBox, 14.0f, &gui.scaleStepButton, 33 },
        { Globals::pMatrixMSDIBox, 0.0f, &gui.matrixStepButton, 20 },
        { Globals::pMatrixMSDIBox, 2.0f, &gui.matrixStepButton, 22 },
        { Globals::pMatrixMSDIBox, 4.0f, &gui.matrixStepButton, 24 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterId + " = " + juce::String (c.value));
        setParameter (c.parameterId, c.value);
        pumpMessages();
        EXPECT_EQ (shownAfterHovering (*c.component, { 30, 30 }), tooltipText (c.tooltip));
    }

    const std::pair<double, int> graphTypes[] = { { 0.0, 35 }, { 1.0, 36 }, { 2.0, 34 } };
    for (const auto& [value, tooltip] : graphTypes)
    {
        pages->graphTypeSelector.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (shownAfterHovering (pages->graphTypeSelector, { 5, 5 }), tooltipText (tooltip)) << value;
    }
}

TEST_F (HoverHelp, PartsOfAControlShowTheHelpOfTheControl)
{
    // The drop-downs' header and items and a knob's value box take the mouse themselves.
    auto& gui = openPanel();

    juce::Label* valueBox = nullptr;
    for (auto* child : gui.driveKnob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueBox = label;

    ASSERT_NE (valueBox, nullptr);
    valueBox->setVisible (true);

    struct Case
    {
        const char* name;
        juce::Component* part;
        int tooltip;
    };

    const Case closed[] = {
        { "scale header (ISO)", &gui.scaleBox.headerButton, 30 },
        { "matrix header (Stereo)", &gui.matrixBox.headerButton, 20 },
        { "drive value box", valueBox, 9 },
    };

    for (const auto& c : closed)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.part->isShowing());
        EXPECT_EQ (shownAfterHovering (*c.part, c.part->getLocalBounds().getCentre()), tooltipText (c.tooltip));
    }

    // An item of the open scale grid explains the scale chosen now (MASTER).
    setParameter (Globals::pScaleBox, 14.0f);
    pumpMessages();
    MouseDriver (*window).click (gui.scaleBox.headerButton, { 5, 5 });
    ASSERT_TRUE (gui.scaleBox.isGridOpen());
    EXPECT_EQ (shownAfterHovering (*gui.scaleBox.itemButtons[2], { 3, 3 }), tooltipText (33));
}

TEST_F (HoverHelp, PageSwitchUpperHundredPixelsExplainTheEqPage)
{
    auto& gui = openPanel();
    ASSERT_EQ (gui.panelSwitch.getHeight(), 198);

    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 0 }), tooltipText (18));
    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 98 }), tooltipText (18));
    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 100 }), tooltipText (19));
    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 190 }), tooltipText (19));
}

TEST_F (HoverHelp, BandFaderShowsTheBandHelpOfItsBandGainScaleAndMatrix)
{
    openPanel();

    struct Case
    {
        int band;
        float gain;
        float scale, matrix;
        int slot, scaleGroup, matrixGroup;
    };

    const Case cases[] = {
        { 0, 4.0f, 0.0f, 0.0f, 750, 0, 0 },                        // boost, ISO, Stereo
        { 0, -4.0f, 0.0f, 0.0f, 0, 0, 0 },                         // cut
        { 9, 1.0f, 9.0f, 4.0f, 1434, 1, 4 },                       // scale "C", Side
        { 3, -2.0f, 13.0f, 1.0f, ((3 * 15) + 13) * 5 + 0, 13, 0 }, // MIX, L reads as Stereo
        { 5, 0.0f, 14.0f, 3.0f, ((15 * 15) + 14) * 5 + 3, 14, 3 }, // 0 dB indexes the boost half
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("slot " + juce::String (c.slot));
        setParameter (Globals::pScaleBox, c.scale);
        setParameter (Globals::pMatrixMSDIBox, c.matrix);
        setParameter (Globals::pEqGainArray[c.band], c.gain);
        pumpMessages();

        EXPECT_EQ (shownAfterHovering (*pages->gains[c.band], { 20, 40 }),
                   expectedBandHelp (c.slot, c.band, c.gain, c.scaleGroup, c.matrixGroup));
    }
}

TEST_F (HoverHelp, NothingChangesWhileHelpIsOffOrPaused)
{
    auto& gui = openPanel();
    gui.tooltipSwitch.setToggleState (false, juce::sendNotificationSync);

    EXPECT_EQ (shownAfterHovering (gui.driveKnob, { 10, 10 }), juce::String());

    gui.tooltipSwitch.setToggleState (true, juce::sendNotificationSync);
    gui.presetChanged (1); // the browser made a preset current
    EXPECT_EQ (shownAfterHovering (gui.driveKnob, { 10, 10 }), juce::String());
    EXPECT_EQ (shownAfterHovering (*pages->gains[2], { 10, 10 }), juce::String());
}

TEST_F (HoverHelp, LeavingAControlClearsTheStrip)
{
    auto& gui = openPanel();
    ASSERT_EQ (shownAfterHovering (gui.driveKnob, { 10, 10 }), tooltipText (9));

    MouseDriver mouse (*window);
    mouse.move (gui.driveKnob, { 10, 10 });
    mouse.leaveWindow();

    EXPECT_EQ (gui.helpStrip.valueLabel.getText(), juce::String());
}
