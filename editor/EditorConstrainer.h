#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's size rules, and where its panel goes inside whatever size it has.

    The limits (the design size up to a maximum) and the design's fixed shape are what a host reads
    (the VST3 wrapper negotiates a size from them); the corner grip resizes through dragRules(), which
    keeps the same limits and shape. An area that a host or the Standalone's window hands the editor
    (AudioProcessorEditor::setBoundsConstrained, as the Standalone and LV2 wrappers call it with their
    own size) passes checkBounds unchanged instead: that window already has its size (a tiling or
    maximising window manager, a host that ignores the limits), and an editor that insisted on its
    shape would run past the window's edge. The editor then fits its panel inside with panelBounds().

    The Standalone's window is the editor's own: its border is dragged through this constrainer (JUCE's
    Standalone window asks the editor's), so there checkBounds keeps the limits, though not the shape
    (holdLimits). Message thread only. */
class EditorConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorConstrainer (juce::Point<int> designSize);

    /** Sets the limits of both rule sets: the design size up to this maximum (raised to the design
        size where it lies below it). */
    void setMaximumSize (juce::Point<int> maximum);

    /** Whether checkBounds keeps the limits: for a window that is the editor's own (the Standalone's),
        whose size is the editor's to decide. Another shape within the limits stays as asked, and the
        panel keeps the design's shape inside it, as in any other window. */
    void holdLimits (bool shouldHold) noexcept { limitsHeld = shouldHold; }

    /** Leaves the bounds as they were asked for (see the class comment), or, where the limits are
        held, brings the size within them, keeping the edge opposite a dragged one in place. */
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

    /** The rules of a user's drag of the corner grip: the limits, with the design's shape kept. */
    juce::ComponentBoundsConstrainer& dragRules() noexcept { return drag; }

    /** The panel's place in an editor area: fitPanel with this design size and maximum. */
    juce::Rectangle<int> panelBounds (juce::Rectangle<int> editorArea) const;

    /** The largest rectangle of the design's shape that fits in the area and in the maximum size,
        centred in the area. An area of the design's shape within a pixel's rounding (as the grip and
        hosts make it) is filled whole; a smaller area than the design size gets a smaller panel, so
        the whole panel stays in view. */
    static juce::Rectangle<int> fitPanel (juce::Rectangle<int> area, juce::Point<int> designSize, juce::Point<int> maximum);

private:
    juce::Point<int> design;
    juce::ComponentBoundsConstrainer drag;
    bool limitsHeld = false;
};
