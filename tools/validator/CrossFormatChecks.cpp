#include "CrossFormatChecks.h"

#include "HostStateBlob.h"
#include "SignalLevels.h"

#include <processor/Globals.h>

namespace
{
/** EXTRA settings a user's session carries (preset name, window size, meter mode), added to the
    plug-in's own state so that the crossing is checked for more than parameters. */
std::optional<juce::MemoryBlock> withExtraSettings (const juce::MemoryBlock& innerState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (innerState.getData(), (int) innerState.getSize());

    if (xml == nullptr)
        return std::nullopt;

    const std::pair<juce::String, juce::var> settings[] = { { Globals::pPresetName, "Crossing Over" },
                                                            { Globals::pWindowWidth, 1117 },
                                                            { Globals::pWindowHeight, 587 },
                                                            { Globals::pIOMeterMode, 2 } };

    for (const auto& [key, value] : settings)
    {
        auto* child = xml->createNewChildElement (Globals::pEXTRATree);
        child->setAttribute ("id", key);
        child->setAttribute ("value", value.toString());
    }

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

/** A parameter's value in its own units as its host shows it, when the text is a number. The
    formats normalise differently (JUCE's LV2 host maps an LV2 range linearly, the VST3 side uses the
    plug-in's skew), so values are compared in the parameter's units. */
std::optional<double> readNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto start = trimmed.startsWithChar ('-') ? 1 : 0;
    return juce::CharacterFunctions::isDigit (trimmed[start]) ? std::optional<double> (trimmed.getDoubleValue()) : std::nullopt;
}

/** "name: a / b" for every parameter of the source missing from the destination or holding another
    value there; parameters are matched by name, as the formats order and number them differently.
    Numbers agree to the last digit either host shows; choices and switches by their labels. */
juce::StringArray compareByName (juce::AudioPluginInstance& source, juce::AudioPluginInstance& destination, int& numCompared)
{
    juce::StringArray differences;
    numCompared = 0;

    for (auto* parameter : CheckContext::getOwnParameters (source))
    {
        const auto name = parameter->getName (128);
        auto* match = CheckContext::findParameter (destination, name);

        if (match == nullptr)
        {
            differences.add (name + ": missing");
            continue;
        }

        ++numCompared;

        // A switch's words are each host's own (JUCE's LV2 host prints "On"/"Off" for an atom:Bool
        // parameter, the plug-in "ON"/"OFF" or nothing): its state is what must cross.
        if ((parameter->isBoolean() || match->isBoolean()) && parameter->getNumSteps() == 2 && match->getNumSteps() == 2)
        {
            if ((parameter->getValue() >= 0.5f) != (match->getValue() >= 0.5f))
                differences.add (name + ": " + parameter->getCurrentValueAsText() + " / " + match->getCurrentValueAsText());

            continue;
        }

        const auto a = parameter->getCurrentValueAsText();
        const auto b = match->getCurrentValueAsText();
        const auto x = readNumber (a);
        const auto y = readNumber (b);
        const auto same = x.has_value() && y.has_value() ? std::abs (*x - *y) <= 1.0e-4 * std::max (1.0, std::abs (*x)) : a == b;

        if (! same)
            differences.add (name + ": " + a + " / " + b);
    }

    if (CheckContext::getOwnParameters (source).size() != CheckContext::getOwnParameters (destination).size())
        differences.add ("parameter counts differ");

    return differences;
}

struct Side
{
    PluginLoader& loader;
    CheckContext& context;

    std::unique_ptr<juce::AudioPluginInstance> create() const
    {
        juce::String error;
        auto plugin = loader.createInstance (CheckContext::defaultRate, CheckContext::defaultBlock, error);

        if (plugin == nullptr)
            context.report.expect (false, "create a " + PluginLoader::getFormatName (loader.getFormat()) + " instance: " + error);
        else
            plugin->prepareToPlay (CheckContext::defaultRate, CheckContext::defaultBlock);

        return plugin;
    }

