#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

PluginEditor::PluginEditor (PluginProcessor& p)
    : AudioProcessorEditor (p)
{
    setSize (931, 489);
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d21));
}
