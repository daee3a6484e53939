// libFuzzer target: any bytes as the names of presets and folders in the presets folder. Every
// listing (JUCE's, the store's, the Default preset's) gives only real entries under their real
// names and leaves the rest untouched on disk; every listed preset, loaded with its name into the
// state, saves a state that the reader takes whole with that name.

#include "FuzzHarness.h"
#include "RawFile.h"
#include "presets/PresetFileStore.h"
#include "presets/PresetManager.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"
#include "processor/Utf8Text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr size_t maxNames = 24;

[[noreturn]] void fail (const char* what)
{
    std::cerr << "fuzz property violated: " << what << std::endl;
    std::abort();
}

/** The folder the names are made in: a folder of the presets root, emptied after every input, and
    the root itself for the first name (the Default preset's listing reads only the root). */
struct Places
{
    juce::File root = PlatformPaths::presetsFolder();
    juce::File sub = root.getChildFile ("names");
};

const Places& places()
{
    static const Places p;
    return p;
}

std::string pathOf (const juce::File& folder, const std::string& name)
{
    return folder.getFullPathName().toStdString() + "/" + name;
}

/** One made entry: a preset file, or a folder holding one preset. */
struct Made
{
    std::string path;
    bool folder;
};

const std::string& presetContent()
{
    static const auto content = [] {
        juce::MemoryBlock blob;
        FuzzHarness::getProcessor().getStateInformation (blob);
        return std::string (static_cast<const char*> (blob.getData()), blob.getSize());
    }();
    return content;
}

const std::string presetFileName = "P" + Globals::PresetExtention.toStdString();

void remove (const std::vector<Made>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it)
    {
        if (it->folder)
        {
            ::unlink ((it->path + "/" + presetFileName).c_str());
            ::unlink ((it->path + "/Saved" + Globals::PresetExtention.toStdString()).c_str());
            ::rmdir (it->path.c_str());
        }
        else
            ::unlink (it->path.c_str());
    }
}

void checkListed (const juce::Array<juce::File>& listed)
{
    for (const auto& f : listed)
        if (! f.exists() || ! Utf8Text::isWellFormed (f.getFileName().toRawUTF8()))
            fail ("a listing gave a name that names no file");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::getProcessor(); // JUCE, and the user data in a temporary folder
    places().sub.createDirectory();
    presetContent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Names are the runs between zero bytes and slashes; even ones name presets, odd ones folders.
    std::vector<Made> made;
    const std::string input (reinterpret_cast<const char*> (data), size);
    size_t start = 0;

    for (size_t n = 0; n < maxNames && start <= input.size(); ++n)
    {
        const auto end = std::min (input.find_first_of (std::string ("\0/", 2), start), input.size());
        const auto name = input.substr (start, end - start);
        start = end + 1;

        if (name.empty() || name == "." || name == ".." || name.size() > 200)
            continue;

        const auto& folder = n == 0 ? places().root : places().sub;

        if (n % 2 == 0)
        {
            const auto path = pathOf (folder, name + Globals::PresetExtention.toStdString());

            if (RawFile::write (path, presetContent().data(), presetContent().size()))
                made.push_back ({ path, false });
        }
        else
        {
            const auto path = pathOf (folder, name);

            if (::mkdir (path.c_str(), 0755) == 0)
            {
                made.push_back ({ path, true });
                RawFile::write (path + "/" + presetFileName, presetContent().data(), presetContent().size());
            }
        }
    }

    // Every listing of the root and of the folder, and the Default preset's.
    juce::Array<juce::File> iterated;

    for (const auto& entry : juce::RangedDirectoryIterator (places().root, true, "*", juce::File::findFilesAndDirectories))
        iterated.add (entry.getFile());

    checkListed (iterated);
    checkListed (places().root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"));
    checkListed (PresetManager().fillTheFileArray ({}));

    auto presets = PresetFileStore::presetFiles (places().root);
    presets.addArray (PresetFileStore::presetFiles (places().sub));
    const auto folders = PresetFileStore::subFolders (places().sub, false);
    checkListed (presets);
    checkListed (folders);

    static std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    for (const auto& folder : folders)
    {
        const auto saved = folder.getChildFile ("Saved" + Globals::PresetExtention);

        if (! PresetManager::writeStateAsPreset (*processor, saved, std::nullopt, false))
            fail ("a preset could not be saved into a listed folder");

        presets.addArray (PresetFileStore::presetFiles (folder));
    }

    // Each listed preset as the browser loads it: its state, then its name into the state.
    for (const auto& preset : presets)
    {
        juce::MemoryBlock content;

        if (! PresetManager::readPresetFile (preset, content))
            fail ("a listed preset cannot be read");

        processor->setStateInformation (content.getData(), (int) content.getSize());
        const auto name = preset.getRelativePathFrom (places().root).upToLastOccurrenceOf (".", false, false);
        dynamic_cast<PluginProcessor&> (*processor).setEXTRAState (name, Globals::pPresetName, Globals::pEXTRATree);

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto xml = StateBlob::read (state.getData(), (int) state.getSize());

        if (xml == nullptr)
            fail ("a state that names a listed preset is refused");
    }

    // Nothing made was changed, moved or removed.
    for (const auto& m : made)
    {
        struct stat info
        {};

        if (::lstat (m.path.c_str(), &info) != 0 || S_ISDIR (info.st_mode) != m.folder)
            fail ("an entry with such a name is gone");

        if (RawFile::read (m.folder ? m.path + "/" + presetFileName : m.path) != presetContent())
            fail ("a preset with such a name changed");
    }

    remove (made);
    return 0;
}
