#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor window's bottom-right resize grip.

    JUCE's own grip takes the whole corner square, where the panel's save-size button sits, and makes
    part of the button dead. This grip resizes the window in the same way (through the editor's
    constrainer) but takes presses and draws only outside the area it is told to keep clear, so the
    control there keeps all of its area. Message thread only. */
class CornerGrip : public juce::ResizableCornerComponent
{
public:
    static constexpr int size = 18; // JUCE's grip size, in pixels

    CornerGrip (juce::Component& windowToResize, juce::ComponentBoundsConstrainer* sizeLimits);

    /** The area, in the parent's coordinates, that belongs to a control beneath the grip. */
    void setKeepClear (juce::Rectangle<int> areaInParent);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    juce::Rectangle<int> keepClear;
};
