#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The preset list box: a translucent face, an outline whose right edge lies outside, and every key
    handed to onKeyPress and consumed (the browser navigates itself). Message thread only. */
class MListBox : public juce::ListBox
{
public:
    MListBox();
    ~MListBox() override = default;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    std::function<bool (const juce::KeyPress&)> onKeyPress;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MListBox)
};
