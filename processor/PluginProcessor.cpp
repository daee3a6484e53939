#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/Globals.h"

PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    setProcessingPrecision (doublePrecision);
}

const juce::String PluginProcessor::getName() const
{
    return Globals::ProjectName;
}

void PluginProcessor::prepareToPlay (double, int) {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void PluginProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
