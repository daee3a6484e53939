#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
/** Draws one toggle button from an image strip (or, for TextOnlyButton, as a grey text button) and
    gives it a momentary mode and a pressed overlay.

    Every image button owns one. The owner declares it before its button, hands it over with
    setLookAndFeel and never shows it; the object attaches itself to the button (as mouse and button
    listener) the first time it paints it, and again after every layout that re-arms attachPending.
    After each layout the owner writes textArea, imageSize and imageCentre. Message thread only.
*/
class ButtonLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Button::Listener
{
public:
    /** The strip (and drawing style) of a button. Any other value behaves like NoImage. */
    enum ButtonTypes
    {
        NoImage = 0,
        PowerButton = 2,
        FlipEqButton = 5,
        BypassButton = 8,
        PhaseButton = 9,
        AbCompareButton = 19,
        AbCopyButton = 20,
        MenuButton = 21,
        PrevPresetArrow = 27,
        NextPresetArrow = 28,
        SaveSizeButton = 29,
        MeterModeButton = 30,
        SoloButton = 31,
        ActiveButton = 32,
        LinkButton = 33,
        StepButton = 34,
        SpareMomentaryButton = 35,
        TooltipSwitch = 36,
        TextOnlyButton = 37
    };

    /** The images a type draws from; invalid images where the type has none. */
    struct Artwork
    {
        juce::Image strip;
        juce::Image pressedOverlay;
    };

    /** The embedded images of a type. */
    static Artwork loadArtwork (ButtonTypes);

    /** The number of frames a type's strip is cut into. */
    static int frameCountFor (ButtonTypes) noexcept;

    /** Builds the look-and-feel of one button from the embedded images. The third flag has no effect. */
    ButtonLAF (ButtonTypes type, bool isMomentary, bool unused = false);

    /** The same with the images given (tests, or artwork held elsewhere). */
    ButtonLAF (ButtonTypes type, bool isMomentary, bool unused, Artwork artwork);

    ~ButtonLAF() override;

    /** For an AbCopyButton look-and-feel only: value 0 shows frames 0/1 as off/on, any other value
        frames 2/3, so the copy button points to the compare slot that is not active. The type argument
        is not consulted. Does not repaint. */
    void changeImageOfLAF (ButtonTypes, int value);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override {}

    //==============================================================================
    static constexpr int releaseTimerId = 3;

    const ButtonTypes buttonType;
    const bool momentary;
    int releaseTimeMs = 300;
    int frameCount = 2;

    juce::Image strip;
    juce::Array<juce::Image> frames;
    /** Drawn while the button shows off / on; owners may re-point them at any of frames. */
    juce::Image offImage;
    juce::Image onImage;
    juce::Image pressedOverlay;
    bool pressedOverlayShown = false;

    juce::Component::SafePointer<juce::ToggleButton> attachedButton;
    /** Set by the owner after each layout: the next paint attaches to the painted button. */
    bool attachPending = true;

    /** Owner-written geometry, in the button's coordinates (x = width, y = height for the sizes). */
    juce::Point<float> textArea { 90.0f, 90.0f };
    juce::Point<float> imageSize { 0.0f, 0.0f };
    juce::Point<float> imageCentre { 0.0f, 0.0f };
    juce::Rectangle<float> imageBounds;

    /** Non-zero: the on frame shows while the mouse button is held on the button, whatever its state. */
    int pressFollowsMouse = 0;

private:
    bool hasPressedOverlay() const noexcept;
    void cutFrames();
    void drawTextButton (juce::Graphics&, juce::ToggleButton&) const;
    void repaintAttachedButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
};
} // namespace LAFs
