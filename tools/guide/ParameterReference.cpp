/*
 * Describes every host parameter of a freshly built processor as a row of the guide's reference
 * table. It first reads the notes file into maps by key. Each parameter's name is reduced to a key
 * by noteKey, which both finds its note and groups families. Each parameter gets a Row with range,
 * default and step texts worked out by its kind (choice, switch, ranged). Runs of neighbouring
 * rows that share key, range and step are then merged into one table row. Parameters without a
 * note and notes no parameter used are both collected as problems.
 */
#include "tools/guide/ParameterReference.h"

#include "processor/PluginProcessor.h"
#include "tools/guide/TabSeparatedFile.h"

#include <map>
#include <sstream>

namespace
{
juce::String escapeHtml (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}

/** A step as people write it: "0.1", "0.0001", "1" (six significant digits, no trailing zeros). */
juce::String stepText (float interval)
{
    // The classic locale keeps the decimal point a "." whatever the machine's locale. The stream's
    // default precision of six significant digits turns 0.1f (0.100000001… as a double) into
    // "0.1".
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << (double) interval;
    return out.str();
}

// The class attribute is written only when one is given; the cell text is always escaped.
juce::String cell (const juce::String& text, const char* cssClass = nullptr)
{
    return juce::String ("<td") + (cssClass != nullptr ? juce::String (" class=\"") + cssClass + "\"" : juce::String()) + ">"
           + escapeHtml (text) + "</td>";
}
} // namespace

// Each run of digits becomes a single "#" and every other character is kept, so "EQ 10" and "EQ 1"
// both give "EQ #", and "Q10 Min" gives "Q# Min". A name with no digits is its own key.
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

namespace
{
/** One parameter as the table shows it. */
struct Row
{
    // key is noteKey (name), the value both the note lookup and the family grouping compare.
    juce::String name, key, range, defaultText, step, note;
};

/** The unit a family's values are in when their own texts carry none (the notes' middle column). */
juce::String withUnit (const juce::String& text, const juce::String& unit)
{
    // Adds the unit only when there is one and the text does not already end in it: ("3", "dB")
    // gives "3 dB", and ("3 dB", "dB") stays as it is.
    return unit.isEmpty() || text.endsWith (" " + unit) ? text : text + " " + unit;
}
} // namespace

// Only three-column lines carry a unit, so two-column lines add nothing here; when a key appears
// twice, the later line wins.
std::map<juce::String, juce::String> ParameterReference::units (const juce::File& notesFile)
{
    std::map<juce::String, juce::String> result;

    for (const auto& fields : TabSeparatedFile::readRows (notesFile))
        if (fields.size() > 2)
            result[fields[0].trim()] = fields[1].trim();

    return result;
}

ParameterReference::Result ParameterReference::build (const juce::File& notesFile)
{
    std::map<juce::String, juce::String> notes, units;
    std::map<juce::String, bool> noteUsed;

    // Lines of fewer than two fields are skipped. The last field is always the effect, and the
    // second is a unit only when there are three or more fields. A repeated key overwrites the
    // earlier note.
    for (const auto& fields : TabSeparatedFile::readRows (notesFile))
    {
        if (fields.size() < 2)
            continue;

        // name<TAB>effect, or name<TAB>unit<TAB>effect
        const auto key = fields[0].trim();
        notes[key] = fields[fields.size() - 1].trim();
        units[key] = fields.size() > 2 ? fields[1].trim() : juce::String();
        noteUsed[key] = false;
    }

    Result result;
    PluginProcessor processor;
    std::vector<Row> rows;

    for (auto* parameter : processor.getParameters())
    {
        Row row;
        row.name = parameter->getName (1024).trim();
        row.key = noteKey (row.name);
        // The parameter's own unit (its label, which hosts show beside the number), else the notes' one.
        const auto unit = parameter->getLabel().isNotEmpty() ? parameter->getLabel() : units[row.key];
        // Texts at normalised 0 and 1 are the parameter's own minimum and maximum as it displays
        // them.
        const auto minText = parameter->getText (0.0f, 1024);
        const auto maxText = parameter->getText (1.0f, 1024);
        row.defaultText = parameter->getText (parameter->getDefaultValue(), 1024);

        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // A switch is either a bool parameter or a non-choice ranged parameter whose range is 0 to
        // 1 in whole steps.
        const auto isSwitch = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr
                              || (ranged != nullptr && dynamic_cast<juce::AudioParameterChoice*> (parameter) == nullptr
                                  && ranged->getNormalisableRange().start == 0.0f && ranged->getNormalisableRange().end == 1.0f
                                  && ranged->getNormalisableRange().interval == 1.0f);

        // Choices are tested before switches, so a choice row lists its options in order and keeps
        // the parameter's own default text.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            row.range = choice->choices.joinIntoString (", ");
            row.step = juce::String (choice->choices.size()) + " choices";
        }
        else if (isSwitch)
        {
            // Switches are named by their states, whatever text of their own they show.
            row.range = "off, on";
            row.step = "switch";
            // A normalised default of 0.5 or more reads as "on".
            row.defaultText = parameter->getDefaultValue() >= 0.5f ? "on" : "off";
        }
        else if (ranged != nullptr)
        {
            row.range = withUnit (minText, unit) + " to " + withUnit (maxText, unit);
            row.defaultText = withUnit (row.defaultText, unit);
            // E.g. an interval of 0.1 with the unit dB gives "0.1 dB".
            row.step = stepText (ranged->getNormalisableRange().interval) + (unit.isEmpty() ? juce::String() : " " + unit);
        }

        // A parameter without a note is still emitted, with an empty note cell, and reported as a
        // problem.
        if (auto found = notes.find (row.key); found != notes.end())
        {
            row.note = found->second;
            noteUsed[row.key] = true;
        }
        else
        {
            result.problems.add ("no note for the parameter \"" + row.name + "\" (key \"" + row.key + "\")");
        }

        rows.push_back (row);
    }

    // A family (EQ 1 to EQ 10, Q1 Min to Q10 Min, ...) in one row: its first and last names, its
    // shared range and step, and its defaults one by one where they differ.
    for (size_t first = 0; first < rows.size();)
    {
        auto last = first;
        while (last + 1 < rows.size() && rows[last + 1].key == rows[first].key && rows[last + 1].range == rows[first].range
               && rows[last + 1].step == rows[first].step)
            ++last;

        auto row = rows[first];

        if (last > first)
        {
            // Joins the first and last names with a spaced ellipsis (U+2026).
            row.name = rows[first].name + juce::String::fromUTF8 (" \xe2\x80\xa6 ") + rows[last].name;
            juce::StringArray defaults;
            for (auto k = first; k <= last; ++k)
                defaults.add (rows[k].defaultText);

            // Identical defaults are shown once; otherwise every default is listed in host order,
            // e.g. "in order: 0.7, 0.7, 1". The comparison is case-sensitive.
            auto unique = defaults;
            unique.removeDuplicates (false);
            row.defaultText = unique.size() == 1 ? unique[0] : "in order: " + defaults.joinIntoString (", ");
        }

        result.names.add (row.name);
        result.rows << "<tr>" << cell (row.name, "name") << cell (row.range) << cell (row.defaultText) << cell (row.step)
                    << cell (row.note) << "</tr>\n";
        first = last + 1;
    }

    // noteUsed iterates in key order, so the unused-note problems come out sorted by key.
    for (const auto& [key, used] : noteUsed)
        if (! used)
            result.problems.add ("the note \"" + key + "\" names no parameter");

    return result;
}
