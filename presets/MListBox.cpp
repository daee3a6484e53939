#include "presets/MListBox.h"

MListBox::MListBox() : juce::ListBox ("File List", nullptr) {}

void MListBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colour (0xff555555).withAlpha ((juce::uint8) 0x4c));
}

void MListBox::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0x80));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() * 1.1f, (float) getHeight()), 1.0f);
}

bool MListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPress)
        onKeyPress (key);

    return true;
}
