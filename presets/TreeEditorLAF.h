#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Look of the browser's name editors: what lies behind them shows through translucent black. */
class TreeEditorLAF : public juce::LookAndFeel_V4
{
public:
    TreeEditorLAF() = default;
    ~TreeEditorLAF() override = default;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TreeEditorLAF)
};
