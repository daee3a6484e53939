#pragma once

#include "controls/ButtonLAF.h"
#include "controls/MToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A yes/no question or a notice (infoOnly: the check button alone) shown over the middle of the
    preset browser. Hidden until shown; the cross hides it when nobody handles onCancel. Message
    thread only. */
class WarningInlinePanel : public juce::Component
{
public:
    WarningInlinePanel();
    void paint (juce::Graphics& g) override;
    void resized() override;

    LAFs::ButtonLAF checkLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    LAFs::ButtonLAF crossLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton checkButton;
    MToggleButton crossButton;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
    juce::String message;
    bool infoOnly = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WarningInlinePanel)
};
