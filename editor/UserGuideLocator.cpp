#include "editor/UserGuideLocator.h"

#include "processor/Globals.h"

juce::String UserGuideLocator::fileName (const juce::String& suffix)
{
    return Globals::ProjectName + " User Guide-" + suffix;
}

juce::Array<juce::File> UserGuideLocator::searchFolders (const juce::File& documentsGuides, const juce::File& moduleFile,
                                                         const juce::String& wrapperName)
{
    juce::Array<juce::File> folders { documentsGuides };

    if (moduleFile == juce::File())
        return folders;

    const auto moduleFolder = moduleFile.getParentDirectory();

    if (wrapperName == "VST3")
    {
        // <name>.vst3/Contents/<architecture>/<name>.so: the bundle's resources sit beside the
        // architecture folder (on macOS the binary sits in Contents/MacOS, the same depth).
        folders.add (moduleFolder.getSiblingFile ("Resources").getChildFile (guidesFolderName));
    }
    else
    {
        // <name>.lv2/<name>.so, and the Standalone's build folder: the guides beside the binary.
        folders.add (moduleFolder.getChildFile (guidesFolderName));

        // The installed Standalone: <prefix>/bin/<program> with its data in <prefix>/share.
        if (wrapperName == "Standalone")
            folders.add (moduleFolder.getSiblingFile ("share").getChildFile (installedDataFolder).getChildFile (guidesFolderName));
    }

    return folders;
}

juce::File UserGuideLocator::find (const juce::String& name, const juce::Array<juce::File>& folders)
{
    for (const auto& folder : folders)
        if (const auto file = folder.getChildFile (name); file.existsAsFile())
            return file;

    return {};
}

juce::File UserGuideLocator::loadedModuleFile()
{
    // JUCE names the module that holds this code (dladdr): the plug-in's library in a host. For a
    // program started through $PATH that name can be the bare command, which is no file here: the
    // kernel's own record of the program is then the answer.
    const auto module = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    if (module.existsAsFile())
        return module;

#if JUCE_LINUX || JUCE_BSD
    if (const auto self = juce::File ("/proc/self/exe").getLinkedTarget(); self.existsAsFile())
        return self;
#endif

    return module;
}
