#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Look of the preset folder tree: the open/close marker of a folder row is a white chevron; no box,
    no fill. The tree view answers its own indent and line questions, so those two answers are never
    consulted (they exist for other tree views that might use this look). */
class LookAndFeel_MTree : public juce::LookAndFeel_V4
{
public:
    LookAndFeel_MTree() = default;
    ~LookAndFeel_MTree() override = default;

    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;

    bool areLinesDrawnForMTreeView (juce::TreeView&) { return false; }
    int getMTreeViewIndentSize (juce::TreeView&) { return 18; }

    /** The marker path for an area (pointing down when open, right when closed). */
    static juce::Path chevronFor (const juce::Rectangle<float>& area, bool isOpen);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_MTree)
};
