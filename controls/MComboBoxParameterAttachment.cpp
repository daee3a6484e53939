/*
 * Keeps a combo box and a parameter in step by mapping an item index onto the normalised 0–1 range
 * of the parameter and back.
 */
#include "controls/MComboBoxParameterAttachment.h"

MComboBoxParameterAttachment::MComboBoxParameterAttachment (juce::RangedAudioParameter& parameter, MComboBox& box,
                                                            juce::UndoManager* undoManager)
    : comboBox (box),
      attachedParameter (parameter),
      parameterLink (
          parameter, [this] (float value) { setValue (value); }, undoManager)
{
    // The parameter's current value selects an item before the attachment starts to listen, so the
    // box opens on the stored choice.
    parameterLink.sendInitialUpdate();
    comboBox.addListener (this);
}

MComboBoxParameterAttachment::~MComboBoxParameterAttachment()
{
    comboBox.removeListener (this);
}

void MComboBoxParameterAttachment::setValue (float newDenormalisedValue)
{
    const auto n = comboBox.numItems();
    const auto normalised = attachedParameter.convertTo0to1 (newDenormalisedValue);
    // Items are spread evenly over 0–1; with 4 items a normalised 0.7 gives roundToInt (2.1) = 2.
    const auto index = juce::roundToInt (normalised * (float) (n - 1));

    // An empty box, or a value that maps outside the items, selects nothing.
    if (! juce::isPositiveAndBelow (index, n) || index == comboBox.selectedIndex)
        return;

    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    comboBox.setSelectedItemIndex (index);
}

void MComboBoxParameterAttachment::comboBoxChanged (MComboBox*)
{
    if (ignoreCallbacks)
        return;

    const auto n = comboBox.numItems();

    if (! juce::isPositiveAndBelow (comboBox.selectedIndex, n))
        return;

    // Mapping back uses the same spacing: with 3 items, index 1 gives 0.5, and a box with a single
    // item always writes 0.
    const auto normalised = n < 2 ? 0.0f : (float) comboBox.selectedIndex / (float) (n - 1);
    parameterLink.setValueAsCompleteGesture (attachedParameter.convertFrom0to1 (normalised));
}
