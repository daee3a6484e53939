/*
 * Reads the recipes file, applies each recipe's settings to a processor by parameter name, and
 * renders each recipe as HTML. read parses every row into a Recipe: its settings as name=value
 * pairs and its claims through readClaim. apply sets the values and reports those it cannot set.
 * html builds a fresh processor per recipe, applies the recipe, then reads the resulting value
 * texts back for the settings table. It then adds the claims as a sentence and points to the
 * picture recipe-N.png, numbered from 1 in recipe order.
 */
#include "tools/guide/Recipes.h"

#include "processor/PluginProcessor.h"
#include "tools/guide/ParameterReference.h"
#include "tools/guide/TabSeparatedFile.h"

#include <map>
#include <optional>

namespace
{
// Returns the first parameter whose trimmed name matches. If that parameter is not a
// RangedAudioParameter the result is nullptr, and the search does not go on to later parameters.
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

/** The claims as a sentence: "EQ 4 down, EQ 7 up, more harmonics, the same level". */
juce::String claimsText (const std::vector<Recipes::Claim>& claims, const std::map<juce::String, juce::String>& unitsByKey)
{
    // Renders each claim as a phrase and joins them with "; ". Bands are stored 0-based and shown
    // 1-based: band 3 with direction 1 reads "EQ 4 boosts". A level direction of 0 reads "the same
    // level".
    juce::StringArray parts;
    for (const auto& c : claims)
    {
        switch (c.kind)
        {
            case Recipes::Claim::Kind::band:
                parts.add ("EQ " + juce::String (c.band + 1) + (c.direction > 0 ? " boosts" : " cuts"));
                break;
            case Recipes::Claim::Kind::harmonics:
                parts.add (c.direction > 0 ? "more harmonics" : "fewer harmonics");
                break;
            case Recipes::Claim::Kind::level:
                parts.add (c.direction == 0 ? "the same level" : c.direction > 0 ? "louder"
                                                                                 : "quieter");
                break;
            case Recipes::Claim::Kind::stronger:
            {
                // The unit is looked up under the note key of the setting's parameter name. Each
                // "-" in the value becomes a true minus sign (U+2212), so "-3" with the unit "dB"
                // reads "−3 dB".
                const auto unit = unitsByKey.find (ParameterReference::noteKey (c.setting.parameterName));
                const auto value = c.setting.value.replace ("-", juce::String::fromUTF8 ("\xe2\x88\x92"))
                                   + (unit != unitsByKey.end() ? " " + unit->second : juce::String());
                parts.add ("with " + c.setting.parameterName + " at " + value + " on top, every band's change grows");
                break;
            }
        }
    }
    return parts.joinIntoString ("; ");
}

/** The normalised value of a setting: a choice by its name, anything else in its own units. */
std::optional<float> normalised (juce::RangedAudioParameter& p, const juce::String& value)
{
    // A choice must be named exactly as one of its options (after trimming); an unknown name gives
    // nullopt. Any other value is parsed as a number in the parameter's own units and mapped to 0
    // to 1 by its range.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p))
    {
        const auto index = choice->choices.indexOf (value.trim());
        return index < 0 ? std::nullopt : std::optional<float> (p.convertTo0to1 ((float) index));
    }

    return p.convertTo0to1 (value.getFloatValue());
}
} // namespace

