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

    /** Two renders of the same input are not sample-identical: the chain times its band updates
        by the wall clock with a random jitter, and each update draws a small random Q and gain
        wander. Once settled they agree within this (-40 dBFS; about -47 dBFS measured on noise
        peaking at -6 dBFS); a real fault differs by far more. */
    static constexpr double renderTolerance = 1.0e-2;

    /** Two renders of the same settings, compared once both have settled. */
    struct RenderComparison
    {
        double difference = 0.0; ///< the largest sample difference
        double peak = 0.0;       ///< the first render's peak over the same samples

        /** renderTolerance, or as far below the peak where the output peaks above full scale: the
            wander is a fraction of the signal in the bands, so the trims and MainOut around them
            scale it with the output (Trim IN, MainOut and Trim OUT at their tops: up to about
            -15 dBFS at a +33 dBFS peak, 48 dB below it). */
        double limit() const noexcept { return renderTolerance * juce::jmax (1.0, peak); }
        bool alike() const noexcept { return difference < limit(); }

        /** "largest difference -47.1 dBFS, limit -40.0 dBFS at an output peak of -5.9 dBFS" */
        juce::String describe() const;
    };

    /** Band gains reach the equaliser at the band update interval (at most 30 ms), not with the
        next block like the other parameters. */
    static constexpr double bandUpdateSeconds = 0.030;

    /** Samples to leave out before renders are compared: the chain settles within its first
        blocks after prepare (0.1 s, and at least two of the largest blocks). */
    static int getSettleSamples (double sampleRate) { return juce::jmax ((int) (sampleRate * 0.1), 2 * 4096); }

    PluginLoader& loader;
    ValidationReport& report;

    /** The same plug-in in the other format, for the checks that cross formats (may be null). */
    PluginLoader* otherLoader = nullptr;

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

    /** One block of silence. JUCE's LV2 host applies a restored state inside the next process call,
        so every restore is followed by one block before the state is read back. */
    static void processOneBlock (juce::AudioPluginInstance& plugin);

    /** Hands the host blob to the plug-in and lets it take effect (one block). */
    static void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& hostBlob);

    /** "name: a / b" for every parameter whose value differs between two instances of the plug-in. */
    static juce::StringArray describeDifferentValues (juce::AudioPluginInstance& a, juce::AudioPluginInstance& b);

    /** Renders the same seeded noise through two instances (single precision, default rate) and
        compares the renders once both have settled. */
    static RenderComparison compareRenders (juce::AudioPluginInstance& a, juce::AudioPluginInstance& b, int noiseSeed);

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
