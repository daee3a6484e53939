/*
 * Finds one plug-in in a bundle folder, for LV2 or VST3, and creates instances of it through
 * JUCE's hosting formats. scan must succeed first: it fills the description, and for LV2 the URI
 * and binary name from manifest.ttl, that createInstance relies on. Each created instance is
 * checked against the process's memory map, so a same-named binary from elsewhere is refused, and
 * is then set to a stereo layout.
 */
#include "PluginLoader.h"

// Case-insensitive; any other name gives no format.
std::optional<PluginLoader::Format> PluginLoader::parseFormat (const juce::String& name)
{
    if (name.equalsIgnoreCase ("lv2"))
        return Format::lv2;

    if (name.equalsIgnoreCase ("vst3"))
        return Format::vst3;

    return std::nullopt;
}

juce::String PluginLoader::getFormatName (Format format)
{
    return format == Format::lv2 ? "LV2" : "VST3";
}

PluginLoader::PluginLoader (Format formatToUse, const juce::File& bundleToLoad)
    : format (formatToUse), bundle (bundleToLoad)
{
    if (format == Format::lv2)
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
    else
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
}

// Does nothing when no MessageManager exists yet, so no message loop is created here.
void PluginLoader::pumpMessages (int milliseconds)
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        mm->runDispatchLoopUntil (milliseconds);
}

namespace
{
/** The text between '<' and '>' starting at index, or empty; index moves past the '>'. */
juce::String readIri (const juce::String& text, int& index)
{
    // Example: at index 0 of "<urn:a> a lv2:Plugin" this returns "urn:a" and moves index to 7; at
    // a character that is not '<', or with no later '>', it returns empty and leaves index alone.
    const auto close = text.indexOfChar (index, '>');

    if (text[index] != '<' || close < 0)
        return {};

    auto iri = text.substring (index + 1, close);
    index = close + 1;
    return iri;
}

int skipSpace (const juce::String& text, int index)
{
    while (index < text.length() && juce::CharacterFunctions::isWhitespace (text[index]))
        ++index;

    return index;
}
} // namespace

bool PluginLoader::readLv2Manifest (const juce::File& bundleFolder, juce::String& uri, juce::String& binaryName)
{
    const auto text = bundleFolder.getChildFile ("manifest.ttl").loadFileAsString();

    // The subject of "a lv2:Plugin" is the plug-in; its "lv2:binary" names the shared object.
    for (auto index = text.indexOfChar ('<'); index >= 0; index = text.indexOfChar (index, '<'))
    {
        auto next = index;
        const auto subject = readIri (text, next);

        // A '<' that starts no IRI is stepped over by one character so the search cannot stall on
        // it.
        if (subject.isEmpty())
        {
            ++index;
            continue;
        }

        next = skipSpace (text, next);
        const auto rest = text.substring (next);

        if (rest.startsWith ("a lv2:Plugin") || rest.startsWith ("a <http://lv2plug.in/ns/lv2core#Plugin>"))
        {
            // The statement ends at the first " ." after the type. The first subject typed as a
            // plug-in decides the result, so one without lv2:binary returns false instead of
            // searching on.
            const auto statementEnd = rest.indexOf (" .");
            const auto statement = statementEnd < 0 ? rest : rest.substring (0, statementEnd);
            const auto binaryAt = statement.indexOf ("lv2:binary");

            if (binaryAt < 0)
                return false;

            // 10 is the length of "lv2:binary"; the IRI after it is percent-decoded, so
            // "my%20plugin.so" becomes "my plugin.so".
            auto binaryIndex = skipSpace (statement, binaryAt + 10);
            uri = subject;
            binaryName = juce::URL::removeEscapeChars (readIri (statement, binaryIndex));
            return binaryName.isNotEmpty();
        }

        // Continue past the subject's '>' so its characters are not scanned again.
        index = next;
    }

    return false;
}

