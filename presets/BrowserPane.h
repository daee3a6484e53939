#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A pane of the preset browser (the folder tree, the preset list) on a JUCE view: black under a grey
    veil, a light outline whose right edge lies outside the pane, and every key handed to onKeyPress
    and counted as handled, so keys typed in a pane never reach the browser's shortcuts or the host.
    Message thread only. */
template <typename View>
class BrowserPane : public View
{
public:
    using View::View;

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.fillAll (juce::Colour (0xff555555).withAlpha (veilAlpha));
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0x80));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) this->getWidth() * 1.1f, (float) this->getHeight()), 1.0f);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (onKeyPress)
            onKeyPress (key);

        return true;
    }

    std::function<bool (const juce::KeyPress&)> onKeyPress;

protected:
    /** How opaque the grey veil over the black is (the list's is lighter than the tree's). */
    juce::uint8 veilAlpha = 0x80;
};
