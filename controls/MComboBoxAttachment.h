#pragma once

#include "controls/MComboBoxParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Binds an MComboBox to the choice parameter of that identifier in a parameter tree, in the manner of
    JUCE's ComboBoxAttachment. An identifier that names no parameter leaves the box unbound. */
class MComboBoxAttachment
{
public:
    MComboBoxAttachment (juce::AudioProcessorValueTreeState&, const juce::String& parameterID, MComboBox&);
    ~MComboBoxAttachment() = default;

    bool isBound() const noexcept { return parameterAttachment != nullptr; }

private:
    std::unique_ptr<MComboBoxParameterAttachment> parameterAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MComboBoxAttachment)
};
