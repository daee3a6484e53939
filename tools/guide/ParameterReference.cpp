#include "tools/guide/ParameterReference.h"

#include "processor/PluginProcessor.h"

#include <map>
#include <sstream>

namespace
{
juce::String escapeHtml (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}

/** The unit the parameter's own value text carries ("dB", "%"), or empty. */
juce::String unitOf (const juce::String& valueText)
{
    for (const auto* unit : { " dB", " %" })
        if (valueText.endsWith (unit))
            return juce::String (unit).trimStart();

    return {};
}

/** A step as people write it: "0.1", "0.0001", "1" (six significant digits, no trailing zeros). */
juce::String stepText (float interval)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << (double) interval;
    return out.str();
}

juce::String cell (const juce::String& text, const char* cssClass = nullptr)
{
    return juce::String ("<td") + (cssClass != nullptr ? juce::String (" class=\"") + cssClass + "\"" : juce::String()) + ">"
           + escapeHtml (text) + "</td>";
}
} // namespace

juce::String ParameterReference::noteKey (const juce::String& name)
{
    juce::String key;
    bool inNumber = false;

    for (auto c : name.trim())
    {
        const bool digit = juce::CharacterFunctions::isDigit (c);

        if (digit && ! inNumber)
            key << "#";
        else if (! digit)
            key << juce::String::charToString (c);

        inNumber = digit;
    }

    return key;
}

ParameterReference::Result ParameterReference::build (const juce::File& notesFile)
{
    std::map<juce::String, juce::String> notes;
    std::map<juce::String, bool> noteUsed;

    juce::StringArray lines;
    notesFile.readLines (lines);

    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.trim().startsWith ("//") || ! line.containsChar ('\t'))
            continue;

        const auto key = line.upToFirstOccurrenceOf ("\t", false, false).trim();
        notes[key] = line.fromFirstOccurrenceOf ("\t", false, false).trim();
        noteUsed[key] = false;
    }

    Result result;
    PluginProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        const auto name = parameter->getName (1024).trim();
        const auto minText = parameter->getText (0.0f, 1024);
        const auto maxText = parameter->getText (1.0f, 1024);
        auto defaultText = parameter->getText (parameter->getDefaultValue(), 1024);

        juce::String range, step;

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            range = choice->choices.joinIntoString (", ");
            step = juce::String (choice->choices.size()) + " choices";
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        {
            // Some switches show no value text of their own: the table names their states plainly.
            range = "off, on";
            step = "switch";
            defaultText = parameter->getDefaultValue() >= 0.5f ? "on" : "off";
        }
        else if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            range = minText + " to " + maxText;
            const auto unit = unitOf (maxText);
            step = stepText (ranged->getNormalisableRange().interval) + (unit.isEmpty() ? juce::String() : " " + unit);
        }

        const auto key = noteKey (name);
        juce::String note;

        if (auto found = notes.find (key); found != notes.end())
        {
            note = found->second;
            noteUsed[key] = true;
        }
        else
        {
            result.problems.add ("no note for the parameter \"" + name + "\" (key \"" + key + "\")");
        }

        result.names.add (name);
        result.rows << "<tr>" << cell (name, "name") << cell (range) << cell (defaultText) << cell (step) << cell (note)
                    << "</tr>\n";
    }

    for (const auto& [key, used] : noteUsed)
        if (! used)
            result.problems.add ("the note \"" + key + "\" names no parameter");

    return result;
}
