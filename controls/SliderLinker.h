#pragma once

#include "controls/MSlider.h"
#include "processor/StateRestoreTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Couples two sliders (the trims in and out) while Shift is held: dragging one with Shift moves the
    other by the opposite amount, with Shift and Alt by the same amount, in both directions. Command
    (which is Ctrl off macOS) blocks the link.

    The follower is always set from the values stored when the link was based, never by accumulating
    steps, so the offset between the two follows the whole gesture exactly. A plain object: never shown,
    only a slider and mouse listener of the two sliders; a slider destroyed before it is left alone.
    Message thread only.

    Only the user's own gesture on a trim leads: a drag, a wheel step, a typed value or a reset, each of
    which JUCE brackets with the slider's drag start and end. A change that arrives any other way (the
    host's automation, a restored state, an A/B switch, a preset) moves nothing else, whatever keys are
    held, and a change from a restore bases the link again at the user's next change, so the restored
    values are never offset against the ones they replaced.
*/
class SliderLinker : public juce::Component,
                     public juce::Slider::Listener
{
public:
    /** restores is the processor's restore window: changes inside it never lead. */
    SliderLinker (const StateRestoreTracker& restores, MSlider& first, MSlider& second,
                  bool linkWithoutModifierKeys = false, bool invertUnmodified = true, bool bothWays = true);
    ~SliderLinker() override;

    void mouseDown (const juce::MouseEvent&) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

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

    const StateRestoreTracker& stateRestores;
    /** The trim the user's gesture is on (between its drag start and end), or null. */
    juce::Slider* gestureSlider = nullptr;
    /** A restore moved the trims after the link was based: the next linked change bases it first. */
    bool baseIsStale = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLinker)
};
