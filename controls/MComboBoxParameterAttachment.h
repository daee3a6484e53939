#pragma once

#include "controls/MComboBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds an MComboBox to a choice parameter in both directions: a choice in the box writes the
    parameter as one complete gesture; a parameter change (host, preset, undo) selects the matching item.
    The box must hold its items before the attachment is made. Message thread only; parameter changes
    from other threads arrive through juce::ParameterAttachment on the message thread. */
class MComboBoxParameterAttachment : private MComboBox::Listener
{
public:
    MComboBoxParameterAttachment (juce::RangedAudioParameter&, MComboBox&, juce::UndoManager* = nullptr);
    ~MComboBoxParameterAttachment() override;

private:
    void comboBoxChanged (MComboBox*) override;
    void setValue (float newDenormalisedValue);

    MComboBox& comboBox;
    juce::RangedAudioParameter& attachedParameter;
    juce::ParameterAttachment parameterLink;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MComboBoxParameterAttachment)
};
