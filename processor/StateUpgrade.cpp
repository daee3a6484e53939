/*
 * Parses dotted versions, reads the version a state was written by, and runs each step whose
 * target is above that version on the tree before stamping this build's version into it.
 * thisBuild() builds one process-wide upgrader, once, from the product version and with no steps
 * yet. versionToRecord keeps a newer stored entry, so an editor that opens never lowers it.
 */
#include "processor/StateUpgrade.h"

#include "processor/ExtraSettings.h"
#include "processor/Globals.h"

std::optional<StateUpgrade::Version> StateUpgrade::Version::parse (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ".", {});

    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;

    int numbers[3] = {};

    for (int i = 0; i < parts.size(); ++i)
    {
        const auto& part = parts[i];

        // Nine digits keep getIntValue within int; signs, spaces and an empty part are refused,
        // and missing parts stay 0, so "2" parses as 2.0.0.
        if (part.isEmpty() || part.length() > 9 || ! part.containsOnly ("0123456789"))
            return std::nullopt;

        numbers[i] = part.getIntValue();
    }

    return Version { numbers[0], numbers[1], numbers[2] };
}

juce::String StateUpgrade::Version::toString() const
{
    return juce::String (major) + "." + juce::String (minor) + "." + juce::String (patch);
}

StateUpgrade::StateUpgrade (Version current, std::vector<Step> stepsInOrder)
    : currentVersion (current), steps (std::move (stepsInOrder))
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        jassert (steps[i].apply != nullptr);
        jassert (! (currentVersion < steps[i].to));
        jassert (i == 0 || steps[i - 1].to < steps[i].to);
    }
}

const StateUpgrade& StateUpgrade::thisBuild()
{
    // A step is added here when a version changes what a state means; each one turns the state of
    // the version before into its own.
    static const StateUpgrade upgrade (Version::parse (Globals::ProductVersion).value_or (firstVersion()), {});
    return upgrade;
}

StateUpgrade::Version StateUpgrade::versionOf (const juce::ValueTree& state)
{
    const auto stored = ExtraSettings::read (state, Globals::pVersion, Globals::pEXTRATree);
    const auto version = Version::parse (stored.toString().trim());

    if (! version.has_value() || *version < firstVersion())
        return firstVersion();

    return *version;
}

StateUpgrade::Origin StateUpgrade::upgrade (juce::ValueTree& state) const
{
    const auto from = versionOf (state);

    if (currentVersion < from)
        return Origin::newer;

    if (from == currentVersion)
        return Origin::thisVersion;

    // Steps are in ascending order, so those above the state's version run oldest first: from
    // 1.0.3, with steps to 1.1.0 and 1.2.0, both run in that order.
    for (const auto& step : steps)
        if (from < step.to)
            step.apply (state);

    ExtraSettings::write (state, currentVersion.toString(), Globals::pVersion, Globals::pEXTRATree, nullptr);
    return Origin::older;
}

juce::String StateUpgrade::versionToRecord (const juce::var& stored) const
{
    const auto version = Version::parse (stored.toString().trim());

    // An unreadable stored entry is replaced by this version.
    if (version.has_value() && currentVersion < *version)
        return stored.toString();

    return currentVersion.toString();
}
