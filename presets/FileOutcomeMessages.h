#pragma once

#include "presets/PresetFileStore.h"

#include <juce_core/juce_core.h>

/** What the preset browser tells the user about a file operation's outcome; one table for the
    browser's cut and paste and the tree's drops, so the same outcome always reads the same. */
class FileOutcomeMessages
{
public:
    /** The message for a move's (or, copying, a copy's) outcome; empty when done. */
    static juce::String describe (PresetFileStore::Outcome outcome, bool copying);
    /** The notice for a preset (a favourite, a stored name) that lies outside the presets root. */
    static juce::String unavailable();
    /** A preset that reads as one of ours but that the plug-in cannot apply (its later saves could
        outgrow what a state may hold, as a newer version's may): nothing was changed. */
    static juce::String refusedByProcessor();
    /** A folder moved or copied onto a name its new parent already holds. */
    static juce::String folderNameTaken();
    /** Some of several dropped files could not be copied (or moved). */
    static juce::String someFilesFailed (bool copying);
    /** A name longer than the disk takes. */
    static juce::String nameTooLong();
    /** What stayed behind after a move across disks (paths relative to the old folder), as lines to
        append to the message; empty when nothing stayed. Long lists end with how many more. */
    static juce::String listStayed (const juce::StringArray& stayed);
};
