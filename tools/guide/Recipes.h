#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** The guide's recipes (resources/guide/recipes.tsv): a title, settings and what they do. The settings
    are applied to a real processor by name, in each parameter's own units, so the guide's tables and
    pictures come from the same numbers. */
class Recipes
{
public:
    struct Setting
    {
        juce::String parameterName, value;
    };

    struct Recipe
    {
        juce::String title, description;
        std::vector<Setting> settings;
    };

    static std::vector<Recipe> read (const juce::File& file);

    /** Sets every setting of the recipe on the processor's parameters (from their defaults); returns
        the settings it could not apply. */
    static juce::StringArray apply (const Recipe&, class PluginProcessor&);

    /** The recipes as guide sections: title, description, the settings as the plug-in writes them,
        and a picture named recipe-<n>.png. Problems (a name no parameter has) go to problems. */
    static juce::String html (const std::vector<Recipe>&, const std::map<juce::String, juce::String>& unitsByKey,
                              juce::StringArray& problems);
};