// Accepts four shapes: "<name>=<value> stronger", "EQ <n> up|down", "harmonics more|less" and
// "level up|down|same". Anything else, including empty text, gives nullopt.
std::optional<Recipes::Claim> Recipes::readClaim (const juce::String& text)
{
    Claim claim;
    claim.text = text.trim();
    const auto words = juce::StringArray::fromTokens (claim.text, " ", {});
    const auto last = words[words.size() - 1];

    if (last == "stronger" && claim.text.containsChar ('='))
    {
        // Everything before the last "stronger" is split at the first "=", so the value may itself
        // contain "=".
        const auto pair = claim.text.upToLastOccurrenceOf ("stronger", false, false).trim();
        claim.kind = Claim::Kind::stronger;
        claim.setting = { pair.upToFirstOccurrenceOf ("=", false, false).trim(), pair.fromFirstOccurrenceOf ("=", false, false).trim() };
        return claim;
    }

    if (words.size() == 3 && words[0] == "EQ" && words[1].containsOnly ("0123456789") && (last == "up" || last == "down"))
    {
        // "EQ 4 up" gives band 3 and direction 1.
        claim.band = words[1].getIntValue() - 1;
        claim.direction = last == "up" ? 1 : -1;
        return claim;
    }

    const std::map<juce::String, int> directions { { "more", 1 }, { "less", -1 }, { "up", 1 }, { "down", -1 }, { "same", 0 } };
    // Only two-word texts reach the direction table; the checks below then tie "more"/"less" to
    // harmonics and "up"/"down"/"same" to level.
    const auto direction = words.size() == 2 ? directions.find (last) : directions.end();
    if (direction == directions.end())
        return std::nullopt;

    if (words[0] == "harmonics" && last != "up" && last != "down" && last != "same")
        claim.kind = Claim::Kind::harmonics;
    else if (words[0] == "level" && last != "more" && last != "less")
        claim.kind = Claim::Kind::level;
    else
        return std::nullopt;

    claim.direction = direction->second;
    return claim;
}

// Each row must have exactly four fields: title, settings, claims, description. A row with any
// other count is reported and skipped. Setting pairs without "=" are dropped without a report. A
// recipe with no readable claims is reported but still kept.
std::vector<Recipes::Recipe> Recipes::read (const juce::File& file, juce::StringArray& problems)
{
    std::vector<Recipe> recipes;

    for (const auto& fields : TabSeparatedFile::readRows (file))
    {
        if (fields.size() != 4)
        {
            problems.add ("recipes: not four fields in \"" + fields.joinIntoString ("\t") + "\"");
            continue;
        }

        Recipe r;
        r.title = fields[0].trim();
        r.description = fields[3].trim();
        for (const auto& pair : juce::StringArray::fromTokens (fields[1], ";", {}))
            if (pair.containsChar ('='))
                r.settings.push_back ({ pair.upToFirstOccurrenceOf ("=", false, false).trim(),
                                        pair.fromFirstOccurrenceOf ("=", false, false).trim() });
        for (const auto& text : juce::StringArray::fromTokens (fields[2], ";", {}))
        {
            if (const auto claim = readClaim (text))
                r.claims.push_back (*claim);
            else if (text.trim().isNotEmpty())
                problems.add (r.title + ": cannot read the claim \"" + text.trim() + "\"");
        }
        if (r.claims.empty())
            problems.add (r.title + ": no claims to measure");
        recipes.push_back (r);
    }

    return recipes;
}

juce::StringArray Recipes::apply (const Recipe& recipe, PluginProcessor& processor)
{
    return apply (recipe.settings, recipe.title, processor);
}

// Settings are applied in their listed order, so a later entry for the same parameter wins. Each
// name that is not found or value that cannot be converted is returned as "title: name=value"; the
// others are set with setValueNotifyingHost.
juce::StringArray Recipes::apply (const std::vector<Setting>& settings, const juce::String& title, PluginProcessor& processor)
{
    juce::StringArray failed;

    for (const auto& s : settings)
    {
        auto* p = findByName (processor, s.parameterName);
        const auto value = p != nullptr ? normalised (*p, s.value) : std::nullopt;

        if (value.has_value())
            p->setValueNotifyingHost (*value);
        else
            failed.add (title + ": " + s.parameterName + "=" + s.value);
    }

    return failed;
}

// n counts from 1 in recipe order, matching the recipe-N.png files written beside this HTML. A
// fresh processor per recipe keeps one recipe's settings out of the next, and any failures to
// apply are added to problems.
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

        // The claims sentence gets a closing full stop here, since claimsText ends without one.
        out << "</tbody></table>\n<p class=\"recipe-claims\"><b>Measured against the factory settings:</b> "
            << escapeHtml (claimsText (recipe.claims, unitsByKey)) << ".</p>\n";

        out << ""
            << "<figure><img src=\"recipe-" << n << ".png\" alt=\"The editor with the settings of " << escapeHtml (recipe.title)
            << "\"></figure>\n<p class=\"recipe-rest\">Everything else at its default.</p>\n</div>\n";
    }

    return out;
}
