#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The guide's parameter reference, taken from the plug-in's own parameter list so that it can never
    drift from the code: one HTML table row per host parameter, or per family of them (EQ 1 to
    EQ 10), with its name, range, default and steps, and the effect written for it in the notes file.

    The notes file holds one line per parameter name, "name<TAB>effect" or "name<TAB>unit<TAB>effect"
    (the unit for values whose own texts carry none); a "#" in a name stands for
    a band or engine number ("EQ #" covers EQ 1 to EQ 10). Lines starting with "//" are comments. */
class ParameterReference
{
public:
    struct Result
    {
        juce::String rows;          ///< the <tr> rows of the table body
        juce::StringArray names;    ///< every row's name (a family's first and last), in the host's order
        juce::StringArray problems; ///< names without a note, and notes that name no parameter
    };

    /** Builds a processor (whose user data must already point at a temporary folder) and describes
        its parameters with the notes of that file. */
    static Result build (const juce::File& notesFile);

    /** The units the notes file gives, by note key ("EQ #" to "dB"). */
    static std::map<juce::String, juce::String> units (const juce::File& notesFile);

    /** The key a name is looked up under in the notes: every run of digits becomes "#". */
    static juce::String noteKey (const juce::String& name);
};