    juce::String name() const { return PluginLoader::getFormatName (loader.getFormat()); }
};

/** One crossing: the source instance saves, a fresh source restores that (the values as the
    source's own host sees them after a reload), a fresh destination restores the same plug-in
    state inside its own host's wrapper; both must then hold the same values and sound alike. */
void cross (const Side& from, const Side& to, const juce::String& caseName, juce::AudioPluginInstance& source)
{
    auto& report = from.context.report;
    const auto label = from.name() + " -> " + to.name() + ", " + caseName + ": ";
    const auto saved = CheckContext::saveState (source);
    const auto inner = HostStateBlob::extract (from.loader.getFormat(), saved);

    if (! report.expect (inner.has_value(), label + "the " + from.name() + " state holds the plug-in's own state"))
        return;

    auto reloaded = from.create();
    auto destination = to.create();

    if (reloaded == nullptr || destination == nullptr)
        return;

    CheckContext::restoreState (*reloaded, saved);
    const auto wrapped = HostStateBlob::replace (to.loader.getFormat(), CheckContext::saveState (*destination), *inner);

    if (! report.expect (wrapped.has_value(), label + "the " + to.name() + " host's state takes the plug-in's own state"))
        return;

    CheckContext::restoreState (*destination, *wrapped);

    const auto resaved = HostStateBlob::extract (to.loader.getFormat(), CheckContext::saveState (*destination));
    report.expect (resaved.has_value() && *resaved == *inner,
                   label + "the " + to.name() + " instance saves the very state it was given (" + juce::String ((int) inner->getSize()) + " bytes)");

    auto numCompared = 0;
    const auto differences = compareByName (*reloaded, *destination, numCompared);
    report.expect (differences.isEmpty() && numCompared == Globals::numParameters,
                   label + juce::String (numCompared) + " parameters compared by name, identical values"
                       + (differences.isEmpty() ? juce::String() : " (differ: " + differences.joinIntoString ("; ") + ")"));

    const auto comparison = CheckContext::compareRenders (*reloaded, *destination, 2281);
    report.expect (comparison.alike(), label + "both sound alike (" + comparison.describe() + ")");
}

void crossAllCases (const Side& from, const Side& to, juce::Random& random)
{
    auto& report = from.context.report;

    if (auto source = from.create())
    {
        CheckContext::processOneBlock (*source);
        cross (from, to, "defaults", *source);
    }

    constexpr int numRandomSettings = 3;

    for (auto round = 1; round <= numRandomSettings; ++round)
    {
        auto source = from.create();

        if (source == nullptr)
            return;

        CheckContext::randomiseParameters (*source, random);
        CheckContext::processOneBlock (*source);
        cross (from, to, "random settings " + juce::String (round), *source);
    }

    // EXTRA settings travel with the parameters: written into the source through its own host.
    auto source = from.create();

    if (source == nullptr)
        return;

    CheckContext::randomiseParameters (*source, random);
    CheckContext::processOneBlock (*source);
    const auto saved = CheckContext::saveState (*source);
    const auto inner = HostStateBlob::extract (from.loader.getFormat(), saved);
    const auto extended = inner.has_value() ? withExtraSettings (*inner) : std::nullopt;
    const auto wrapped = extended.has_value() ? HostStateBlob::replace (from.loader.getFormat(), saved, *extended) : std::nullopt;

    if (! report.expect (wrapped.has_value(), from.name() + ": EXTRA settings added to a saved state"))
        return;

    CheckContext::restoreState (*source, *wrapped);
    const auto withExtra = HostStateBlob::extract (from.loader.getFormat(), CheckContext::saveState (*source));
    report.expect (withExtra.has_value() && *withExtra == *extended, from.name() + ": the source keeps the EXTRA settings it was given");
    cross (from, to, "random settings with EXTRA settings", *source);
}
} // namespace

void CrossFormatChecks::run (CheckContext& context)
{
    if (! context.report.expect (context.otherLoader != nullptr && context.otherLoader->getFormat() != context.loader.getFormat(),
                                 "the other format's binary is given (--other-plugin)"))
        return;

    const Side tested { context.loader, context };
    const Side other { *context.otherLoader, context };
    juce::Random random (2280);

    crossAllCases (tested, other, random);
    crossAllCases (other, tested, random);
}
