#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the header and the item buttons of an MComboBox: a flat fill (darkened under the pointer when
    hoverOverlay is set), a tick before the chosen item and the text in the button's "on" text colour. */
class MComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    MComboBoxLAF() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** juce::Justification flags of the text: 36 centred, 33 centred left. */
    int justification = juce::Justification::centred;
    /** true: the text is drawn in the indented area. */
    bool textIndent = false;
    /** Non-zero: darken the button while the pointer is over it. */
    int hoverOverlay = 1;
    /** Pixels at the button's right edge that the text keeps clear of (an owner's control sits there). */
    int textRightReserve = 0;
    /** Where drawButtonText puts the button's text. */
    juce::Rectangle<int> textAreaOf (juce::TextButton&);
    /** An image slot owners may fill; nothing draws it. */
    juce::Image buttonImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MComboBoxLAF)
};
