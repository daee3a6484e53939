#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

/** The guide's recipes (resources/guide/recipes.tsv): a title, settings, what they do to the sound as
    claims a test can measure, and the prose. The settings are applied to a real processor by name, in
    each parameter's own units, so the guide's tables and pictures come from the same numbers; the
    claims are printed under each recipe and measured through the engine by the recipe test
    (tests/guide), so the text and the measurement read the same line. */
class Recipes
{
public:
    struct Setting
    {
        juce::String parameterName, value;
    };

    /** One measurable statement about a recipe, against the factory settings:
          "EQ <n> up" / "EQ <n> down"   the band's own change at its centre frequency
          "harmonics more" / "harmonics less"   the harmonics the whole chain adds to a sine
          "level up" / "level down" / "level same"   the output level of a broadband signal
          "<parameter>=<value> stronger"   that setting on top makes every band's change larger */
    struct Claim
    {
        enum class Kind
        {
            band,
            harmonics,
            level,
            stronger
        };

        Kind kind = Kind::band;
        int band = 0;      ///< the band (from 0) of a band claim
        int direction = 0; ///< +1 up or more, -1 down or less, 0 the same
        Setting setting;   ///< the setting of a "stronger" claim
        juce::String text; ///< as written
    };

    struct Recipe
    {
        juce::String title, description;
        std::vector<Setting> settings;
        std::vector<Claim> claims;
    };

    /** The recipes of the file; a claim that cannot be read goes to problems. */
    static std::vector<Recipe> read (const juce::File& file, juce::StringArray& problems);

    /** Reads one claim ("EQ 4 down", "harmonics more", "Eq Multi=20 stronger"). */
    static std::optional<Claim> readClaim (const juce::String& text);

    /** Sets every setting of the recipe on the processor's parameters (from their defaults); returns
        the settings it could not apply. */
    static juce::StringArray apply (const Recipe&, class PluginProcessor&);
    static juce::StringArray apply (const std::vector<Setting>&, const juce::String& title, PluginProcessor&);

    /** The recipes as guide sections: title, description, the settings as the plug-in writes them,
        what is measured, and a picture named recipe-<n>.png. Problems (a name no parameter has) go to
        problems. */
    static juce::String html (const std::vector<Recipe>&, const std::map<juce::String, juce::String>& unitsByKey,
                              juce::StringArray& problems);
};
