/*
 * Gives the panel toggle button a hit region that can be limited to a rectangle or a circle, and a
 * screen-reader handler built fresh for the button. hitTest hands the press point and the
 * component size to HitRegions according to hitTestMode. createAccessibilityHandler makes a
 * ButtonHandler that reports a radio or toggle role, a checkable and checked state, a title and
 * help text. Its press and toggle actions and its read-only ButtonValue are chosen once, when the
 * handler is built, from the button's toggleable flag and whether accessibleValue is set.
 */
#include "controls/MToggleButton.h"

#include "controls/HitRegions.h"

MToggleButton::MToggleButton()
{
    setMouseClickGrabsKeyboardFocus (false);
}

bool MToggleButton::hitTest (int x, int y)
{
    // HitRegions gets float coordinates plus the width and height, because hitRect and the circle
    // are stored as fractions and factors of the size.
    const auto point = juce::Point<int> (x, y).toFloat();

    switch (hitTestMode)
    {
        case 1: return HitRegions::inRectangle (point, hitRect, getWidth(), getHeight());
        case 2: return HitRegions::inCircle (point, circleCentre, circleRadius, getWidth(), getHeight());
        default: return true;
    }
}

namespace
{
// Keeps a reference, so every query reads the button's current accessibleValue and toggle state
// rather than a copy taken when the handler was built.
class ButtonValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ButtonValue (const MToggleButton& buttonToRead) : button (buttonToRead) {}

    bool isReadOnly() const override { return true; }

    juce::String getCurrentValueAsString() const override
    {
        if (button.accessibleValue != nullptr)
            return button.accessibleValue();

        // Without an accessibleValue function a toggleable button speaks "On" or "Off".
        return button.getToggleState() ? "On" : "Off";
    }

    // Writes are ignored, matching isReadOnly returning true.
    void setValueAsString (const juce::String&) override {}

private:
    const MToggleButton& button;
};

class ButtonHandler : public juce::AccessibilityHandler
{
public:
    // The role is fixed here: a nonzero radio group id makes the button a radioButton, id 0 a
    // toggleButton.
    explicit ButtonHandler (MToggleButton& buttonToWrap)
        : juce::AccessibilityHandler (buttonToWrap,
                                      buttonToWrap.getRadioGroupId() != 0 ? juce::AccessibilityRole::radioButton
                                                                          : juce::AccessibilityRole::toggleButton,
                                      actionsFor (buttonToWrap),
                                      interfacesFor (buttonToWrap)),
          button (buttonToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();

        // Only toggleable buttons are checkable, and checked is added only while the toggle state
        // is on.
        if (button.isToggleable())
        {
            state = state.withCheckable();

            if (button.getToggleState())
                state = state.withChecked();
        }

        return state;
    }

    juce::String getTitle() const override
    {
        const auto title = juce::AccessibilityHandler::getTitle();
        // An explicit title wins; an empty one falls back to the button's text.
        return title.isEmpty() ? button.getButtonText() : title;
    }

    juce::String getHelp() const override { return button.getTooltip(); }

private:
    static juce::AccessibilityActions actionsFor (MToggleButton& b)
    {
        // Press and toggle both call triggerClick, so a screen reader flips the button the same
        // way a mouse click does; the lambdas capture the button, which owns this handler.
        auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.triggerClick(); });

        if (b.isToggleable())
            actions = actions.addAction (juce::AccessibilityActionType::toggle, [&b] { b.triggerClick(); });

        return actions;
    }

    static Interfaces interfacesFor (const MToggleButton& b)
    {
        // The value interface exists only when there is something to speak.
        if (b.isToggleable() || b.accessibleValue != nullptr)
            return { std::make_unique<ButtonValue> (b) };

        return {};
    }

    MToggleButton& button;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> MToggleButton::createAccessibilityHandler()
{
    return std::make_unique<ButtonHandler> (*this);
}
