/*
 * Shows a message on a panel face with a check button and a cross button. The check calls
 * onConfirm. The cross calls onCancel or, when none is set, hides the panel. The panel starts
 * hidden. infoOnly is read only in resized(), so a change to it shows or hides the cross at the
 * next layout.
 */
#include "presets/WarningInlinePanel.h"

#include "controls/ControlPlacement.h"
#include "presets/BrowserButtonStyle.h"

WarningInlinePanel::WarningInlinePanel()
{
    BrowserButtonStyle::setUpText (checkButton, checkLAF, BrowserButtonStyle::checkGlyph(), "Save");
    BrowserButtonStyle::setUpText (crossButton, crossLAF, BrowserButtonStyle::crossGlyph(), "Cancel");
    addAndMakeVisible (checkButton);
    addAndMakeVisible (crossButton);
    checkButton.onClick = [this] { if (onConfirm) onConfirm(); };
    crossButton.onClick = [this] { if (onCancel) onCancel(); else setVisible (false); };
    setVisible (false);
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    BrowserButtonStyle::paintPanelFace (g, getLocalBounds());

    const auto h = getHeight();
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) h * 0.18f));
    // At height 200 the font is 36, and the single line is centred in a band 40 high starting at y
    // 60.
    g.drawFittedText (message, 0, (int) (0.3 * h), getWidth(), (int) (0.2 * h), juce::Justification::centred, 1);
}

void WarningInlinePanel::resized()
{
    crossButton.setVisible (! infoOnly);
    ControlPlacement::place (crossButton, crossLAF, BrowserButtonStyle::panelButtonArea (getLocalBounds(), 0.3));
    ControlPlacement::place (checkButton, checkLAF, BrowserButtonStyle::panelButtonArea (getLocalBounds(), infoOnly ? 0.4 : 0.5));
}
