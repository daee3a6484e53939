#include "controls/SliderLinker.h"

namespace
{
struct LinkModifiers
{
    bool shiftOnly;
    bool shiftAlt;
};

/** Ctrl is not consulted, except that off macOS JUCE reports Command as Ctrl, so Ctrl blocks there. */
LinkModifiers currentLinkModifiers() noexcept
{
    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    const auto shift = mods.isShiftDown();
    const auto alt = mods.isAltDown();
    const auto command = mods.isCommandDown();
    return { shift && ! alt && ! command, shift && alt && ! command };
}
} // namespace

SliderLinker::SliderLinker (const StateRestoreTracker& restores, MSlider& first, MSlider& second,
                            bool linkWithoutModifierKeys, bool invertUnmodified, bool bothWays)
    : firstSlider (&first),
      secondSlider (&second),
      linkWithoutModifier (linkWithoutModifierKeys),
      invertUnmodifiedLink (invertUnmodified),
      linkBothWays (bothWays),
      stateRestores (restores)
{
    for (auto* slider : { firstSlider.getComponent(), secondSlider.getComponent() })
    {
        slider->addListener (this);
        slider->addMouseListener (this, true); // presses on a slider's value box count too
    }
}

SliderLinker::~SliderLinker()
{
    // The owner may already have destroyed one or both sliders.
    for (auto* slider : { firstSlider.getComponent(), secondSlider.getComponent() })
    {
        if (slider != nullptr)
        {
            slider->removeListener (this);
            slider->removeMouseListener (this);
        }
    }
}

void SliderLinker::baseLink()
{
    if (firstSlider != nullptr)
        storedFirst = firstSlider->getValue();

    if (secondSlider != nullptr)
        storedSecond = secondSlider->getValue();

    // Based before the gesture's first change (at the press, or at the drag start of a wheel step or
    // a typed value), with the keys now held: that change must move the follower, not base the link
    // again on a value the leader has already left.
    const auto mods = currentLinkModifiers();
    lastShiftOnly = mods.shiftOnly;
    lastShiftAlt = mods.shiftAlt;
    baseIsStale = false;
}

void SliderLinker::mouseDown (const juce::MouseEvent&)
{
    const auto mods = currentLinkModifiers();

    if (mods.shiftOnly || mods.shiftAlt)
        baseLink();
}

void SliderLinker::sliderDragStarted (juce::Slider* slider)
{
    if (slider != firstSlider.getComponent() && slider != secondSlider.getComponent())
        return;

    gestureSlider = slider;

    // A wheel step or a typed value has no press of its own that could base the link.
    const auto mods = currentLinkModifiers();

    if (mods.shiftOnly || mods.shiftAlt)
        baseLink();
}

void SliderLinker::sliderDragEnded (juce::Slider* slider)
{
    if (slider == gestureSlider)
        gestureSlider = nullptr;
}

void SliderLinker::sliderValueChanged (juce::Slider* slider)
{
    // The keys held now say nothing about a change the user's hand did not make on this trim. The
    // follower's own notification lands here too and is left alone, as it changes nothing.
    if (stateRestores.isApplying())
    {
        baseIsStale = true;
        return;
    }

    if (slider == nullptr || slider != gestureSlider)
        return;

    const auto mods = currentLinkModifiers();

    if (baseIsStale || mods.shiftOnly != lastShiftOnly || mods.shiftAlt != lastShiftAlt)
        baseLink();

    baseIsStale = false;

    lastShiftOnly = mods.shiftOnly;
    lastShiftAlt = mods.shiftAlt;

    if (! (linkWithoutModifier || mods.shiftOnly || mods.shiftAlt))
        return;

    const auto opposite = mods.shiftOnly || (! mods.shiftAlt && invertUnmodifiedLink);

    if (slider == nullptr || firstSlider == nullptr || secondSlider == nullptr)
        return; // a slider that is gone neither leads nor follows

    if (slider == firstSlider)
    {
        const auto delta = slider->getValue() - storedFirst;
        secondSlider->setValue (opposite ? storedSecond - delta : storedSecond + delta, followerNotification);
    }
    else if (slider == secondSlider && linkBothWays)
    {
        const auto delta = slider->getValue() - storedSecond;
        firstSlider->setValue (opposite ? storedFirst - delta : storedFirst + delta, followerNotification);
    }
}
