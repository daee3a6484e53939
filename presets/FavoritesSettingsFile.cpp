#include "presets/FavoritesSettingsFile.h"

#include "presets/PresetFileStore.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/StateBlob.h"

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = Globals::PluginFolderName + "_Presets";
    options.filenameSuffix = "settings";
    options.folderName = "Korvane Lumet";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 200;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

/** A free name beside the file, "<name> (damaged).settings", numbered when taken. */
juce::File setAsideName (const juce::File& file)
{
    return file.getSiblingFile (file.getFileNameWithoutExtension() + " (damaged)" + file.getFileExtension())
        .getNonexistentSibling (true);
}
} // namespace

juce::File FavoritesSettingsFile::location()
{
    const auto options = settingsOptions();
    return PlatformPaths::settingsFolder().getChildFile (options.applicationName + "." + options.filenameSuffix);
}

bool FavoritesSettingsFile::isSafeToRead (const juce::File& file)
{
    if (! file.exists())
        return true;

    juce::MemoryBlock data;

    if (PresetFileStore::read (file, data, Globals::maxFavoritesFileBytes) != PresetFileStore::ReadOutcome::done)
        return false;

    // JUCE's settings class reads an empty file as no settings.
    if (data.getSize() == 0)
        return true;

    // Another root would be read as no settings and then overwritten by the first change.
    const auto xml = StateBlob::readText (static_cast<const char*> (data.getData()), (int) data.getSize(),
                                          Globals::maxFavoritesFileBytes);
    return xml != nullptr && xml->hasTagName ("PROPERTIES");
}

FavoritesSettingsFile::Opened FavoritesSettingsFile::open()
{
    const auto file = location();
    Opened opened;

    if (! isSafeToRead (file))
    {
        const auto aside = setAsideName (file);

        // The verified move that never replaces a file: the damaged file keeps all its bytes.
        if (PresetFileStore::moveFile (file, aside) != PresetFileStore::Outcome::done)
        {
            opened.problem = "The favourites file \"" + file.getFullPathName()
                             + "\" is damaged and could not be set aside. Favourites are off until it is "
                               "moved or removed.";
            return opened;
        }

        opened.problem = "The favourites file was damaged. It has been set aside as \"" + aside.getFullPathName()
                         + "\"; the favourites start empty.";
    }

    opened.settings = std::make_unique<juce::PropertiesFile> (file, settingsOptions());
    return opened;
}
