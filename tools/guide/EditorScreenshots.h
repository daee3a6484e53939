#pragma once

#include "tools/guide/EditorCallouts.h"

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** Pictures of the real editor for the user guide: the plug-in's own processor and editor are built
    in this process and painted with JUCE's component snapshots, so no display is needed and the
    pictures always show the code they were built from.

    The caller must have initialised JUCE's GUI (ScopedJuceInitialiser_GUI) on this thread and pointed
    the documents folder (SKYLOOP_DOCUMENTS_DIR) at a temporary folder first: the editor reads and
    writes presets there. Message thread only. */
class PluginProcessor;

class EditorScreenshots
{
public:
    /** Writes eq-page.png, response-view.png, drive-page.png, preset-browser.png and about-box.png
        into the folder, at the given scale of the design size, and for each of them that has
        callouts a copy with their numbered markers, <name>-numbered.png. Returns what it could not
        write or mark (empty on success). */
    static juce::StringArray writeAll (const juce::File& folder, float scale, const std::vector<EditorCallouts::Callout>& callouts);

    /** The editor on its EQ page after setUp has set the processor's parameters, written as a PNG. */
    static bool writeWithSettings (const juce::File& file, float scale, const std::function<void (PluginProcessor&)>& setUp);
};
