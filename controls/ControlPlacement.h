#pragma once

#include "controls/ButtonLAF.h"
#include "controls/SliderLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Lays out an image control together with its look-and-feel.

    A ButtonLAF or SliderLAF draws from geometry its owner writes after every layout (a button's text
    area, image size and centre; a slider's size) and attaches to its control on the next paint only
    when re-armed. place() is that gesture, done once: it sets the control's bounds, then fits the
    look-and-feel to the size the control took and re-arms it. Owner-specific settings (value box
    area, drag sensitivity, value text) stay with the owner. Message thread only.
*/
namespace ControlPlacement
{
/** Sets the button's bounds; its look draws text and image over the whole button, centred. */
void place (juce::Button& button, LAFs::ButtonLAF& lookAndFeel, juce::Rectangle<int> bounds);

/** Sets the slider's bounds; its look draws its frame at the slider's width. */
void place (juce::Slider& slider, LAFs::SliderLAF& lookAndFeel, juce::Rectangle<int> bounds);
} // namespace ControlPlacement
