#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The dialog that asks where to save the current preset: JUCE's save dialog for preset files,
    which warns before overwriting. Its answer is handed on only while this object lives (the
    browser that owns it may have closed meanwhile). Message thread only. */
class PresetSaveChooser
{
public:
    /** Opens the dialog at start; done gets the chosen file, or an empty one when cancelled. */
    void launch (const juce::File& start, std::function<void (const juce::File&)> done);

private:
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetSaveChooser)
};
