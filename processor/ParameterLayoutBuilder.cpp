/*
 * Builds the JUCE parameter layout by walking Globals::hostParameterIds in host order and taking
 * the ParameterTable row at the same position. Each row's kind picks a builder: toggles become
 * SwitchParameter, floating rows become AudioParameterFloat over a NormalisableRange, and choices
 * become AudioParameterChoice named from a Globals list. Every builder appends the identifier to
 * parameterIds just before adding its parameter, so the list and the layout keep the same order.
 * Text that parses to a non-finite number falls back to the parameter's default.
 */
#include "processor/ParameterLayoutBuilder.h"

#include "processor/Globals.h"
#include "processor/SwitchParameter.h"

#include <cmath>

juce::AudioProcessorValueTreeState::ParameterLayout ParameterLayoutBuilder::create (juce::Array<juce::String>& parameterIds)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The loop runs over the identifier list's size and indexes rows by the same position, so an
    // identifier is matched to its row by position alone.
    for (size_t position = 0; position < Globals::hostParameterIds.size(); ++position)
    {
        const auto& row = ParameterTable::rows[position];
        const auto& id = Globals::hostParameterIds[position];

        switch (row.kind)
        {
            // Toggles keep the default parser, readNumber, and get their value text from the row's
            // text style.
            case ParameterTable::Kind::toggle: addToTree (layout, parameterIds, id, row.name, row.defaultValue, textOf (row)); break;
            case ParameterTable::Kind::floating:
                addToTree (layout, parameterIds, id, row.name, row.defaultValue, row.range.start, row.range.end, row.range.interval, row.range.skew,
                           row.range.symmetricSkew, row.text.unit, textOf (row));
                break;
            case ParameterTable::Kind::choice: addChoiceToTree (layout, parameterIds, id, row); break;
        }
    }

    return layout;
}

// Maps the row's text style to a formatter; the fixed style carries the row's decimal count, e.g.
// 2 for MainOut.
ParameterText::ValueToText ParameterLayoutBuilder::textOf (const ParameterTable::Row& row)
{
    switch (row.text.style)
    {
        case ParameterTable::Text::none: return ParameterText::empty;
        case ParameterTable::Text::onOff: return ParameterText::onOff;
        case ParameterTable::Text::general: return ParameterText::general;
        case ParameterTable::Text::fixed: return ParameterText::fixedStyle (row.text.decimals);
        case ParameterTable::Text::choice: break;
    }

    // A choice's text is its name (addChoiceToTree); no other row asks for it.
    jassertfalse;
    return ParameterText::empty;
}

void ParameterLayoutBuilder::addChoiceToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                              juce::Array<juce::String>& parameterIds, const juce::String& parameterID,
                                              const ParameterTable::Row& row)
{
    // Scale rows take tuneDisplayName, and any other family takes MatrixOptionsNames; the next
    // assert allows only these two families.
    const auto& names = row.family == ParameterTable::Family::scale ? Globals::tuneDisplayName : Globals::MatrixOptionsNames;
    jassert (row.family == ParameterTable::Family::scale || row.family == ParameterTable::Family::matrix);
    // A choice row runs 0 ... count - 1, so the name list must hold range.end + 1 entries, e.g.
    // five for Matrix (0 ... 4).
    jassert (names.size() == (int) row.range.end + 1);

    parameterIds.add (parameterID);
    // The lambda holds a reference to the Globals list, not a copy of it.
    auto attributes = juce::AudioParameterChoiceAttributes().withStringFromValueFunction (
        [&names] (int index, int) { return ParameterText::choiceName (names, (float) index); });
    // The default index is the truncated default value; every choice row has 0.0, which gives
    // index 0.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { parameterID, 1 }, row.name,
                                                              juce::StringArray (names), (int) std::trunc (row.defaultValue),
                                                              attributes));
}

void ParameterLayoutBuilder::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                        juce::Array<juce::String>& parameterIds, const juce::String& parameterID,
                                        juce::String name, float defaultValue,
                                        ParameterText::ValueToText valueToText, ParameterText::TextToValue textToValue)
{
    parameterIds.add (parameterID);

    // Any nonzero default means on, e.g. 1.0 for the Actv rows.
    const auto defaultOn = defaultValue != 0.0f;

    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction ([valueToText] (bool on, int maximumLength) { return valueToText (on ? 1.0f : 0.0f, maximumLength); })
                          .withValueFromStringFunction ([textToValue, defaultOn] (const juce::String& text) {
                              const auto value = textToValue (text);
                              // Any finite nonzero number reads as on, e.g. "2" is on and "0" is
                              // off; a non-finite result keeps the default state.
                              return std::isfinite (value) ? value != 0.0f : defaultOn;
                          });

    // The display name passes through juce::translate here, as in the float builder but not in
    // addChoiceToTree.
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { parameterID, 1 }, juce::translate (name), defaultOn, attributes));
}

void ParameterLayoutBuilder::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                        juce::Array<juce::String>& parameterIds, const juce::String& parameterID,
                                        juce::String name, float defaultValue, float start, float end,
                                        float interval, float skew, bool symmetricSkew, juce::String unit, ParameterText::ValueToText valueToText,
                                        ParameterText::TextToValue textToValue)
{
    parameterIds.add (parameterID);

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (std::move (unit))
                          .withStringFromValueFunction (std::move (valueToText))
                          .withValueFromStringFunction ([textToValue, defaultValue] (const juce::String& text) {
                              const auto value = textToValue (text);
                              // A finite number is returned as it was read; only a non-finite
                              // result is replaced by the default.
                              return std::isfinite (value) ? value : defaultValue;
                          });

    // The range takes the row's start, end, step, skew and symmetric flag in this order, e.g. the
    // band gain law gives -14 ... 14 dB in 0.1 steps, skewed 0.5 about the middle.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterID, 1 }, juce::translate (name),
                                                             juce::NormalisableRange<float> (start, end, interval, skew, symmetricSkew),
                                                             defaultValue, attributes));
}

// Uses the same name lists as addChoiceToTree, so these texts match the choice parameters' own
// texts.
juce::String ParameterLayoutBuilder::scaleBoxToString (float index, int)
{
    return ParameterText::choiceName (Globals::tuneDisplayName, index);
}

juce::String ParameterLayoutBuilder::matrixBoxToString (float index, int)
{
    return ParameterText::choiceName (Globals::MatrixOptionsNames, index);
}
