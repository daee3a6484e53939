/*
 * Fills each name editor's whole background with black at alpha 0x4c, roughly 30% opaque.
 */
#include "presets/TreeEditorLAF.h"

void TreeEditorLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (0, 0, width, height);
}
