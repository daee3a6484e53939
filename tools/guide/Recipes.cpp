#include "tools/guide/Recipes.h"

#include "processor/PluginProcessor.h"
#include "tools/guide/ParameterReference.h"
#include "tools/guide/TabSeparatedFile.h"

#include <optional>

namespace
{
juce::RangedAudioParameter* findByName (PluginProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (1024).trim() == name.trim())
            return dynamic_cast<juce::RangedAudioParameter*> (p);

    return nullptr;
}

juce::String escapeHtml (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}

/** The normalised value of a setting: a choice by its name, anything else in its own units. */
std::optional<float> normalised (juce::RangedAudioParameter& p, const juce::String& value)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
    {
        const auto index = choice->choices.indexOf (value.trim());
        return index < 0 ? std::nullopt : std::optional<float> (p.convertTo0to1 ((float) index));
    }

    return p.convertTo0to1 (value.getFloatValue());
}
} // namespace

std::vector<Recipes::Recipe> Recipes::read (const juce::File& file)
{
    std::vector<Recipe> recipes;

    for (const auto& fields : TabSeparatedFile::readRows (file))
    {
        if (fields.size() < 3)
            continue;

        Recipe r;
        r.title = fields[0].trim();
        r.description = fields[2].trim();
        for (const auto& pair : juce::StringArray::fromTokens (fields[1], ";", {}))
            if (pair.containsChar ('='))
                r.settings.push_back ({ pair.upToFirstOccurrenceOf ("=", false, false).trim(),
                                        pair.fromFirstOccurrenceOf ("=", false, false).trim() });
        recipes.push_back (r);
    }

    return recipes;
}

juce::StringArray Recipes::apply (const Recipe& recipe, PluginProcessor& processor)
{
    juce::StringArray failed;

    for (const auto& s : recipe.settings)
    {
        auto* p = findByName (processor, s.parameterName);
        const auto value = p != nullptr ? normalised (*p, s.value) : std::nullopt;

        if (value.has_value())
            p->setValueNotifyingHost (*value);
        else
            failed.add (recipe.title + ": " + s.parameterName + "=" + s.value);
    }

    return failed;
}

juce::String Recipes::html (const std::vector<Recipe>& recipes, const std::map<juce::String, juce::String>& unitsByKey,
                            juce::StringArray& problems)
{
    juce::String out;
    int n = 0;

    for (const auto& recipe : recipes)
    {
        ++n;
        PluginProcessor processor;
        problems.addArray (apply (recipe, processor));

        out << "<div class=\"recipe\">\n<h3>" << escapeHtml (recipe.title) << "</h3>\n<p>" << escapeHtml (recipe.description)
            << "</p>\n<table class=\"plain recipe-settings\"><thead><tr><th>Control</th><th>Setting</th></tr></thead><tbody>\n";

        for (const auto& s : recipe.settings)
            if (auto* p = findByName (processor, s.parameterName))
            {
                // The number, then the parameter's unit (its label), else the one the notes give its family.
                auto text = p->getCurrentValueAsText();
                const auto unit = unitsByKey.find (ParameterReference::noteKey (s.parameterName));
                if (p->getLabel().isNotEmpty())
                    text << " " << p->getLabel();
                else if (unit != unitsByKey.end() && ! text.endsWith (unit->second))
                    text << " " << unit->second;
                out << "<tr><td>" << escapeHtml (s.parameterName) << "</td><td>" << escapeHtml (text) << "</td></tr>\n";
            }

        out << "</tbody></table>\n"
            << "<figure><img src=\"recipe-" << n << ".png\" alt=\"The editor with the settings of " << escapeHtml (recipe.title)
            << "\"></figure>\n<p class=\"recipe-rest\">Everything else at its default.</p>\n</div>\n";
    }

    return out;
}
