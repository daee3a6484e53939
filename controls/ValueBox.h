#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The value box of a film-strip slider: JUCE's slider text box, except that it lets presses through
    where the slider's own grab area lies under it. A knob too small to keep its value box clear of the
    knob (the trims) is then still turned where it is drawn, while the rest of the box still opens its
    editor on a click. While the box is being edited, all of it belongs to the editor. Message thread only.
*/
class ValueBox : public juce::Label
{
public:
    /** grabs tells whether a point, in the coordinates of the box's parent (the slider), lies on the part
        of the slider a user grabs to turn it; null: nowhere. */
    explicit ValueBox (std::function<bool (juce::Point<float>)> grabs);

    bool hitTest (int x, int y) override;
    /** As JUCE's own slider box: the slider, not the box, takes the wheel. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    /** As JUCE's own slider box: assistive technology reads the slider, not its box. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    std::function<bool (juce::Point<float>)> grabAreaContains;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBox)
};
