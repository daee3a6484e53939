#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toggle button of every panel: a juce::ToggleButton with a configurable hit region, so a switch
    drawn as a circle takes clicks only on the circle. Owners write the public members after
    construction. Message thread only.

    Hit-test modes: 1 the rectangle hitRect; 2 the circle; any other value the whole bounds.

    A click leaves the keyboard focus where it was: a button that took it would toggle again on every
    Return or Space, keys that belong to the host (or to the text field the user was typing in).
*/
class MToggleButton : public juce::ToggleButton
{
public:
    MToggleButton();

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override { juce::Button::paint (g); }

    /** As JUCE's button (title: setTitle, else the button's text; a toggle's value "On" or "Off"),
        with the value a screen reader speaks taken from accessibleValue where it is set (the preset
        name box says the preset's name). */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The value text for screen readers; empty function: JUCE's ("On"/"Off" for a toggle). */
    std::function<juce::String()> accessibleValue;

    /** Circle centre as factors of half the width and half the height: (1, 1) is the middle. */
    juce::Point<float> circleCentre { 1.0f, 1.0f };
    /** Circle radius as a factor of the smaller half-size. */
    float circleRadius = 1.0f;

    int hitTestMode = 0;
    /** Rectangle region as fractions of the width (x, w) and height (y, h). */
    juce::Rectangle<float> hitRect { 0.0f, 0.0f, 1.0f, 1.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MToggleButton)
};
