/*
 * Builds the test processor's parameter tree: the Scale and Matrix choice parameters, whose
 * options are the display names in Globals, and the Trim In and Trim Out floats from -12 to 12
 * with a step of 0.01. Each parameter starts at its first option or at 0.
 */
#include "ControlTestSupport.h"

#include "processor/Globals.h"

namespace skyloop::test
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    juce::StringArray scales, matrices;
    for (const auto& name : Globals::tuneDisplayName)
        scales.add (name);
    for (const auto& name : Globals::MatrixOptionsNames)
        matrices.add (name);

    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { Globals::pScaleBox, 1 }, "Scale", scales, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { Globals::pMatrixMSDIBox, 1 }, "Matrix", matrices, 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { Globals::pInGainSldr, 1 }, "Trim In",
                                                             juce::NormalisableRange<float> (-12.0f, 12.0f, 0.01f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { Globals::pOutGainSldr, 1 }, "Trim Out",
                                                             juce::NormalisableRange<float> (-12.0f, 12.0f, 0.01f), 0.0f));
    return layout;
}
} // namespace

// The processor has stereo input and output buses. The header declares undoManager before state,
// so it already exists when state takes its address.
TestProcessor::TestProcessor()
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo()).withOutput ("Output", juce::AudioChannelSet::stereo())),
      state (*this, &undoManager, "TEST", makeLayout())
{
}
} // namespace skyloop::test
