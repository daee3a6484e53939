/*
 * Opens the save dialog asynchronously and hands the chosen file to done only while this chooser
 * still exists; the FileChooser is owned here until its answer arrives.
 */
#include "presets/PresetSaveChooser.h"

#include "processor/Globals.h"

#include <utility>

void PresetSaveChooser::launch (const juce::File& start, std::function<void (const juce::File&)> done)
{
    chooser = std::make_unique<juce::FileChooser> (TRANS ("Save Current Preset"), start, "*" + Globals::PresetExtention);
    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync (chooserFlags, [safe = juce::WeakReference<PresetSaveChooser> (this), done] (const juce::FileChooser& fc) {
        const auto chosen = fc.getResult();

        // The weak reference turns null once this object is destroyed, so a late answer is
        // dropped.
        if (safe != nullptr)
        {
            // Moving the chooser out keeps it alive through done (which may launch again) and
            // frees it afterwards.
            auto keepAlive = std::move (safe->chooser);
            done (chosen);
        }
    });
}
