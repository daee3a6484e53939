// libFuzzer target: any bytes as a preset file, loaded the way the preset browser loads one (read
// the whole file, refuse oversized ones, hand the content to setStateInformation).

#include "FuzzHarness.h"
#include "presets/PresetManager.h"
#include "processor/Globals.h"

namespace
{
juce::File presetFile()
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("skyloop-fuzz-presets")
                                 .getChildFile ("Fuzzed" + Globals::PresetExtention);
    return file;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::getProcessor();
    presetFile().getParentDirectory().createDirectory();

    if (const auto* seedFolder = std::getenv ("SKYLOOP_FUZZ_SEED_DIR"))
        FuzzHarness::writeSeed (juce::File (seedFolder), "default-preset" + Globals::PresetExtention);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzHarness::getProcessor();
    FuzzHarness::startFromDefaultState (processor);

    if (! presetFile().replaceWithData (data, size))
        return 0;

    juce::MemoryBlock content;

    if (PresetManager::readPresetFile (presetFile(), content))
        processor.setStateInformation (content.getData(), (int) content.getSize());

    FuzzHarness::checkProcessorAfterInput (processor);
    return 0;
}
