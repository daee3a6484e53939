/*
 * Looks up the parameter by its identifier, and only when it exists creates the two-way binding,
 * passing on the tree's undo manager.
 */
#include "controls/MComboBoxAttachment.h"

MComboBoxAttachment::MComboBoxAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                          MComboBox& box)
{
    if (auto* parameter = state.getParameter (parameterID))
        parameterAttachment = std::make_unique<MComboBoxParameterAttachment> (*parameter, box, state.undoManager);
}
