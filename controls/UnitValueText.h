#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Hosts show a parameter's unit (its label) beside its value text, so that text is the number
    alone; the panel's value boxes keep showing the number followed by the unit ("-3.00 dB"). */
struct UnitValueText
{
    /** Makes the slider, already attached to the parameter, show " " + the parameter's label after
        the attachment's text; a parameter without a label leaves the slider as it is. Typed text is
        read as before (the leading number). */
    static void appendUnit (juce::Slider& slider, const juce::AudioProcessorParameter& parameter);
};
