/*
 * Checks the text the help strip shows while the mouse is over each panel control, over parts of
 * controls, and over the page controls that FakePages attaches. Each check clears the strip, moves
 * a simulated mouse onto the component and one pixel further, and reads the strip's value label.
 * It compares that text with the HelpTexts::tooltipTexts entry named by a LabelDisplay tooltip
 * number. Where the text depends on a parameter (scale, matrix, graph type, band gain), the test
 * sets the parameter and pumps messages before hovering.
 */
#include "EditorTestSupport.h"

#include "controls/HelpTexts.h"

using namespace skyloop::test;
using L = LabelDisplay;

namespace
{
juce::String tooltipText (int n)
{
    // The table holds UTF-8 strings, so the entry is read with fromUTF8 to compare equal to the
    // label's juce::String.
    return juce::String::fromUTF8 (HelpTexts::tooltipTexts[(size_t) n]);
}

/** The band help the strip must show: the table's entry, or the composed text for an empty slot. */
juce::String expectedBandHelp (int slot, int band, float gain, int scaleGroup, int matrixGroup)
{
    // A slot whose table entry is null or empty has no written text. Then the strip is expected to
    // build one from the band number, Boost or Cut, and the scale and matrix group numbers.
    if (const auto* text = LabelDisplay::storage().texts[(size_t) slot]; text != nullptr && *text != 0)
        return juce::String::fromUTF8 (text);

    // Only a gain above zero reads as Boost here; 0 dB and below give Cut.
    return "Band " + juce::String (band) + (gain > 0.0f ? "Boost" : "Cut") + juce::String::fromUTF8 (" \xe2\x80\xa2 Scale")
           + juce::String (scaleGroup) + juce::String::fromUTF8 (" \xe2\x80\xa2 Matrix") + juce::String (matrixGroup);
}
} // namespace

class HoverHelp : public PanelFixture
{
protected:
    // Sending NoTooltip first clears the strip, so a text left by an earlier hover cannot pass a
    // check that should fail. The two moves give the component an entry and then a move inside it.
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
        { &gui.eqMultiKnob, L::EqMultiTooltip },
        { &gui.driveMultiKnob, L::DriveMultiTooltip },
        { &gui.driveKnob, L::DriveTooltip },
        { &gui.voicingKnob, L::VoicingTooltip },
        { &gui.eqSatKnob, L::DensityTooltip },
        { &gui.voiSatKnob, L::PlacementTooltip },
        { &gui.mainOutKnob, L::MainOutTooltip },
        { &gui.trimInKnob, L::TrimInTooltip },
        { &gui.trimOutKnob, L::TrimOutTooltip },
        { &gui.powerButton, L::PowerTooltip },
        { &gui.flipEqButton, L::FlipEqTooltip },
        { pages->minQs[4], L::MinQTooltip },
        { pages->maxQs[7], L::MaxQTooltip },
        { &gui.scaleStepButton, L::ScaleIsoTooltip },
        { &pages->graphTypeSelector, L::GraphBarsTooltip },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.component->getName() + " -> " + juce::String (c.tooltip));
        EXPECT_EQ (shownAfterHovering (*c.component, { 10, 10 }), tooltipText (c.tooltip));
    }

    // With panelSwitch at 1, each drive fader on the drive page is expected to show its own text
    // from driveTooltip(k).
    gui.panelSwitch.setValue (1.0, juce::sendNotificationSync);

    for (int k = 0; k < Globals::numDrives; ++k)
        EXPECT_EQ (shownAfterHovering (*pages->drives[k], { 10, 10 }), tooltipText (L::driveTooltip (k))) << "drive " << k + 1;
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

    // The scale and matrix buttons show a text chosen by the current parameter value rather than a
    // fixed one. For example, a scale box value of 13 gives ScaleMixTooltip and 14 gives
    // ScaleMasterTooltip.
    const Case cases[] = {
        { Globals::pScaleBox, 3.0f, &gui.scaleStepButton, L::ScaleKeyTooltip }, // F#/Gb, a key scale
        { Globals::pScaleBox, 13.0f, &gui.scaleStepButton, L::ScaleMixTooltip },
        { Globals::pScaleBox, 14.0f, &gui.scaleStepButton, L::ScaleMasterTooltip },
        { Globals::pMatrixMSDIBox, 0.0f, &gui.matrixStepButton, L::MatrixStereoTooltip },
        { Globals::pMatrixMSDIBox, 2.0f, &gui.matrixStepButton, L::MatrixRightTooltip },
        { Globals::pMatrixMSDIBox, 4.0f, &gui.matrixStepButton, L::MatrixSideTooltip },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterId + " = " + juce::String (c.value));
        setParameter (c.parameterId, c.value);
        pumpMessages();
        EXPECT_EQ (shownAfterHovering (*c.component, { 30, 30 }), tooltipText (c.tooltip));
    }

    // The graph type selector's values 0, 1 and 2 each pick their own help text.
    const std::pair<double, int> graphTypes[] = { { 0.0, L::GraphBarsTooltip }, { 1.0, L::GraphResponseTooltip }, { 2.0, L::GraphSlidersTooltip } };
    for (const auto& [value, tooltip] : graphTypes)
    {
        // No notification is sent: the strip reads the selector's value when it is hovered.
        pages->graphTypeSelector.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (shownAfterHovering (pages->graphTypeSelector, { 5, 5 }), tooltipText (tooltip)) << value;
    }
}

