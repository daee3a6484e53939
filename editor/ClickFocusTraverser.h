#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's keyboard focus traversal: Tab and Shift+Tab walk the controls that take keys as JUCE's
    own traverser does, but a click on a part of the editor that takes no keys (a knob, a fader, the
    panel itself) hands the focus to nothing. JUCE would give it to the first control that takes keys
    (a text field of the preset browser, a button), and Return or a typed letter meant for the host
    would then go there. Message thread only. */
class ClickFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
};
