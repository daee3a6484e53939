/*
 * Sets a control's accessible title to its parameter's name, at most 128 characters, trimmed.
 */
#include "controls/ParameterTitle.h"

void ParameterTitle::apply (juce::Component& control, juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    if (auto* parameter = state.getParameter (parameterID))
        control.setTitle (parameter->getName (128).trim());
}
