#pragma once

#include <juce_core/juce_core.h>

/** Where the editor's menu finds a user guide. A user's own copy in the documents folder comes first
    (a user may put a newer or translated edition there); then the copy that travels with the plug-in
    itself: inside the LV2 or VST3 bundle the plug-in was loaded from, or beside the Standalone
    program (in its build folder, or in the installed share folder). So a bundle copied to another
    machine, account or system folder still opens its guide, without any install step.

    The bundle folders follow the layout the build and the install rules make
    (tools/install/Install.cmake); installedDataFolder is the folder name they share. */
class UserGuideLocator
{
public:
    /** The folder name of a guide inside a bundle or an installed data folder. */
    static constexpr const char* guidesFolderName = "User Guides";
    /** The installed Standalone's data folder below <prefix>/share. */
    static constexpr const char* installedDataFolder = "t226-skyloop";

    /** The guide's file name for a suffix such as "EN.pdf" or "EN_D.pdf". */
    static juce::String fileName (const juce::String& suffix);

    /** The folders to look in, in order: the documents folder's guides, then those of the bundle or
        program that moduleFile (the plug-in's shared library, or the Standalone's program) belongs to,
        as the format named by wrapperName lays it out ("LV2", "VST3", "Standalone"). */
    static juce::Array<juce::File> searchFolders (const juce::File& documentsGuides, const juce::File& moduleFile,
                                                  const juce::String& wrapperName);

    /** The first of the folders that holds the file as a regular file; a default File when none does. */
    static juce::File find (const juce::String& name, const juce::Array<juce::File>& folders);

    /** The file this code was loaded from: the plug-in's shared library inside its bundle, or the
        Standalone's program (its real path, links resolved). */
    static juce::File loadedModuleFile();
};
