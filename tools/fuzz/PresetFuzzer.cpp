// libFuzzer target: any bytes as a preset file, loaded the way the preset browser loads one (read
// the whole file, refuse oversized ones, hand the content to setStateInformation).

#include "FuzzHarness.h"
#include "presets/PresetManager.h"
#include "processor/Globals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
/** The file every input is written to: in memory-backed /dev/shm where the system has it, so an
    input costs no disk write, else in the temporary folder. */
juce::File presetFile()
{
    static const auto file = [] {
        const juce::File memoryFolder ("/dev/shm");
        const auto base = memoryFolder.isDirectory() && memoryFolder.hasWriteAccess()
                              ? memoryFolder
                              : juce::File::getSpecialLocation (juce::File::tempDirectory);
        return base.getChildFile ("skyloop-fuzz-presets").getChildFile ("Fuzzed" + Globals::PresetExtention);
    }();
    return file;
}

/** Rewrites the preset file in place with the input (File::replaceWithData writes a temporary file
    and renames it over the target, which costs a journal commit per input on a disk). */
bool writePresetFile (const uint8_t* data, size_t size)
{
    const auto fd = ::open (presetFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    size_t written = 0;

    while (written < size)
    {
        const auto result = ::write (fd, data + written, size - written);

        if (result < 0 && errno == EINTR)
            continue;

        if (result <= 0)
            break;

        written += (size_t) result;
    }

    return ::close (fd) == 0 && written == size;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::getProcessor();
    presetFile().getParentDirectory().createDirectory();

    if (const auto* seedFolder = std::getenv ("SKYLOOP_FUZZ_SEED_DIR"))
        FuzzHarness::writeSeeds (juce::File (seedFolder), Globals::PresetExtention);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzHarness::getProcessor();
    FuzzHarness::startFromStateChosenBy (processor, data, size);

    if (! writePresetFile (data, size))
        return 0;

    juce::MemoryBlock content;

    if (PresetManager::readPresetFile (presetFile(), content))
        processor.setStateInformation (content.getData(), (int) content.getSize());

    FuzzHarness::checkProcessorAfterInput (processor, content);
    return 0;
}
