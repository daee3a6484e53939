#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads one built plug-in binary (an LV2 bundle or a VST3 bundle) through JUCE's own hosting code,
    as many times as asked.

    LV2 plug-ins are found by URI: the loader reads the URI and the binary's name from the bundle's
    manifest.ttl. JUCE's LV2 host also scans the standard LV2 folders, where an installed copy with
    the same URI would be picked instead of the bundle given; the caller keeps those folders out of
    reach (the validator runs with a private home folder), and every instance is checked to run
    from the given bundle's binary.

    The loader must outlive every instance it creates (the instances share its LV2 world).
    Message thread only.
*/
class PluginLoader
{
public:
    enum class Format
    {
        lv2,
        vst3
    };

    static std::optional<Format> parseFormat (const juce::String& name);
    static juce::String getFormatName (Format format);

    PluginLoader (Format format, const juce::File& bundle);

    /** Finds the plug-in in the bundle; false with a message when it cannot be found. */
    bool scan (juce::String& errorMessage);

    /** A new instance with the stereo in / stereo out layout, or nullptr with a message. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& errorMessage);

    Format getFormat() const noexcept { return format; }
    const juce::File& getBundle() const noexcept { return bundle; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** The LV2 URI read from the manifest (empty for VST3). */
    const juce::String& getLv2Uri() const noexcept { return lv2Uri; }

    /** Lets the message thread deliver what plug-ins post asynchronously (VST3 latency changes). */
    static void pumpMessages (int milliseconds = 30);

    /** Reads the plug-in URI and the binary's file name from an LV2 bundle's manifest.ttl. */
    static bool readLv2Manifest (const juce::File& bundle, juce::String& uri, juce::String& binaryName);

private:
    bool checkBinaryIsOurs (juce::String& errorMessage) const;
    juce::String getVst3BinaryName() const;

    Format format;
    juce::File bundle;
    juce::String lv2Uri, lv2BinaryName;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::PluginDescription description;
};
