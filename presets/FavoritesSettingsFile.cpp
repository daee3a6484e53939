#include "presets/FavoritesSettingsFile.h"

#include "processor/Globals.h"
#include "processor/PlatformPaths.h"

std::unique_ptr<juce::PropertiesFile> FavoritesSettingsFile::open()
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
    return std::make_unique<juce::PropertiesFile> (
        PlatformPaths::settingsFolder().getChildFile (options.applicationName + "." + options.filenameSuffix), options);
}
