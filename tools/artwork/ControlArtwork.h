#pragma once

#include "ArtworkStyle.h"

/** Buttons, switches, knobs, faders and selectors: the image strips of the two look-and-feels. */
class ControlArtwork
{
public:
    explicit ControlArtwork (const ArtworkStyle&);

    // Large square push buttons (184 x 198 per frame) and their shared pressed shade.
    juce::Image powerButton() const;
    juce::Image flipEqButton() const;
    juce::Image panelSwitchHalf (bool upper) const;
    juce::Image pressedOverlay() const;
    juce::Image stepSelector (int steps) const; // the spare 15- and 5-step selectors

    /** The cap of a large push button inside a 184 x 198 frame area (scaled to the area given). */
    static juce::Rectangle<float> bigCapBounds (juce::Rectangle<float> frameArea);

    /** The face of a large push button: recess, cap, a lamp bar, an icon and a legend. The step buttons
        of the panel artwork use it too, so the pressed shade fits every large button. */
    void bigButtonFace (juce::Graphics&, juce::Rectangle<float> frameArea, const juce::String& legend, bool lit,
                        juce::Colour lampColour, const std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& icon) const;

    // Small panel buttons (frame sizes from the inventory).
    juce::Image bypassButton() const;
    juce::Image phaseButton() const;
    juce::Image abCompareButton() const;
    juce::Image abCopyButton() const;
    juce::Image menuButton() const;
    juce::Image spareMomentaryButton() const;
    juce::Image presetArrow (bool next) const;
    juce::Image saveSizeButton() const;
    juce::Image meterModeButton() const;
    juce::Image soloButton() const;
    juce::Image activeButton() const;
    juce::Image linkButton() const;
    juce::Image tooltipSwitch() const;

    // Film-strip sliders.
    juce::Image mainKnob() const;
    juce::Image trimKnob() const;
    juce::Image qKnob() const;
    juce::Image graphTypeSelector() const;
    juce::Image bandGainSlider() const;
    juce::Image bandGainOverlay() const;
    juce::Image driveEngineSlider() const;
    juce::Image spareHorizontalFader() const; // 50 x 34 frames
    juce::Image spareSlot() const;            // 40 x 500

    /** Knob pointer angle (radians, 0 = up, clockwise) for a position proportion 0 ... 1. */
    static float knobAngle (float proportion) noexcept;
    static constexpr float knobStartAngle = -2.35619449f; // -135 degrees
    static constexpr float knobEndAngle = 2.35619449f;

    /** Where a fader cap's centre stands (pixels from the frame's top) for a proportion 0 ... 1. */
    static float gainCapCentreY (float proportion) noexcept;
    static float driveCapCentreY (float proportion) noexcept;

private:
    void smallButtonFace (juce::Graphics&, juce::Rectangle<float> area, bool lit, juce::Colour litColour) const;

    /** A two-frame small button (unlit, lit) lit in litColour, with a text legend inset in its face,
        white when lit. */
    juce::Image legendButton (int width, int height, juce::Colour litColour, const juce::String& unlitLegend,
                              const juce::String& litLegend, juce::Point<float> inset, float textHeight) const;

    const ArtworkStyle& style;
};
