#pragma once

#include "OfflineRenderer.h"
#include "PluginLoader.h"
#include "ValidationReport.h"

/** What every test group works with: the loader of the plug-in under test, the report, and the
    small helpers the groups share (instances, renders, parameter look-ups). Message thread only. */
class CheckContext
{
public:
    CheckContext (PluginLoader& loaderToUse, ValidationReport& reportToUse) : loader (loaderToUse), report (reportToUse) {}

    static constexpr double defaultRate = 48000.0;
    static constexpr int defaultBlock = 512;

    PluginLoader& loader;
    ValidationReport& report;

    /** A new instance, or nullptr after a failed check. */
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = defaultRate, int blockSize = defaultBlock);

    juce::String formatName() const { return PluginLoader::getFormatName (loader.getFormat()); }

    /** True for the bypass a host or wrapper adds on its own (JUCE's LV2 host turns the "enabled"
        port into one; JUCE's VST3 wrapper adds one to a plug-in that names none). */
    static bool isHostBypass (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter);

    /** The plug-in's parameters without a host-added bypass. */
    static juce::Array<juce::AudioProcessorParameter*> getOwnParameters (juce::AudioPluginInstance& plugin);

    /** The parameter with this display name, or nullptr. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

    /** Every parameter of the plug-in's own set to a random value (seeded). */
    static void randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random);

    static juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin);

    /** Index of the sample with the largest magnitude over all channels (-1 for silence). */
    template <typename Sample>
    static int findPeak (const juce::AudioBuffer<Sample>& buffer);

    /** Largest absolute sample difference over the common channels and samples. */
    template <typename A, typename B>
    static double maxDifference (const juce::AudioBuffer<A>& a, const juce::AudioBuffer<B>& b, int startSample = 0);

    /** First sample index at or after start that is not finite on some channel, or -1. */
    template <typename Sample>
    static int findNonFinite (const juce::AudioBuffer<Sample>& buffer, int startSample = 0);
};
