#include "presets/PresetManager.h"

#include "presets/PresetFileStore.h"
#include "processor/ExtraSettings.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/StateBlob.h"

#include <cstdio>

namespace
{
/** The editor's design size, stored in a Default preset made from scratch. */
constexpr double designWidth = 931.0;
constexpr double designHeight = 489.0;

} // namespace

PresetManager::PresetManager()
    : presetsFolder (PlatformPaths::presetsFolder())
{
}

juce::Array<juce::File> PresetManager::fillTheFileArray (juce::Array<juce::File> files) const
{
    files.clearQuick();

    if (! presetsFolder.isDirectory())
        return files;

    // The directory iterator matches wildcards ignoring case; the extension must match exactly.
    for (const auto& entry : juce::RangedDirectoryIterator (presetsFolder, false, "*" + Globals::PresetExtention,
                                                            juce::File::findFiles | juce::File::ignoreHiddenFiles))
        if (entry.getFile().getFileName().endsWith (Globals::PresetExtention))
            files.add (entry.getFile());

    return files;
}

bool PresetManager::isDefaultPresetName (const juce::File& file)
{
    return file.getFileName() == "Default" + Globals::PresetExtention;
}

juce::File PresetManager::getDefaultPresetFile() const
{
    return presetsFolder.getChildFile ("Default" + Globals::PresetExtention);
}

juce::File PresetManager::findDefaultPreset (const juce::Array<juce::File>& files) const
{
    for (const auto& file : files)
        if (isDefaultPresetName (file))
            return file;

    return {};
}

void PresetManager::loadDefaultPreset (juce::AudioProcessor& processor)
{
    fileArray = fillTheFileArray ({});
    auto defaultPreset = findDefaultPreset (fileArray);

    // An empty Default file (a failed write of an older version, a touched file) counts as missing.
    if (defaultPreset == juce::File() || defaultPreset.getSize() == 0)
    {
        const auto target = getDefaultPresetFile();

        // On a file system that ignores case, a "default" preset answers for "Default": it holds the
        // user's data, so it is never overwritten.
        const auto occupiedByOtherCase = target.existsAsFile() && target.getSize() > 0;

        if (apvts != nullptr && ! occupiedByOtherCase)
        {
            auto& state = apvts->state;
            ExtraSettings::append (state, "Default", Globals::pPresetName, Globals::pEXTRATree, undoManager);
            ExtraSettings::append (state, designWidth, Globals::pWindowWidth, Globals::pEXTRATree, undoManager);
            ExtraSettings::append (state, designHeight, Globals::pWindowHeight, Globals::pEXTRATree, undoManager);

            // Written as every save is, so it names the version that wrote it.
            juce::MemoryBlock blob;
            processor.getStateInformation (blob);

            PresetFileIdentity written;

            if (blob.getSize() > 0 && replaceFileContent (target, blob, &written))
            {
                fileRecord.remember (target, written);
                defaultPreset = target;
                fileArray.addIfNotAlreadyThere (target);
            }
        }
    }

    if (defaultPreset == juce::File())
        return;

    juce::MemoryBlock data;
    fileRecord.rememberAsItIsNow (defaultPreset);

    if (readPresetFile (defaultPreset, data) && data.getSize() > 0)
        processor.setStateInformation (data.getData(), (int) data.getSize());
}

void PresetManager::writeExtraIntoDefaultPreset (const juce::var& value, const juce::String& key,
                                                 const juce::String& tag)
{
    const auto defaultPreset = findDefaultPreset (fillTheFileArray ({}));
    juce::MemoryBlock data;

    if (defaultPreset == juce::File() || ! readPresetFile (defaultPreset, data))
        return;

    auto xml = StateBlob::read (data.getData(), (int) data.getSize());

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile) || tag.isEmpty())
        return;

    ExtraSettings::write (*xml, value, key, tag);

    juce::MemoryBlock blob;
    StateBlob::write (*xml, blob);

    // This instance's own rewrite: a later save over the Default preset has nothing to ask about.
    if (PresetFileIdentity written; replaceFileContent (defaultPreset, blob, &written))
        fileRecord.remember (defaultPreset, written);
}

bool PresetManager::readPresetFile (const juce::File& file, juce::MemoryBlock& destination)
{
    return PresetFileStore::read (file, destination, Globals::maxPresetFileBytes) == PresetFileStore::ReadOutcome::done;
}

bool PresetManager::replaceFileContent (const juce::File& target, const juce::MemoryBlock& data, PresetFileIdentity* written)
{
    const auto folder = target.getParentDirectory();

    if (target.isDirectory() || ! folder.createDirectory())
        return false;

    // The store's verified write: flushed, read back and compared before it replaces the file.
    return PresetFileStore::replaceWith (target, data, written);
}

bool PresetManager::writeStateAsPreset (juce::AudioProcessor& processor, const juce::File& file,
                                        const std::optional<juce::String>& presetName, bool mayReplace,
                                        PresetFileIdentity* written)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);

    // The live state is marked unmodified and renamed only once the write has succeeded, but the file
    // must already hold what it will load as: a preset stored as "modified", or under the name of the
    // preset that was current before, would load so (the Default one into every new instance).
    if (auto xml = StateBlob::read (data.getData(), (int) data.getSize()))
    {
        ExtraSettings::write (*xml, 0, Globals::pRedDotState);

        if (presetName.has_value())
            ExtraSettings::write (*xml, *presetName, Globals::pPresetName);

        StateBlob::write (*xml, data);
    }

    // A new preset never replaces a file that another instance created under its name meanwhile.
    return mayReplace ? replaceFileContent (file, data, written)
                      : PresetFileStore::writeNew (file, data, written) == PresetFileStore::Outcome::done;
}
