/*
 * Checks the hosted plug-in in two passes, and each result goes to the context's report as a note
 * (information only) or an expectation (pass or fail). runLoad records what a host sees: the
 * loader's description, every bus, the latency after preparing an OfflineRenderer at the default
 * rate, and every parameter. It expects the name and manufacturer from Globals, two input and two
 * output channels, and a latency that is not negative. When the plug-in has parameters of its own,
 * it also expects the full expected set. runLifecycle opens instances together and one by one,
 * then prepares, renders and releases a single instance many times.
 */
#include "LoadChecks.h"

#include "ExpectedParameters.h"
#include "SignalLevels.h"
#include "TestSignals.h"
#include "processor/Globals.h"

namespace
{
// Quoted bus name, layout description and channel count, with " disabled" added only for a
// disabled bus.
juce::String describeBus (const juce::AudioProcessor::Bus& bus)
{
    return "\"" + bus.getName() + "\" " + bus.getCurrentLayout().getDescription() + " (" + juce::String (bus.getNumberOfChannels())
           + " ch)" + (bus.isEnabled() ? "" : " disabled");
}

// Gives an empty text for parameters that are not hosted parameters, so the note still prints with
// a blank id.
juce::String parameterId (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return {};
}
} // namespace

void LoadChecks::runLoad (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    auto& report = context.report;
    // Manufacturer, version and format come from the loader's scanned description, not from the
    // instance.
    const auto& description = context.loader.getDescription();
    report.note ("name: " + plugin.getName() + " | manufacturer: " + description.manufacturerName + " | version: " + description.version
                 + " | format: " + description.pluginFormatName);
    report.note ("identifier: " + description.fileOrIdentifier);
    report.expect (plugin.getName() == Globals::ProjectName, "name is \"" + Globals::ProjectName + "\", got \"" + plugin.getName() + "\"");
    report.expect (description.manufacturerName == Globals::CompanyFolderName,
                   "manufacturer is \"" + Globals::CompanyFolderName + "\", got \"" + description.manufacturerName + "\"");

    // Input buses are listed first, then output buses, each numbered from 0 within its direction.
    for (const auto isInput : { true, false })
        for (auto index = 0; index < plugin.getBusCount (isInput); ++index)
            report.note ((isInput ? "input bus " : "output bus ") + juce::String (index) + ": " + describeBus (*plugin.getBus (isInput, index)));

    report.expect (plugin.getTotalNumInputChannels() == 2, "two input channels in the stereo layout");
    report.expect (plugin.getTotalNumOutputChannels() == 2, "two output channels in the stereo layout");

    // The latency is read only after prepare, when the plug-in has had its chance to report it.
    OfflineRenderer renderer (plugin);
    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);
    report.note ("latency: " + juce::String (renderer.getLatencySamples()) + " samples at " + juce::String (CheckContext::defaultRate, 0) + " Hz");
    report.expect (renderer.getLatencySamples() >= 0, "latency is not negative");
    report.note ("double precision: " + juce::String (plugin.supportsDoublePrecisionProcessing() ? "yes" : "no") + " | tail: "
                 + juce::String (plugin.getTailLengthSeconds(), 3) + " s | editor: " + (plugin.hasEditor() ? "yes" : "no"));

    // The index is padded to two characters so the list lines up, and parameters the host adds for
    // bypass are marked.
    for (auto* parameter : plugin.getParameters())
        report.note ("parameter " + juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2) + ": \"" + parameter->getName (64)
                     + "\" id " + parameterId (*parameter) + " | value " + parameter->getCurrentValueAsText() + " | steps "
                     + juce::String (parameter->getNumSteps()) + (CheckContext::isHostBypass (plugin, *parameter) ? " | added by the host" : ""));

    // Only this list is counted and searched below; host-added parameters are left out of the
    // expectations.
    const auto own = CheckContext::getOwnParameters (plugin);
    report.note (juce::String (plugin.getParameters().size()) + " parameters, " + juce::String (own.size()) + " of them the plug-in's own");

    // The pass-through stand-in processor has no parameters; once parameters exist all must be there.
    if (own.isEmpty())
    {
        report.note ("no parameters of its own: the stand-in processor (parameter list not checked)");
        // Without parameters of its own, the count and name checks are skipped, so this run
        // reports no failure for them.
        return;
    }

    report.expect (own.size() == Globals::numParameters,
                   "the plug-in exposes " + juce::String (Globals::numParameters) + " parameters, got " + juce::String (own.size()));

    // Each expected name is looked up on its own, so a renamed parameter fails even when the count
    // matches.
    for (const auto& expected : ExpectedParameter::all())
        report.expect (CheckContext::findParameter (plugin, expected.name) != nullptr, "a parameter named \"" + expected.name + "\" exists");
}

void LoadChecks::runLifecycle (CheckContext& context)
{
    auto& report = context.report;
    // The loop below cycles four block sizes with i % 4 and moves to the next rate every four
    // passes with (i / 4) % 4.
    constexpr int numInstances = 8;
    constexpr int numPrepares = 12;
    const double rates[] = { 44100.0, 48000.0, 96000.0, 22050.0 };
    const int blocks[] = { 512, 64, 4096, 1 };

    // Open and close many times, several at once.
    {
        // All instances live together in this scope and are destroyed together when it closes.
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

        for (auto i = 0; i < numInstances; ++i)
            if (auto plugin = context.create())
                instances.push_back (std::move (plugin));

        // Counts only the instances that were created, so a single failed creation fails this
        // expectation.
        report.expect ((int) instances.size() == numInstances, juce::String (numInstances) + " instances open at once");
    }

    // Each created instance is a temporary destroyed at the end of the expression, so only one is
    // open at a time.
    for (auto i = 0; i < numInstances; ++i)
        report.expect (context.create() != nullptr, "open and close instance " + juce::String (i + 1));

    // One instance prepared and released again and again at changing rates and block sizes, with audio in between.
    auto plugin = context.create();

    if (plugin == nullptr)
        return;

    // The same noise buffer feeds every pass, so differences in output come only from the rate and
    // block size.
    const auto noise = TestSignals::makeNoise (8192, 0.25f, 2262);
    OfflineRenderer renderer (*plugin);
    auto finite = 0;

    // Worked example: at i = 5 the block is blocks[1] = 64 and the rate is rates[1] = 48000; at i
    // = 11 the block is blocks[3] = 1 and the rate is rates[2] = 96000.
    for (auto i = 0; i < numPrepares; ++i)
    {
        renderer.setBlockSizes ({ blocks[i % 4] });
        renderer.prepare (rates[(i / 4) % 4], juce::AudioProcessor::singlePrecision);
        // A pass counts only when every output sample is finite.
        finite += SignalLevels::measure (renderer.process (noise, false)).allFinite ? 1 : 0;
        renderer.release();

        // Passes 2, 5, 8 and 11 release twice in a row.
        if (i % 3 == 2)
            renderer.release(); // a second release in a row is harmless
    }

    report.note (juce::String (numInstances * 2) + " instances opened; one prepared and released " + juce::String (numPrepares) + " times");
    // One non-finite pass out of twelve is enough to fail this expectation.
    report.expect (finite == numPrepares, "finite output after every prepare (" + juce::String (finite) + " of " + juce::String (numPrepares) + ")");
}
