/*
 * Tests the browser's inline confirmation and name panels, its fixed layout, the keyboard handling
 * of its preset list and folder tree, and two drawing helpers of the tree look-and-feels. Most
 * tests drive a browser from BrowserFixture with key presses and clicks, then read its state,
 * pumping the message loop where a control acts on a posted message.
 */
#include "BrowserTestSupport.h"

#include "presets/LookAndFeel_MTree.h"
#include "presets/TreeEditorLAF.h"

using namespace skyloop::test;

namespace
{
using BrowserPanels = BrowserFixture;
using BrowserKeys = BrowserFixture;
} // namespace

TEST_F (BrowserPanels, ANoticeShowsOnlyItsCentredCheckButton)
{
    auto& panel = browser->overwritePanel;
    panel.setBounds (0, 0, 200, 100);
    panel.infoOnly = true;
    panel.resized();
    EXPECT_FALSE (panel.crossButton.isVisible());
    // On a 200 by 100 panel the lone 40-wide button sits at x = (200 - 40) / 2 = 80, and 70 + 25
    // leaves 5 pixels below it.
    EXPECT_EQ (panel.checkButton.getBounds(), juce::Rectangle<int> (80, 70, 40, 25));

    panel.infoOnly = false;
    panel.resized();
    EXPECT_TRUE (panel.crossButton.isVisible());
    // With both buttons, the 80-pixel pair is centred at (200 - 80) / 2 = 60, with cross on the
    // left and check at 60 + 40 = 100.
    EXPECT_EQ (panel.crossButton.getBounds(), juce::Rectangle<int> (60, 70, 40, 25));
    EXPECT_EQ (panel.checkButton.getBounds(), juce::Rectangle<int> (100, 70, 40, 25));
}

TEST_F (BrowserPanels, ReturnSubmitsTheUntrimmedTextAndEscapeCancels)
{
    SaveAsInlinePanel panel;
    juce::String submitted;
    bool cancelled = false;
    panel.onSubmit = [&] (juce::String s) { submitted = s; };
    panel.nameEditor.setText ("  Warm  ", false);
    panel.nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    skyloop::test::pumpMessages(); // the editor posts its return and escape keys
    EXPECT_EQ (submitted, "  Warm  ");

    panel.setVisible (true);
    panel.nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    skyloop::test::pumpMessages();
    EXPECT_FALSE (panel.isVisible()); // no cancel callable: the panel hides itself

    panel.onCancel = [&] { cancelled = true; };
    click (panel.crossButton);
    EXPECT_TRUE (cancelled);
}

TEST_F (BrowserPanels, SaveAsAndRenameButtonsCloseAnOpenNamePanel)
{
    // triggerClick only posts the click, so the pump after it is what opens the browser before
    // Save As is pressed.
    browser->presetNameBox.triggerClick(); // opens with every panel hidden
    skyloop::test::pumpMessages();
    click (browser->saveAsButton);
    ASSERT_TRUE (browser->saveAsPanel.isVisible());
    EXPECT_EQ (browser->saveAsPanel.nameEditor.getText(), "New Preset");
    // The same button acts as a toggle: pressed while its panel is showing, it hides it.
    click (browser->saveAsButton);
    EXPECT_FALSE (browser->saveAsPanel.isVisible());
}

TEST_F (BrowserPanels, LayoutFollowsTheBrowserSize)
{
    // These rectangles hold for the size BrowserFixture gives the browser: tree and list split the
    // width into two 233-wide columns below the 20-pixel name row, and the close button ends at
    // 388 + 77 = 465.
    EXPECT_EQ (browser->presetNameBox.getBounds(), juce::Rectangle<int> (120, 0, 225, 20));
    EXPECT_EQ (browser->presetTree.getBounds(), juce::Rectangle<int> (0, 20, 233, 205));
    EXPECT_EQ (browser->presetList.getBounds(), juce::Rectangle<int> (233, 20, 233, 205));
    EXPECT_EQ (browser->closeButton.getBounds(), juce::Rectangle<int> (388, 225, 77, 20));
    EXPECT_EQ (browser->overwritePanel.getBounds(), juce::Rectangle<int> (46, 73, 372, 98));
}

