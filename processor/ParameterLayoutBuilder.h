#pragma once

#include "processor/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

class SubProcessor;

/** The plug-in's own table of its 81 host parameters: identifiers, names, ranges, steps, skews and
    texts, in the order the host sees them. Each parameter's default is the value the engine holds
    for it when the layout is built (the engine's defaults are the parameters' defaults). Text that
    reads as no number gives the default back. Built once, by the processor's constructor. */
class ParameterLayoutBuilder
{
public:
    /** The layout; every identifier is appended to parameterIds in host order. voicingRangeDb is the
        Voicing parameter's range. */
    static juce::AudioProcessorValueTreeState::ParameterLayout create (SubProcessor& engine,
                                                                       juce::Array<juce::String>& parameterIds,
                                                                       juce::Range<float> voicingRangeDb);

    /** The host texts of the Scale and Matrix choices: the choice's name, "Unknown" outside the list. */
    static juce::String scaleBoxToString (float index, int maximumLength);
    static juce::String matrixBoxToString (float index, int maximumLength);

private:
    static void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           juce::Array<juce::String>& parameterIds, const juce::String& parameterID, juce::String name,
                           juce::Atomic<float>& defaultSource, ParameterText::ValueToText valueToText = ParameterText::empty,
                           ParameterText::TextToValue textToValue = ParameterText::readNumber);

    static void addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           juce::Array<juce::String>& parameterIds, const juce::String& parameterID, juce::String name,
                           juce::Atomic<float>& defaultSource, float start, float end, float interval, float skew,
                           bool symmetricSkew, ParameterText::ValueToText valueToText = ParameterText::general,
                           ParameterText::TextToValue textToValue = ParameterText::readNumber);
};
