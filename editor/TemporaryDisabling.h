#pragma once

#include "controls/MSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

/** The temporary disabling of the main panel's controls.

    Alt + Command (Ctrl + Alt off macOS, where JUCE reports Command as Ctrl) held, and no other of
    those keys, with the pointer on a control switches its temporary-enable flag off in both engines
    and greys the control out; once neither Alt nor Command is held the flag is switched on again. A
    band's min-Q and max-Q knobs go together as a pair (the min-Q flag). The panel runs one pass per
    timer tick with the keys read once. Message thread only. */
class TemporaryDisabling
{
public:
    explicit TemporaryDisabling (PluginProcessor&);

    /** Called after a control or pair was switched off, with the (first) control. */
    std::function<void (juce::Component&)> onDisabled;
    /** Called after a control or pair was switched on again, with the (first) control. */
    std::function<void (juce::Component&)> onEnabled;

    /** One pass: the main controls may switch off, each band's Q pair and each band gain fader may
        switch off or on, then the main controls may switch on, in that order. A min-Q knob without a
        max-Q knob of its band forms a pair with itself. */
    void runPass (juce::ModifierKeys held, const juce::Array<juce::Component*>& mainControls,
                  const juce::Array<MSlider*>& minQKnobs, const juce::Array<MSlider*>& maxQKnobs,
                  const juce::Array<MSlider*>& gainFaders);

    /** Switches a control (a == b) or pair off when exactly the chord is held, the pointer is on
        either and either is switched on. */
    void disable (juce::Component& a, juce::Component& b, juce::ModifierKeys held);
    /** Switches a control or pair on when neither Alt nor Command is held and either is switched off. */
    void enable (juce::Component& a, juce::Component& b, juce::ModifierKeys held);
    /** Switches every flag on and shows the controls enabled, whatever the keys (the panel is closing). */
    void enableAll (const juce::Array<juce::Component*>& controls);

    /** Alt and Command held, and Ctrl only as the Command that JUCE reports off macOS. */
    static bool isExactlyAltAndCommand (juce::ModifierKeys mods);

    /** How opaque a switched-off control is drawn (the user guide describes the look from it). */
    static constexpr float disabledAlpha = 0.5f;

private:
    /** Sets both flags, shows both controls on or off (dimmed), and tells the panel. */
    void switchPair (juce::Component& a, juce::Component& b, bool on);

    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (TemporaryDisabling)
};