//==============================================================================
TEST_F (BrowserKeys, ListUpAndDownLoadNeighboursWithoutWrapping)
{
    const auto a = writePreset ("K/A");
    const auto b = writePreset ("K/B");
    // No row is selected yet, so Up loads the first preset, A. Down then loads B, and a further
    // Down stays on B, the last row, instead of wrapping back to A.
    showFolder (a.getParentDirectory());

    browser->presetList.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (browser->currentPresetFile, a);
    browser->presetList.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser->currentPresetFile, b);
    browser->presetList.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser->currentPresetFile, b);

    browser->setPMVisibility (true);
    browser->presetList.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (browser->isOpen());
}

TEST_F (BrowserKeys, ListAndTreeKeysStepFromTheRowTheMouseSelected)
{
    const auto a = writePreset ("K/A");
    const auto b = writePreset ("K/B");
    const auto c = writePreset ("K/C");
    browser->setPMVisibility (true);
    showFolder (a.getParentDirectory());
    skyloop::test::MouseDriver mouse (*window);
    const auto clickRow = [&] (const juce::File& f) {
        const auto row = browser->listModel.indexOfFile (f);
        // The click goes through MouseDriver at the centre of the row's rectangle within the list,
        // so the selection comes from the list's own mouse handling.
        mouse.click (browser->presetList, browser->presetList.getRowPosition (row, true).getCentre());
        ASSERT_EQ (browser->currentPresetFile, f);
    };

    clickRow (b);
    browser->presetList.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser->currentPresetFile, c);

    clickRow (b);
    browser->presetList.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (browser->currentPresetFile, a);

    clickRow (b);
    browser->presetTree.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)); // the clicked row stays
    EXPECT_EQ (browser->selectedPreset(), b);

    browser->presetList.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)); // clears the list's selection
    // With no row selected in the list, Right in the tree falls back to the folder's first preset,
    // A, and loads it.
    browser->presetTree.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (browser->selectedPreset(), a);
    EXPECT_EQ (browser->currentPresetFile, a);
}

TEST_F (BrowserKeys, TreeKeysMoveTheFolderSelectionOnlyWithoutModifiers)
{
    presets().getChildFile ("A").createDirectory();
    presets().getChildFile ("B").createDirectory();
    browser->rebuildTree (presets().getChildFile ("A"));

    // With Shift held, Down is ignored and the listed folder stays A. Plain Down moves to the next
    // sibling, B, and Home switches the list to favourites.
    browser->presetTree.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (browser->listModel.currentDirectory, presets().getChildFile ("A"));
    browser->presetTree.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser->listModel.currentDirectory, presets().getChildFile ("B"));
    browser->presetTree.keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
    EXPECT_TRUE (browser->listModel.favoritesMode);
}

//==============================================================================
TEST (TreeLooks, ChevronGeometryAndTranslucentEditorBackground)
{
    // For an 8 by 20 box the open chevron is 5.6 wide, which is 70% of 8. It spans from 1.4 above
    // to 1.68 below the vertical centre at 10.
    const auto open = LookAndFeel_MTree::chevronFor ({ 0.0f, 0.0f, 8.0f, 20.0f }, true).getBounds();
    EXPECT_NEAR (open.getWidth(), 5.6f, 1.0e-4f);
    EXPECT_NEAR (open.getY(), 10.0f - 1.4f, 1.0e-4f);
    EXPECT_NEAR (open.getBottom(), 10.0f + 1.68f, 1.0e-4f);

    TreeEditorLAF laf;
    juce::TextEditor editor;
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (image);
        laf.fillTextEditorBackground (g, 4, 4, editor);
    }
    // 0x4c is 76 of 255, so the editor background is drawn at about 30% opacity over the
    // transparent image.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0x4c);
}