TEST_F (HoverHelp, PartsOfAControlShowTheHelpOfTheControl)
{
    // The drop-downs' header and items and a knob's value box take the mouse themselves.
    auto& gui = openPanel();

    juce::Label* valueBox = nullptr;
    // The last Label child of the knob is taken as its value box.
    for (auto* child : gui.driveKnob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueBox = label;

    ASSERT_NE (valueBox, nullptr);
    // It is made visible because hovering is only checked on parts that are showing, as the
    // assertion in the loop demands.
    valueBox->setVisible (true);

    struct Case
    {
        const char* name;
        juce::Component* part;
        int tooltip;
    };

    const Case closed[] = {
        { "scale header (ISO)", &gui.scaleBox.headerButton, L::ScaleIsoTooltip },
        { "matrix header (Stereo)", &gui.matrixBox.headerButton, L::MatrixStereoTooltip },
        { "drive value box", valueBox, L::DriveTooltip },
    };

    for (const auto& c : closed)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.part->isShowing());
        // Each part is hovered at its centre, so the mouse lands on the part itself rather than on
        // its parent control.
        EXPECT_EQ (shownAfterHovering (*c.part, c.part->getLocalBounds().getCentre()), tooltipText (c.tooltip));
    }

    // An item of the open scale grid explains the scale chosen now (MASTER).
    setParameter (Globals::pScaleBox, 14.0f);
    pumpMessages();
    // Clicking the header opens the grid, whose item buttons then take the mouse.
    MouseDriver (*window).click (gui.scaleBox.headerButton, { 5, 5 });
    ASSERT_TRUE (gui.scaleBox.isGridOpen());
    // The item at index 2 shows the MASTER text because that is the scale chosen now, not because
    // of the item it stands for.
    EXPECT_EQ (shownAfterHovering (*gui.scaleBox.itemButtons[2], { 3, 3 }), tooltipText (L::ScaleMasterTooltip));
}

TEST_F (HoverHelp, PageSwitchUpperHundredPixelsExplainTheEqPage)
{
    auto& gui = openPanel();
    // The height must be 198 so that the boundary at 100 pixels lies inside the switch: y 98 still
    // gives the EQ page text, while y 100 and below give the drive page text.
    ASSERT_EQ (gui.panelSwitch.getHeight(), 198);

    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 0 }), tooltipText (L::EqPageTooltip));
    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 98 }), tooltipText (L::EqPageTooltip));
    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 100 }), tooltipText (L::DrivePageTooltip));
    EXPECT_EQ (shownAfterHovering (gui.panelSwitch, { 40, 190 }), tooltipText (L::DrivePageTooltip));
}

TEST_F (HoverHelp, BandFaderShowsTheBandHelpOfItsBandGainScaleAndMatrix)
{
    openPanel();

    using namespace HelpTexts;

    struct Case
    {
        int band;
        float gain;
        float scale, matrix;
        Gain half;
        ScaleGroup scaleGroup;
        MatrixGroup matrixGroup;
    };

    const Case cases[] = {
        { 0, 4.0f, 0.0f, 0.0f, Gain::boost, ScaleGroup::iso, MatrixGroup::stereo },
        { 0, -4.0f, 0.0f, 0.0f, Gain::cut, ScaleGroup::iso, MatrixGroup::stereo },
        { 9, 1.0f, 9.0f, 4.0f, Gain::boost, ScaleGroup::key, MatrixGroup::side },    // scale "C", Side
        { 3, -2.0f, 13.0f, 1.0f, Gain::cut, ScaleGroup::mix, MatrixGroup::stereo },  // MIX, L reads as Stereo
        { 5, 0.0f, 14.0f, 3.0f, Gain::boost, ScaleGroup::master, MatrixGroup::mid }, // 0 dB reads the boost texts
    };

    for (const auto& c : cases)
    {
        // bandHelpSlot gives the table index for the band, the gain half and the two groups.
        // expectedBandHelp falls back to the built text when that slot is empty.
        const auto slot = bandHelpSlot (c.band, c.half, c.scaleGroup, c.matrixGroup);
        SCOPED_TRACE ("slot " + juce::String (slot));
        setParameter (Globals::pScaleBox, c.scale);
        setParameter (Globals::pMatrixMSDIBox, c.matrix);
        setParameter (Globals::pEqGainArray[c.band], c.gain);
        // Pumping lets the parameter changes reach the panel before the fader is hovered.
        pumpMessages();

        EXPECT_EQ (shownAfterHovering (*pages->gains[c.band], { 20, 40 }),
                   expectedBandHelp (slot, c.band, c.gain, (int) c.scaleGroup, (int) c.matrixGroup));
    }
}

TEST_F (HoverHelp, NothingChangesWhileHelpIsOffOrPaused)
{
    auto& gui = openPanel();
    gui.tooltipSwitch.setToggleState (false, juce::sendNotificationSync);

    // With the help switch off, hovering leaves the strip empty.
    EXPECT_EQ (shownAfterHovering (gui.driveKnob, { 10, 10 }), juce::String());

    gui.tooltipSwitch.setToggleState (true, juce::sendNotificationSync);
    gui.presetChanged (1); // the browser made a preset current
    // After a preset change the help stays paused even with the switch on, for knobs and band
    // faders alike.
    EXPECT_EQ (shownAfterHovering (gui.driveKnob, { 10, 10 }), juce::String());
    EXPECT_EQ (shownAfterHovering (*pages->gains[2], { 10, 10 }), juce::String());
}

TEST_F (HoverHelp, LeavingAControlClearsTheStrip)
{
    auto& gui = openPanel();
    ASSERT_EQ (shownAfterHovering (gui.driveKnob, { 10, 10 }), tooltipText (L::DriveTooltip));

    MouseDriver mouse (*window);
    mouse.move (gui.driveKnob, { 10, 10 });
    // Leaving the window after a hover must empty the strip, not leave the drive text behind.
    mouse.leaveWindow();

    EXPECT_EQ (gui.helpStrip.valueLabel.getText(), juce::String());
}
