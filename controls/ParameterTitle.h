#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Titles a control after the parameter it is bound to, for screen readers: the name a host shows for
    the parameter (without surrounding spaces), so that the panel and the host's automation lanes speak
    of one control by one name. An identifier that names no parameter leaves the title as it is. */
struct ParameterTitle
{
    static void apply (juce::Component& control, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
};
