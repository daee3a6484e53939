#include "RestoreChecks.h"

#include "AudioThread.h"

#include <functional>
#include <optional>

namespace
{
/** Values a host reads through the same parameter objects can differ only by float rounding. */
constexpr float tolerance = 1.0e-4f;

/** The parameters the sequence sets: the plug-in's own, without any bypass. JUCE's LV2 wrapper sets
    the plug-in's bypass from the host's "enabled" port in every run, so a value set on it does not
    last; through VST3 it is the host's bypass. */
juce::Array<juce::AudioProcessorParameter*> parametersToSet (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* parameter : CheckContext::getOwnParameters (plugin))
        if (parameter != plugin.getBypassParameter() && ! parameter->getName (64).equalsIgnoreCase ("Bypass"))
            result.add (parameter);

    return result;
}

std::vector<float> readValues (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<float> values;

    for (auto* parameter : parameters)
        values.push_back (parameter->getValue());

    return values;
}

/** What JUCE's hosts need before the plug-in has the values the host set, and before the host has
    the plug-in's: nothing through VST3 (a set on the message thread reaches the controller at once,
    a restore resyncs the host from the controller); through LV2 a run, here one of no samples, so
    no audio passes. */
struct HandOver
{
    bool runs;

    void operator() (juce::AudioPluginInstance& plugin) const
    {
        if (! runs)
            return;

        juce::AudioBuffer<float> noSamples (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 0);
        juce::MidiBuffer midi;
        plugin.processBlock (noSamples, midi);
    }
};

void setRandomValues (const juce::Array<juce::AudioProcessorParameter*>& parameters, juce::Random& random)
{
    for (auto* parameter : parameters)
        parameter->setValue (random.nextFloat());
}

struct RoundTrip
{
    int numParameters = 0;
    juce::StringArray wrong;                   // parameters that read something else after the restore
    juce::StringArray notSnapped;              // switches that read neither 0 nor 1 after the restore
    juce::StringArray hostShowsOtherThanTaken; // right after a set, values other than the plug-in took
    int switchesHostKeptItsNumber = 0;         // switches the host sent as on/off and kept its number for
};

/** What the saved state means to the host: a fresh instance's values after restoring it. */
std::optional<std::vector<float>> valuesOfState (CheckContext& context, const juce::MemoryBlock& state)
{
    auto reference = context.create();

    if (reference == nullptr)
        return std::nullopt;

    reference->prepareToPlay (CheckContext::defaultRate, CheckContext::defaultBlock);
    reference->setStateInformation (state.getData(), (int) state.getSize());
    HandOver { context.loader.getFormat() == PluginLoader::Format::lv2 }(*reference);
    PluginLoader::pumpMessages (0);
    return readValues (parametersToSet (*reference));
}

/** Set, save, set others, restore, read: with hand-overs as the format needs them (or none). */
std::optional<RoundTrip> roundTrip (CheckContext& context, juce::AudioPluginInstance& plugin, juce::Random& random, HandOver handOver)
{
    const auto parameters = parametersToSet (plugin);

    setRandomValues (parameters, random);
    handOver (plugin);
    const auto seen = readValues (parameters);
    const auto saved = CheckContext::saveState (plugin);

    // What the host shows once the plug-in has told it what it did with the values: a save first
    // carries out a pending Flip Eq, which mirrors the band gains the host has just set.
    handOver (plugin);
    const auto shown = readValues (parameters);

    setRandomValues (parameters, random);
    handOver (plugin);
    plugin.setStateInformation (saved.getData(), (int) saved.getSize());
    handOver (plugin);
    const auto restored = readValues (parameters);

    const auto meant = valuesOfState (context, saved);

    if (! meant.has_value() || meant->size() != restored.size())
        return std::nullopt;

    RoundTrip result;
    result.numParameters = parameters.size();

    for (size_t i = 0; i < restored.size(); ++i)
    {
        auto* parameter = parameters[(int) i];
        const auto name = parameter->getName (64);
        const auto close = [] (float a, float b) { return std::abs (a - b) <= tolerance; };

        if (! close (restored[i], (*meant)[i]) && ! close (restored[i], seen[i]))
            result.wrong.add ("\"" + name + "\" saved " + juce::String (seen[i], 4) + " (state means " + juce::String ((*meant)[i], 4)
                              + "), read " + juce::String (restored[i], 4));

        if (parameter->isBoolean() && restored[i] != 0.0f && restored[i] != 1.0f)
            result.notSnapped.add ("\"" + name + "\" " + juce::String (restored[i], 4));

        // JUCE's LV2 host sends a switch declared atom:Bool as on or off (its number rounded), which
        // the plug-in takes as sent, and goes on showing the number it was given: its own share.
        const auto switchOnTheSameSide = parameter->isBoolean() && (shown[i] >= 0.5f) == ((*meant)[i] >= 0.5f);

        if (! close (shown[i], (*meant)[i]) && switchOnTheSameSide)
            ++result.switchesHostKeptItsNumber;
        else if (! close (shown[i], (*meant)[i]))
            result.hostShowsOtherThanTaken.add ("\"" + name + "\" " + juce::String (shown[i], 4) + " / " + juce::String ((*meant)[i], 4));
    }

    return result;
}

