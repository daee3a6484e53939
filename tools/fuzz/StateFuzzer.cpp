// libFuzzer target: any bytes handed to setStateInformation, as a host restoring a damaged project does.

#include "FuzzHarness.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzHarness::getProcessor();

    if (const auto* seedFolder = std::getenv ("SKYLOOP_FUZZ_SEED_DIR"))
        FuzzHarness::writeSeeds (juce::File (seedFolder), ".bin");

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzHarness::getProcessor();
    FuzzHarness::startFromStateChosenBy (processor, data, size);

    processor.setStateInformation (data, (int) size);
    FuzzHarness::checkProcessorAfterInput (processor, juce::MemoryBlock (data, size));
    return 0;
}
