#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** An on/off host parameter that holds exactly 0 or 1, whatever normalised value a host sets.

    juce::AudioParameterBool keeps the host's number as it came (a host automation curve passing
    0.53 leaves 0.53) while the tree, the state and the engine take it as on. The host then read
    0.53 until some later call (a restore that brought "on" back, a controller resync) showed 1,
    or kept reading an old in-between value that no restore changed, because the tree saw no
    change. Stepped floats and choices already hold the value they snap to; a switch now does the
    same, so every way a host reads it gives the value the plug-in acts on.

    Any thread, as AudioParameterBool. */
class SwitchParameter : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

protected:
    /** Called by AudioParameterBool::setValue right after it stored the host's number. */
    void valueChanged (bool isOn) override;
};
