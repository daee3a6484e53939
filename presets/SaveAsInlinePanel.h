#pragma once

#include "controls/ButtonLAF.h"
#include "controls/MToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Takes a name over the middle of the preset browser (save as, rename). Return or the check button
    hands the text as typed to onSubmit; Escape or the cross calls onCancel, or hides the panel when
    nobody handles it. Hidden until shown. Message thread only. */
class SaveAsInlinePanel : public juce::Component,
                          public juce::TextEditor::Listener
{
public:
    SaveAsInlinePanel();
    ~SaveAsInlinePanel() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    juce::TextEditor nameEditor;
    LAFs::ButtonLAF checkLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    LAFs::ButtonLAF crossLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton checkButton;
    MToggleButton crossButton;
    std::function<void (juce::String)> onSubmit;
    std::function<void()> onCancel;

private:
    void submit();
    void cancel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveAsInlinePanel)
};
