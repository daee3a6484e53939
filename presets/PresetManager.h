#pragma once

#include "presets/PresetFileRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Provides the Default preset: makes sure that "Default.T226Preset" exists at the top of the presets
    folder and loads it into a new processor, lists the top-level preset files and rewrites settings in
    the Default preset.

    The user's files come first: listing never deletes anything (hidden files are skipped), only the
    file named exactly "Default" + extension is the Default preset (other letter cases are ordinary
    presets), an empty Default file counts as missing, and every write goes to a complete, checked
    temporary file that then replaces the target, so a failure leaves the old file as it was.

    Message thread (or the thread that builds the processor). Failures are silent.
*/
class PresetManager
{
public:
    /** The presets folder comes from PlatformPaths::presetsFolder(). */
    PresetManager();

    /** The plain, visible files directly in the presets folder whose names end in the preset
        extension, in directory order; files is the (empty) array to fill. */
    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> files) const;

    /** Creates the Default preset from the tree's current state (with the preset name "Default" and the
        editor's design size as EXTRA entries) when it is missing, then loads it into the processor.
        apvts and undoManager must be set. */
    void loadDefaultPreset (juce::AudioProcessor& processor);

    /** Sets one EXTRA entry (every one ExtraSettings matches) in the Default preset file, appending
        it when missing; nothing happens when the file is missing, unreadable or not a state of this
        plug-in. The rewrite is recorded as this instance's own (fileRecord). */
    void writeExtraIntoDefaultPreset (const juce::var& value, const juce::String& key, const juce::String& tag);

    /** Where the Default preset lives. */
    juce::File getDefaultPresetFile() const;

    /** Whether the file's name is exactly "Default" + the preset extension. */
    static bool isDefaultPresetName (const juce::File& file);

    /** Reads a whole preset file; false when it is missing, unreadable or larger than
        Globals::maxPresetFileBytes. */
    static bool readPresetFile (const juce::File& file, juce::MemoryBlock& destination);

    /** Writes the data to a hidden temporary file beside the target, flushes it, reads it back and
        compares, then renames it over the target; on any failure the temporary file is removed, the
        target stays as it was and the result is false. Missing parent folders are created. written
        (when given) gets the identity of what was written. */
    static bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data,
                                    PresetFileIdentity* written = nullptr);

    /** Writes the processor's current state into a preset file as the file will load: stored as
        unmodified (no modified dot) and, when presetName is given, under that preset name. mayReplace
        false writes only a new file, never over one that exists. The live state is not touched.
        written (when given) gets the identity of what was written. */
    static bool writeStateAsPreset (juce::AudioProcessor& processor, const juce::File& file,
                                    const std::optional<juce::String>& presetName, bool mayReplace,
                                    PresetFileIdentity* written = nullptr);

    //==============================================================================
    juce::File presetsFolder;
    juce::AudioProcessorValueTreeState* apvts = nullptr;
    juce::UndoManager* undoManager = nullptr;
    juce::Array<juce::File> fileArray;
    /** What this instance last read or wrote of each preset file (the browser asks before saving over
        one that changed since). */
    PresetFileRecord fileRecord;

private:
    juce::File findDefaultPreset (const juce::Array<juce::File>& files) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