/** A host's fuzz of every parameter as third-party validators do it: set, read, texts. */
void fuzzEveryParameter (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    for (auto* parameter : plugin.getParameters())
    {
        for (auto i = 0; i < 5; ++i)
        {
            const auto value = random.nextFloat();
            parameter->setValue (value);
            juce::ignoreUnused (parameter->getValue(), parameter->getCurrentValueAsText());
            parameter->getValueForText (parameter->getText (value, 1024));
        }
    }
}

/** Automation of every parameter from another thread while audio runs on a third. */
void automateFromAnotherThread (juce::AudioPluginInstance& plugin)
{
    AudioThread audio (plugin, CheckContext::defaultBlock);
    audio.runWhileAutomating (plugin.getParameters(), 2290, 300);

    // The VST3 host forwards values set off the message thread from a queue the message loop
    // empties (and a save empties first): nothing of the automation may arrive in the middle of
    // the sequence, however busy the machine is.
    PluginLoader::pumpMessages (300);
    juce::ignoreUnused (CheckContext::saveState (plugin));
    PluginLoader::pumpMessages (100);
}
} // namespace

void RestoreChecks::run (CheckContext& context)
{
    auto& report = context.report;
    const auto isLv2 = context.loader.getFormat() == PluginLoader::Format::lv2;
    const HandOver handOver { isLv2 };

    struct Start
    {
        const char* name;
        std::function<void (juce::AudioPluginInstance&)> prepare;
    };

    const Start starts[] = {
        { "a fresh instance", nullptr },
        { "after automation from another thread while audio ran", automateFromAnotherThread },
        { "after a host's fuzz of every parameter", [] (juce::AudioPluginInstance& p) {
             juce::Random random (2291);
             fuzzEveryParameter (p, random);
         } },
    };

    constexpr int roundsPerStart = 3;
    juce::Random random (2292);
    auto hostShowsOtherThanTaken = 0, switchesHostKeptItsNumber = 0, numRoundTrips = 0;

    for (const auto& start : starts)
    {
        auto plugin = context.create();

        if (plugin == nullptr)
            return;

        plugin->prepareToPlay (CheckContext::defaultRate, CheckContext::defaultBlock);

        if (start.prepare != nullptr)
            start.prepare (*plugin);

        for (auto round = 1; round <= roundsPerStart; ++round)
        {
            const auto result = roundTrip (context, *plugin, random, handOver);

            if (! report.expect (result.has_value(), juce::String (start.name) + ": the saved state restores into a fresh instance"))
                continue;

            const auto what = juce::String (start.name) + ", round " + juce::String (round) + ": ";
            report.expect (result->wrong.isEmpty(), what + "every parameter reads back the saved value after other values and a restore ("
                                                        + juce::String (result->wrong.size()) + " of " + juce::String (result->numParameters)
                                                        + " did not" + (result->wrong.isEmpty() ? juce::String() : ": " + result->wrong.joinIntoString ("; "))
                                                        + ")");
            report.expect (result->notSnapped.isEmpty(), what + "switches read exactly 0 or 1 after a restore"
                                                             + (result->notSnapped.isEmpty() ? juce::String() : " (" + result->notSnapped.joinIntoString ("; ") + ")"));

            // Through LV2 the host reads the plug-in's values back in every run: a value the plug-in
            // took otherwise (snapped to a step) must come back, so the host shows what it will get.
            if (isLv2)
                report.expect (result->hostShowsOtherThanTaken.isEmpty(),
                               what + "after a set the host shows the value the plug-in took (" + juce::String (result->hostShowsOtherThanTaken.size())
                                   + " differ" + (result->hostShowsOtherThanTaken.isEmpty() ? juce::String() : ": " + result->hostShowsOtherThanTaken.joinIntoString ("; "))
                                   + ")");

            hostShowsOtherThanTaken += result->hostShowsOtherThanTaken.size();
            switchesHostKeptItsNumber += result->switchesHostKeptItsNumber;
            ++numRoundTrips;
        }
    }

    if (! isLv2 && hostShowsOtherThanTaken > 0)
        report.note ("KNOWN: JUCE's VST3 host shows the number it set until it next reads the controller (a restore does): "
                     + juce::String (hostShowsOtherThanTaken) + " values over " + juce::String (numRoundTrips)
                     + " round trips were snapped to a step by the plug-in meanwhile");

    if (isLv2 && switchesHostKeptItsNumber > 0)
        report.note ("KNOWN: JUCE's LV2 host sends a switch as on or off and goes on showing the number it was given: "
                     + juce::String (switchesHostKeptItsNumber) + " switch values over " + juce::String (numRoundTrips)
                     + " round trips (each on the side the plug-in took)");

    if (! isLv2)
        return;

    // The host's share: without a run between the calls, JUCE's LV2 host never hands the values it
    // set to the plug-in (the state saved is not what the host shows) nor reads the restored ones.
    auto plugin = context.create();

    if (plugin == nullptr)
        return;

    plugin->prepareToPlay (CheckContext::defaultRate, CheckContext::defaultBlock);
    juce::Random noRunRandom (2293);

    if (const auto result = roundTrip (context, *plugin, noRunRandom, HandOver { false }))
        report.note ("KNOWN: JUCE's LV2 host applies values only inside a run; with no run between the calls, host-share: "
                     + juce::String (result->wrong.size()) + " of " + juce::String (result->numParameters)
                     + " parameters read back another value (a minimal JUCE plug-in does the same: ctest Validator.LV2.HostShare)");
}
