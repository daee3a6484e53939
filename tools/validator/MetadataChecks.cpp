/*
 * Checks what a host shows about a hosted plug-in besides its audio, and for LV2 also the Turtle
 * files in its bundle. run checks program names and parameter units on the given instance for
 * every format, then reads manifest.ttl and dsp.ttl only for LV2. The Turtle checks are plain text
 * matching, not a parser: blockOf cuts out one subject's lines, literalAfter takes the first token
 * after a predicate, and ParameterTable rows say what each block must hold.
 */
#include "MetadataChecks.h"

#include "processor/ParameterTable.h"

namespace
{
// Linear search of the parameter table by display name, compared exactly after decoding the row's
// UTF-8 name; null when no row matches, so callers skip parameters the table does not list.
const ParameterTable::Row* rowNamed (const juce::String& name)
{
    for (const auto& row : ParameterTable::rows)
        if (name == juce::String::fromUTF8 (row.name))
            return &row;

    return nullptr;
}

// Each program index must have a name that is not blank after trimming; expect's result is counted
// so the note gives both totals, and zero programs just notes zero.
void checkPrograms (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    const auto count = plugin.getNumPrograms();
    auto named = 0;

    for (auto index = 0; index < count; ++index)
        named += context.report.expect (plugin.getProgramName (index).trim().isNotEmpty(),
                                        "program " + juce::String (index) + " the host lists has a name")
                     ? 1
                     : 0;

    context.report.note (juce::String (count) + " programs listed by the host, " + juce::String (named) + " named");
}

void checkUnits (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    const auto readsLabels = context.loader.getFormat() == PluginLoader::Format::vst3;
    auto withUnit = 0;

    for (auto* parameter : CheckContext::getOwnParameters (plugin))
    {
        const auto* row = rowNamed (parameter->getName (1024));

        if (row == nullptr)
            continue;

        const auto unit = juce::String::fromUTF8 (row->text.unit);
        const auto label = parameter->getLabel();
        withUnit += unit.isNotEmpty() ? 1 : 0;

        if (readsLabels)
            context.report.expect (label == unit, "\"" + parameter->getName (64) + "\" has the unit \"" + unit + "\", the host reads \"" + label + "\"");

        // The text at both range ends and at the default must not end with the unit a host prints
        // beside it: with unit "dB", "-6.0 dB" fails and "-6.0" passes; an empty unit always
        // passes.
        for (const auto value : { 0.0f, parameter->getDefaultValue(), 1.0f })
        {
            const auto text = parameter->getText (value, 1024).trimEnd();
            context.report.expect (unit.isEmpty() || ! text.endsWith (unit),
                                   "\"" + parameter->getName (64) + "\": the text \"" + text + "\" does not repeat the unit \"" + unit + "\"");
        }
    }

    context.report.note (juce::String (withUnit) + " parameters with a unit" + (readsLabels ? "" : " (this format's host reads no labels)"));
}

/** The statements of one Turtle subject: from its line to the blank line after it. */
juce::String blockOf (const juce::StringArray& lines, const juce::String& subjectLine)
{
    // indexOf matches a whole line exactly, so the subject must stand alone on its line; the block
    // ends before the first line that is blank after trimming, or at the file's end.
    const auto start = lines.indexOf (subjectLine);

    if (start < 0)
        return {};

    juce::StringArray block;

    for (auto i = start; i < lines.size() && lines[i].trim().isNotEmpty(); ++i)
        block.add (lines[i]);

    return block.joinIntoString ("\n");
}

/** The literal after the predicate in a block ("lv2:minimum -24.0 ;" gives "-24.0"). */
juce::String literalAfter (const juce::String& block, const juce::String& predicate)
{
    for (const auto& line : juce::StringArray::fromLines (block))
        if (line.trim().startsWith (predicate + " "))
            return line.trim().fromFirstOccurrenceOf (predicate + " ", false, false).upToFirstOccurrenceOf (" ", false, false).trim();

    return {};
}

// Needs a point or exponent and, after leading minus signs, only digits, points, exponent letters
// and signs: "-24.0" and "1e5" pass, "0" and "-24" fail.
bool isFloatLiteral (const juce::String& literal)
{
    return literal.isNotEmpty() && literal.containsAnyOf (".eE") && literal.trimCharactersAtStart ("-").containsOnly ("0123456789.eE+-");
}

// Any other unit, or none, gives an empty string, which requires the block to have no units:unit
// statement at all.
juce::String unitIri (const juce::String& unit)
{
    if (unit == "dB")
        return "units:db";
    if (unit == "%")
        return "units:pc";
    if (unit == "Hz")
        return "units:hz";
    return {};
}

void checkLv2Description (CheckContext& context)
{
    auto& report = context.report;
    const auto bundle = context.loader.getBundle();
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto dsp = bundle.getChildFile ("dsp.ttl").loadFileAsString();

    if (! report.expect (manifest.isNotEmpty() && dsp.isNotEmpty(), "the bundle holds manifest.ttl and dsp.ttl"))
        return;

    // Presets: each listed one has a label that is not blank.
    const auto presets = manifest.replace ("\t", " ").replace ("\n", " ");
    auto presetCount = 0;

    // Tabs and newlines are spaces now, so each "a pset:Preset" counts as one preset; its label is
    // the quoted text after the next "rdfs:label" that follows it, or empty when none follows,
    // which fails.
    for (auto at = presets.indexOf ("a pset:Preset"); at >= 0; at = presets.indexOf (at + 1, "a pset:Preset"))
    {
        ++presetCount;
        const auto label = presets.substring (at).fromFirstOccurrenceOf ("rdfs:label \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        report.expect (label.trim().isNotEmpty(), "LV2 preset " + juce::String (presetCount) + " in manifest.ttl has a label that is not blank");
    }

    report.note (juce::String (presetCount) + " presets in manifest.ttl");

    // The plug-in: author address, licence, classes.
    const auto uri = "<" + context.loader.getDescription().fileOrIdentifier + ">";
    const auto lines = juce::StringArray::fromLines (dsp);
    const auto plugin = blockOf (lines, uri);

    if (! report.expect (plugin.isNotEmpty(), "dsp.ttl describes " + uri))
        return;

    const auto mailbox = literalAfter (plugin, "foaf:mbox");
    report.expect (mailbox.startsWith ("<mailto:") && mailbox.endsWith (">"), "the author's foaf:mbox is a mailto: IRI, found " + mailbox);
    report.expect (literalAfter (plugin, "doap:license").startsWith ("<"), "dsp.ttl declares a doap:license");

    for (const auto* pluginClass : { "lv2:EQPlugin", "lv2:DistortionPlugin" })
        report.expect (plugin.contains (pluginClass), juce::String ("the plug-in's classes include ") + pluginClass);

    // Every parameter: its type, float literals for a float range, its unit.
    auto described = 0;

    for (const auto& row : ParameterTable::rows)
    {
        // Each row needs a block whose subject line is exactly "plug:" plus its id; rows without
        // one fail and are not counted as described.
        const auto block = blockOf (lines, "plug:" + juce::String (row.id));
        const auto name = juce::String ("\"") + row.name + "\"";

        if (! report.expect (block.isNotEmpty(), "dsp.ttl describes " + name))
            continue;

        ++described;
        const auto isSwitch = row.kind == ParameterTable::Kind::toggle;
        const auto range = literalAfter (block, "rdfs:range");
        report.expect (range == (isSwitch ? "atom:Bool" : "atom:Float"), name + " has the range " + (isSwitch ? "atom:Bool" : "atom:Float") + ", found " + range);

        if (! isSwitch)
            for (const auto* predicate : { "lv2:default", "lv2:minimum", "lv2:maximum" })
            {
                const auto literal = literalAfter (block, predicate);
                report.expect (isFloatLiteral (literal), name + ": " + predicate + " is a float literal, found \"" + literal + "\"");
            }

        const auto expectedUnit = unitIri (juce::String::fromUTF8 (row.text.unit));
        const auto unit = literalAfter (block, "units:unit");
        report.expect (unit == expectedUnit, name + " has the unit \"" + expectedUnit + "\", found \"" + unit + "\"");
    }

    report.note (juce::String (described) + " parameters described in dsp.ttl");
}
} // namespace

void MetadataChecks::run (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    checkPrograms (context, plugin);
    checkUnits (context, plugin);

    if (context.loader.getFormat() == PluginLoader::Format::lv2)
        checkLv2Description (context);
}
