/*
 * Builds the inline name panel: the editor's Return and Escape keys and the check and cross
 * buttons all lead into submit and cancel, which pass control to the owner's callbacks. resized
 * lays everything out as fractions of the panel's size.
 */
#include "presets/SaveAsInlinePanel.h"

#include "controls/ControlPlacement.h"
#include "presets/BrowserButtonStyle.h"

SaveAsInlinePanel::SaveAsInlinePanel()
{
    nameEditor.setMultiLine (false);
    nameEditor.setSelectAllWhenFocused (true);
    nameEditor.setTextToShowWhenEmpty ("Preset name", juce::Colour (0xff808080));
    nameEditor.setTitle ("Preset name");
    nameEditor.addListener (this);
    // Keyboard and buttons share one path, so Return acts exactly like the check button and Escape
    // like the cross.
    nameEditor.onReturnKey = [this] { submit(); };
    nameEditor.onEscapeKey = [this] { cancel(); };
    addAndMakeVisible (nameEditor);

    BrowserButtonStyle::setUpText (checkButton, checkLAF, BrowserButtonStyle::checkGlyph(), "Save");
    BrowserButtonStyle::setUpText (crossButton, crossLAF, BrowserButtonStyle::crossGlyph(), "Cancel");
    addAndMakeVisible (checkButton);
    addAndMakeVisible (crossButton);
    checkButton.onClick = [this] { submit(); };
    crossButton.onClick = [this] { cancel(); };
    setVisible (false);
}

SaveAsInlinePanel::~SaveAsInlinePanel()
{
    nameEditor.removeListener (this);
}

void SaveAsInlinePanel::submit()
{
    // Without onSubmit, Return does nothing and the panel stays open; nothing here trims or checks
    // the name.
    if (onSubmit)
        onSubmit (nameEditor.getText());
}

void SaveAsInlinePanel::cancel()
{
    if (onCancel)
        onCancel();
    else
        setVisible (false);
}

void SaveAsInlinePanel::paint (juce::Graphics& g)
{
    BrowserButtonStyle::paintPanelFace (g, getLocalBounds());
}

void SaveAsInlinePanel::resized()
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    ControlPlacement::place (crossButton, crossLAF, BrowserButtonStyle::panelButtonArea (getLocalBounds(), 0.3));
    ControlPlacement::place (checkButton, checkLAF, BrowserButtonStyle::panelButtonArea (getLocalBounds(), 0.5));
    // A 300×100 panel gives a 180×20 editor at (60, 20).
    nameEditor.setBounds ((int) (0.2 * w), (int) (0.2 * h), (int) (0.6 * w), (int) (0.2 * h));
    // The font follows the height (15 points at height 100) and is applied to text already typed,
    // so a resize rescales it.
    nameEditor.applyFontToAllText (juce::Font ((float) (0.15 * h)));
}