bool PluginLoader::scan (juce::String& errorMessage)
{
    if (! bundle.isDirectory())
    {
        errorMessage = "no plug-in bundle at " + bundle.getFullPathName();
        return false;
    }

    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::lv2)
    {
        if (! readLv2Manifest (bundle, lv2Uri, lv2BinaryName))
        {
            errorMessage = "no plug-in URI and binary in " + bundle.getChildFile ("manifest.ttl").getFullPathName();
            return false;
        }

        // Loading the bundle's parent folder adds our bundle to the LV2 world; the plug-in is then
        // found by URI.
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        pluginFormat->findAllTypesForFile (found, lv2Uri);
    }
    else
    {
        pluginFormat->findAllTypesForFile (found, bundle.getFullPathName());
    }

    if (found.isEmpty())
    {
        errorMessage = "the " + getFormatName (format) + " loader found no plug-in in " + bundle.getFullPathName();
        return false;
    }

    // When the format reports several types, only the first is kept.
    description = *found.getFirst();
    return true;
}

juce::String PluginLoader::getVst3BinaryName() const
{
    const auto binaries = bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").findChildFiles (juce::File::findFiles, false, "*.so");
    // Falls back to the bundle name: "Foo.vst3" gives "Foo.so".
    return binaries.isEmpty() ? bundle.getFileNameWithoutExtension() + ".so" : binaries.getFirst().getFileName();
}

bool PluginLoader::checkBinaryIsOurs (juce::String& errorMessage) const
{
    // Every mapped copy of a binary with our binary's name must come from the bundle we were given.
    const auto binaryName = format == Format::lv2 ? lv2BinaryName : getVst3BinaryName();
    // Links in the bundle path are resolved, and a trailing slash is added below so a sibling
    // folder whose name starts the same does not match.
    const auto bundlePath = bundle.getLinkedTarget().getFullPathName();
    juce::StringArray maps;
    maps.addLines (juce::File ("/proc/self/maps").loadFileAsString());
    auto foundOurs = false;

    for (const auto& line : maps)
    {
        const auto pathStart = line.indexOfChar ('/');

        if (pathStart < 0)
            continue;

        const juce::File mapped (line.substring (pathStart).trim());

        if (mapped.getFileName() != binaryName)
            continue;

        // Any one mapping from outside the bundle fails at once; no mapping with the name at all
        // fails after the loop.
        if (! mapped.getFullPathName().startsWith (bundlePath + "/"))
        {
            errorMessage = "the host loaded " + mapped.getFullPathName() + " instead of the binary in " + bundlePath
                           + " (another installed copy shadows it)";
            return false;
        }

        foundOurs = true;
    }

    if (! foundOurs)
        errorMessage = "the binary " + binaryName + " from " + bundlePath + " is not loaded";

    return foundOurs;
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::createInstance (double sampleRate, int blockSize, juce::String& errorMessage)
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    auto done = false;

    pluginFormat->createPluginInstanceAsync (description, sampleRate, blockSize,
                                             [&] (std::unique_ptr<juce::AudioPluginInstance> created, const juce::String& error) {
                                                 instance = std::move (created);
                                                 errorMessage = error;
                                                 done = true;
                                             });

    // Runs the message loop in 10 ms slices until the callback sets done, for at most about ten
    // seconds.
    for (auto waited = 0; ! done && waited < 10000; waited += 10)
        pumpMessages (10);

    if (instance == nullptr)
    {
        if (errorMessage.isEmpty())
            errorMessage = "the plug-in could not be created";

        return nullptr;
    }

    if (! checkBinaryIsOurs (errorMessage))
        return nullptr;

    // Only the first input and output buses are set to stereo; other buses keep their layout after
    // being enabled, and a refused layout drops the instance.
    instance->enableAllBuses();
    auto layout = instance->getBusesLayout();

    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();

    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();

    if (! instance->setBusesLayout (layout))
    {
        errorMessage = "the plug-in refuses the stereo in / stereo out layout";
        return nullptr;
    }

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    return instance;
}
