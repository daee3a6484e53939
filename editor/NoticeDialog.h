#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's warning dialogs (a user guide that is missing or that no viewer opened): shown at
    once without blocking, closed by Escape or its close button, deleted when closed. The text can be
    selected and copied, so that a path it names can be pasted into a file manager or a viewer. */
class NoticeDialog
{
public:
    static constexpr const char* title = "WARNING";

    /** Opens the dialog with that text; returns its window (owned by itself). */
    static juce::Component* launch (const juce::String& text);

    /** The text of a dialog this class opened; empty for any other component. */
    static juce::String textOf (juce::Component* dialog);
};
