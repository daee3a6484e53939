// libFuzzer target: any bytes as the preset browser's favourites file, opened as the browser opens
// it. A file that is not safe to read is set aside whole under a new name; one that is read saves,
// after a change, into a file that is read again with the same favourites.

#include "FuzzHarness.h"
#include "presets/FavoritesSettingsFile.h"
#include "presets/MListBoxModel.h"

#include <cstring>
#include <iostream>

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::cerr << "fuzz property violated: " << what << std::endl;
    std::abort();
}

bool holds (const juce::File& file, const uint8_t* data, size_t size)
{
    juce::MemoryBlock content;
    return file.loadFileAsData (content) && content.getSize() == size
           && (size == 0 || std::memcmp (content.getData(), data, size) == 0);
}

/** Removes the favourites file and everything set aside beside it. */
void clearSettingsFolder()
{
    const auto folder = FavoritesSettingsFile::location().getParentDirectory();

    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
        f.deleteFile();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::getProcessor(); // JUCE, and the user data in a temporary folder
    FavoritesSettingsFile::location().getParentDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    clearSettingsFolder();
    const auto file = FavoritesSettingsFile::location();

    if (! file.replaceWithData (data, size))
        return 0;

    auto opened = FavoritesSettingsFile::open();

    if (opened.problem.isNotEmpty())
    {
        const auto aside = file.getSiblingFile (file.getFileNameWithoutExtension() + " (damaged)" + file.getFileExtension());

        if (! holds (aside, data, size))
            fail ("a damaged favourites file was not kept whole beside the file");

        if (file.exists())
            fail ("a damaged favourites file stayed where the browser reads it");
    }

    if (opened.settings == nullptr)
        fail ("a favourites file that could be set aside left the browser without favourites");

    // One change, as a star click makes it, then the file must read back with the same value.
    const auto key = MListBoxModel::favoritesKey;
    const auto value = opened.settings->getValue (key) + "\n/fuzzed/\xc3\xa9 & \"x\" <y>.T226Preset";
    opened.settings->setValue (key, value);

    if (! opened.settings->save())
        return 0;

    opened.settings.reset();

    if (! FavoritesSettingsFile::isSafeToRead (file))
        fail ("the favourites file as saved is refused");

    auto reopened = FavoritesSettingsFile::open();

    if (reopened.problem.isNotEmpty() || reopened.settings == nullptr || reopened.settings->getValue (key) != value)
        fail ("the favourites file as saved does not read back the same");

    return 0;
}
