#include "processor/SwitchParameter.h"

void SwitchParameter::valueChanged (bool isOn)
{
    // AudioParameterBool's setter is private to it but public through its base; the second call
    // stores the snapped value and comes back here with nothing left to do.
    auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
    const auto snapped = isOn ? 1.0f : 0.0f;

    if (parameter.getValue() != snapped)
        parameter.setValue (snapped);
}
