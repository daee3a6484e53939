#pragma once

#include "processor/ParameterTable.h"
#include "processor/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's host parameters as JUCE parameters, built from the parameter table
    (processor/ParameterTable.h) in the order the host sees them: identifiers, names, ranges, steps,
    skews, defaults, units and texts. Text that reads as no number gives the default back. A unit is
    the parameter's label, which hosts show beside the value text, so the text is the number alone. Built once, by
    the processor's constructor. */
class ParameterLayoutBuilder
{
public:
    /** The layout; every identifier is appended to parameterIds in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout create (juce::Array<juce::String>& parameterIds);

    /** The host texts of the Scale and Matrix choices: the choice's name, "Unknown" outside the list. */
    static juce::String scaleBoxToString (float index, int maximumLength);
    static juce::String matrixBoxToString (float index, int maximumLength);

private:
    static ParameterText::ValueToText textOf (const ParameterTable::Row& row);

    static void addChoiceToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 juce::Array<juce::String>& parameterIds, const juce::String& parameterID,
                                 const ParameterTable::Row& row);

    static void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           juce::Array<juce::String>& parameterIds, const juce::String& parameterID, juce::String name,
                           float defaultValue, ParameterText::ValueToText valueToText = ParameterText::empty,
                           ParameterText::TextToValue textToValue = ParameterText::readNumber);

    static void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           juce::Array<juce::String>& parameterIds, const juce::String& parameterID, juce::String name,
                           float defaultValue, float start, float end, float interval, float skew,
                           bool symmetricSkew, juce::String unit, ParameterText::ValueToText valueToText = ParameterText::general,
                           ParameterText::TextToValue textToValue = ParameterText::readNumber);
};
