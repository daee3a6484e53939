/*
 * Wraps a slider's value text so that the parameter's unit follows the number.
 */
#include "controls/UnitValueText.h"

void UnitValueText::appendUnit (juce::Slider& slider, const juce::AudioProcessorParameter& parameter)
{
    const auto unit = parameter.getLabel();

    if (unit.isEmpty() || slider.textFromValueFunction == nullptr)
        return;

    // The old function is captured by copy, so the wrapper never calls itself.
    slider.textFromValueFunction = [numberText = slider.textFromValueFunction, suffix = " " + unit] (double value) {
        return numberText (value) + suffix;
    };
    slider.updateText();
}
