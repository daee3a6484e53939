/*
 * Turns store outcomes and browser situations into fixed user messages. describe maps each
 * Outcome; failed and any value no case names fall through to a generic copy-or-move failure line.
 */
#include "presets/FileOutcomeMessages.h"

juce::String FileOutcomeMessages::describe (PresetFileStore::Outcome outcome, bool copying)
{
    using Outcome = PresetFileStore::Outcome;

    switch (outcome)
    {
        case Outcome::done: return {};
        case Outcome::taken: return "An item with the same name already exists here.";
        case Outcome::missing: return "The item no longer exists.";
        // The flag picks the verb: "copy" when copying, else "paste", so a move reads as a paste.
        case Outcome::intoItself: return juce::String ("Cannot ") + (copying ? "copy" : "paste") + " a folder into itself or its subfolder.";
        case Outcome::reservedName: return "FAV names the favourites: please choose another folder name.";
        case Outcome::outsideRoot: return "Presets and folders stay inside the presets folder: that place lies outside it.";
        // Shares nameTooLong's text, so the limit reads the same whether it comes from an outcome
        // or from a direct check.
        case Outcome::nameTooLong: return nameTooLong();
        case Outcome::sourceStayed:
            return "Everything was copied to the new place and checked, but the original could not be removed completely: "
                   "what stayed is still where it was. Nothing was lost.";
        case Outcome::failed: break;
    }

    return juce::String (copying ? "Copy" : "Move") + " failed. Check permissions or disk.";
}

juce::String FileOutcomeMessages::folderNameTaken()
{
    return "A folder with the same name already exists here.";
}

juce::String FileOutcomeMessages::someFilesFailed (bool copying)
{
    return juce::String ("Some files could not be ") + (copying ? "copied." : "moved.");
}

juce::String FileOutcomeMessages::nameTooLong()
{
    return "That name is too long for the disk: names are limited to 255 bytes on most disks, and many letters "
           "take 2 to 4 bytes each. Please choose a shorter name.";
}

juce::String FileOutcomeMessages::listStayed (const juce::StringArray& stayed)
{
    // At most five paths are shown: for example, eight stayed items give five lines and then "(and
    // 3 more)".
    constexpr int shown = 5;
    juce::String text;

    for (int i = 0; i < juce::jmin (shown, stayed.size()); ++i)
        text << "\n"
             << stayed[i];

    if (stayed.size() > shown)
        text << "\n(and " << (stayed.size() - shown) << " more)";

    // An empty list gives the empty string, so callers can append the result without checking;
    // otherwise a blank line and a heading come before the paths.
    return text.isEmpty() ? text : "\n\nStill in the old folder:" + text;
}

juce::String FileOutcomeMessages::unavailable()
{
    return "This preset lies outside the presets folder and is not available.";
}

juce::String FileOutcomeMessages::refusedByProcessor()
{
    return "This preset holds more than this version of the plug-in can keep (it may come from a newer "
           "version), so it was not loaded. The current settings and preset stay as they were.";
}
