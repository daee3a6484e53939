#pragma once

#include "controls/MSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Couples two sliders (the trims in and out) while Shift is held: dragging one with Shift moves the
    other by the opposite amount, with Shift and Alt by the same amount, in both directions. Command
    (which is Ctrl off macOS) blocks the link.

    The follower is always set from the values stored when the link was based, never by accumulating
    steps, so the offset between the two follows the whole gesture exactly. A plain object: never shown,
    only a slider and mouse listener of the two sliders; a slider destroyed before it is left alone.
    Message thread only.
*/
class SliderLinker : public juce::Component,
                     public juce::Slider::Listener
{
public:
    /** The processor is the plug-in the trims belong to; the link needs nothing from it. */
    SliderLinker (juce::AudioProcessor& processor, MSlider& first, MSlider& second,
                  bool linkWithoutModifierKeys = false, bool invertUnmodified = true, bool bothWays = true);
    ~SliderLinker() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void sliderValueChanged (juce::Slider*) override;

    juce::Component::SafePointer<juce::Slider> firstSlider;
    juce::Component::SafePointer<juce::Slider> secondSlider;
    bool linkWithoutModifier;
    bool invertUnmodifiedLink;
    bool linkBothWays;
    double storedFirst = 0.0;
    double storedSecond = 0.0;
    bool lastShiftOnly = false;
    bool lastShiftAlt = false;
    juce::NotificationType followerNotification = juce::sendNotification;

private:
    void baseLink();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLinker)
};
