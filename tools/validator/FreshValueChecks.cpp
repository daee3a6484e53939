#include "FreshValueChecks.h"

#include "ExpectedParameters.h"

namespace
{
/** A plain value of the row as a normalised value in the host's terms. JUCE's VST3 host passes the
    plug-in's own normalisation through; JUCE's LV2 host normalises the plain range linearly. */
float normalise (const ParameterTable::Row& row, float plain, bool linear)
{
    if (linear)
        return (plain - row.range.start) / (row.range.end - row.range.start);

    return juce::NormalisableRange<float> (row.range.start, row.range.end, row.range.interval, row.range.skew, row.range.symmetricSkew).convertTo0to1 (plain);
}

/** Half a step of the row around its default in normalised terms (the engines start from some
    defaults between two steps), at least the float rounding of a normalised value. */
float tolerance (const ParameterTable::Row& row, float factory, bool linear)
{
    const auto next = juce::jlimit (row.range.start, row.range.end, factory + row.range.interval);
    const auto previous = juce::jlimit (row.range.start, row.range.end, factory - row.range.interval);
    const auto step = juce::jmax (std::abs (normalise (row, next, linear) - normalise (row, factory, linear)),
                                  std::abs (normalise (row, previous, linear) - normalise (row, factory, linear)));
    return 0.5f * step + 1.0e-5f;
}
} // namespace

void FreshValueChecks::run (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    auto& report = context.report;
    const auto isLv2 = context.loader.getFormat() == PluginLoader::Format::lv2;
    auto wrongValues = 0, emptyTexts = 0;

    // Nothing is asked of the instance before these queries.
    for (size_t position = 0; position < ExpectedParameter::all().size(); ++position)
    {
        const auto& expected = ExpectedParameter::all()[position];
        const auto& row = ParameterTable::rows[position];
        auto* parameter = CheckContext::findParameter (plugin, expected.name);

        if (! report.expect (parameter != nullptr, "\"" + expected.name + "\" exists"))
            continue;

        const auto value = parameter->getValue();
        const auto text = parameter->getCurrentValueAsText();
        const auto textOfValue = parameter->getText (value, 1024);
        const auto defaultValue = parameter->getDefaultValue();
        // A default below its range (the link range) reads as the range's start.
        const auto plainFactory = juce::jlimit (row.range.start, row.range.end, row.defaultValue);
        const auto factory = normalise (row, plainFactory, isLv2);
        const auto within = tolerance (row, plainFactory, isLv2);
        const auto name = "\"" + expected.name + "\"";

        const auto valueOk = report.expect (std::abs (value - factory) <= within, name + ": the first value read is the factory setting ("
                                                                                      + juce::String (value, 5) + ", factory "
                                                                                      + juce::String (factory, 5) + ")");
        report.expect (std::abs (defaultValue - factory) <= within,
                       name + ": the default is the factory setting (" + juce::String (defaultValue, 5) + ", factory " + juce::String (factory, 5) + ")");
        report.expect (text.isNotEmpty() && textOfValue.isNotEmpty(), name + ": the value shows a text");
        report.expect (text == textOfValue, name + ": the current value's text is the text of the value read (\"" + text + "\" / \"" + textOfValue + "\")");

        // Through VST3 the plug-in's own text arrives; JUCE's LV2 host writes plain numbers, the
        // labels of a choice's scale points, and its own "On"/"Off" for a switch (declared atom:Bool).
        if (isLv2 && parameter->isBoolean())
            report.expect (text.equalsIgnoreCase (expected.defaultText), name + ": the text reads the factory setting (\"" + text + "\", factory \"" + expected.defaultText + "\")");
        else if (! isLv2 || expected.kind != ExpectedParameter::Kind::floating)
            report.expect (text == expected.defaultText, name + ": the text reads the factory setting (\"" + text + "\", factory \"" + expected.defaultText + "\")");
        else
            report.expect (std::abs (text.getDoubleValue() - expected.defaultValue) < 0.006,
                           name + ": the text reads the factory setting (\"" + text + "\", factory " + juce::String (expected.defaultValue) + ")");

        wrongValues += valueOk ? 0 : 1;
        emptyTexts += text.isEmpty() ? 1 : 0;
    }

    report.note (juce::String (ExpectedParameter::all().size()) + " parameters read right after the instance was created: " + juce::String (wrongValues)
                 + " other than the factory setting, " + juce::String (emptyTexts) + " with an empty text");
}
