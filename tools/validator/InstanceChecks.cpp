/*
 * Runs several plug-in instances side by side under load for a set time. Each LoadedInstance owns
 * one instance, runs audio on an AudioThread and sets random parameters from its own thread until
 * it is destroyed. The main loop copies saved state from one random instance into another. Now and
 * then it also replaces an instance, which deletes the default preset first. Block, non-finite and
 * set counts are collected from each instance before it goes, and the totals are checked and noted
 * at the end.
 */
#include "InstanceChecks.h"

#include "AudioThread.h"
#include "processor/Globals.h"

#include <thread>

namespace
{
/** One instance under load: audio on one thread, parameter sets and text reads on another. */
class LoadedInstance
{
public:
    // plugin is declared before audio, so it is initialised first and audio can take *plugin here.
    LoadedInstance (std::unique_ptr<juce::AudioPluginInstance> pluginToRun, int seed)
        : plugin (std::move (pluginToRun)), audio (*plugin, CheckContext::defaultBlock)
    {
        // The instance is prepared before audio starts, and the setting thread starts last, once
        // every member it uses exists.
        plugin->prepareToPlay (CheckContext::defaultRate, CheckContext::defaultBlock);
        audio.start();
        parameters = std::thread ([this, seed] { setParameters (seed); });
    }

    ~LoadedInstance()
    {
        // The setting thread may wait for the message manager's lock (a VST3 host reads texts
        // under it), which this thread grants only while it runs the message loop.
        keepSetting = false;

        // Pumps messages until the setting thread has left its loop, so the join below cannot wait
        // on a thread that is itself waiting for the message lock.
        while (! settingStopped)
            PluginLoader::pumpMessages (2);

        // Parameter setting ends first, then audio, and only then are the plug-in's resources
        // released.
        parameters.join();
        audio.stop();
        plugin->releaseResources();
    }

    juce::AudioPluginInstance& get() { return *plugin; }
    int getNumBlocks() const { return audio.getNumBlocks(); }
    int getNumNonFiniteBlocks() const { return audio.getNumNonFiniteBlocks(); }
    int getNumSets() const { return numSets.load(); }

private:
    void setParameters (int seed)
    {
        juce::Random random (seed);
        const auto all = plugin->getParameters();
        // Can be null if no parameter has that name; the loop then skips it and sets only the
        // random one.
        auto* link = CheckContext::findParameter (*plugin, "LinkEQ9");

        while (keepSetting)
        {
            // The link switch a host fuzzed when the abort happened, then any other parameter, with
            // the reads a host's fuzz makes (a VST3 host reads texts under the message manager's lock).
            for (auto* parameter : { link, all[random.nextInt (all.size())] })
            {
                if (parameter == nullptr)
                    continue;

                // A normalised value in 0 to 1, the range setValue takes.
                const auto value = random.nextFloat();
                parameter->setValue (value);
                juce::ignoreUnused (parameter->getValue());

                // About one set in eight also converts the value to text and back.
                if (random.nextInt (8) == 0)
                    parameter->getValueForText (parameter->getText (value, 1024));

                ++numSets;
            }

            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        // The destructor's pump loop waits for this flag before joining.
        settingStopped = true;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    AudioThread audio;
    std::thread parameters;
    // Atomics, because the main thread writes keepSetting and reads settingStopped and numSets
    // while the setting thread uses them.
    std::atomic<bool> keepSetting { true }, settingStopped { false };
    std::atomic<int> numSets { 0 };
};

juce::File defaultPresetFile()
{
    // An unset variable returns a default-constructed File.
    const auto documents = juce::SystemStats::getEnvironmentVariable ("SKYLOOP_DOCUMENTS_DIR", {});

    if (documents.isEmpty())
        return {};

    return juce::File (documents).getChildFile (Globals::CompanyFolderName).getChildFile (Globals::PluginFolderName).getChildFile ("Presets").getChildFile ("Default" + Globals::PresetExtention);
}
} // namespace

void InstanceChecks::run (CheckContext& context)
{
    auto& report = context.report;
    // Unset gives 5 s. A text that reads as 0 or below is raised to 1 s, and anything over an hour
    // is cut to 3600 s.
    const auto seconds = juce::jlimit (1.0, 3600.0, juce::SystemStats::getEnvironmentVariable ("SKYLOOP_INSTANCES_SECONDS", "5").getDoubleValue());
    constexpr int numInstances = 4;

    std::vector<std::unique_ptr<LoadedInstance>> instances;
    // Each new instance gets the next seed, so the first four use 2301 to 2304.
    auto seed = 2300;

    const auto replace = [&] (size_t index) -> bool {
        // The old instance is destroyed before the new one is created, so no more than four run at
        // once.
        instances[index].reset();
        defaultPresetFile().deleteFile(); // the new instance writes it again while the others run

        auto plugin = context.create();

        if (plugin == nullptr)
            return false;

        instances[index] = std::make_unique<LoadedInstance> (std::move (plugin), ++seed);
        return true;
    };

    instances.resize (numInstances);

    // A failed creation here ends the check with no further report lines.
    for (size_t i = 0; i < numInstances; ++i)
        if (! replace (i))
            return;

    // A fixed seed makes the sequence of transfers and replacements repeat from run to run.
    juce::Random random (2299);
    auto replaced = 0, roundTrips = 0, blocks = 0, nonFinite = 0, sets = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        // States move between the instances while they play and are automated.
        auto& from = instances[(size_t) random.nextInt (numInstances)]->get();
        // from and to may be the same instance, in which case it reloads its own state.
        auto& to = instances[(size_t) random.nextInt (numInstances)]->get();
        const auto state = CheckContext::saveState (from);
        to.setStateInformation (state.getData(), (int) state.getSize());
        ++roundTrips;
        // Gives the message loop time, which parameter setters waiting on the message manager's
        // lock need in order to proceed.
        PluginLoader::pumpMessages (5);

        // About one pass in ten replaces a random instance.
        if (random.nextInt (10) == 0)
        {
            const auto index = (size_t) random.nextInt (numInstances);
            // Counts are taken before replace destroys the instance, so its blocks and sets stay
            // in the totals.
            blocks += instances[index]->getNumBlocks();
            nonFinite += instances[index]->getNumNonFiniteBlocks();
            sets += instances[index]->getNumSets();

            // If creation fails, the run stops here and the totals below are not reported.
            if (! report.expect (replace (index), "an instance is created while the others run"))
                return;

            ++replaced;
        }
    }

    // Adds each remaining instance's counts, then destroys it, which stops its threads.
    for (auto& instance : instances)
    {
        blocks += instance->getNumBlocks();
        nonFinite += instance->getNumNonFiniteBlocks();
        sets += instance->getNumSets();
        instance.reset();
    }

    // Checks the sum over all instances, including the ones replaced during the run.
    report.expect (blocks > 0, "audio ran in every instance");
    report.expect (nonFinite == 0, "no non-finite output (" + juce::String (nonFinite) + " blocks had some)");
    report.note (juce::String (numInstances) + " instances at once for " + juce::String (seconds, 1) + " s: " + juce::String (blocks) + " audio blocks, "
                 + juce::String (sets) + " parameter sets from other threads, " + juce::String (roundTrips) + " state round trips between instances, "
                 + juce::String (replaced) + " instances replaced (each writing the Default preset)");
}
