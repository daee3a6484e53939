#include "ProcessorTestSupport.h"
#include "CaseName.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace skyloop::test;

// The validation host compares a restored instance with its source by ear: the same input through both. The band
// updates make two renders of the same settings differ a little on purpose (random Q and gain wander
// drawn per update, updates timed by the millisecond clock), so the comparison has to allow for it.
// Here the draws and the clock are explicit: with the same draws and the same clock a restored
// instance must play every sample as its source does, and with other draws and another pace of the
// clock the wander must stay a fixed fraction of the output, however loud the settings make it.
namespace
{
struct RestoreCase
{
    const char* name;
    std::vector<std::pair<juce::String, float>> values; // plain values; the rest stay at their defaults
};

std::vector<RestoreCase> restoreCases()
{
    const auto& gains = Globals::pEqGainArray;
    return {
        { "FactorySettings", {} },
        { "BoostedUpperBandsWithEqMulti",
          { { gains[7], 12.0f }, { gains[8], 9.5f }, { gains[9], 14.0f }, { Globals::pEqMultiSldr, 50.0f }, { Globals::pMaxQArray[9], 1.2f } } },
        // The loudest gains before and after the bands: the wander grows with the output.
        { "HottestTrimsAndMainOut", { { Globals::pInGainSldr, 12.0f }, { Globals::pMainOutSldr, 14.0f }, { Globals::pOutGainSldr, 12.0f } } },
        { "HotTrimsDrivenMatrixRight",
          { { Globals::pInGainSldr, 11.54f }, { Globals::pOutGainSldr, 7.77f }, { Globals::pDriveSldr, 22.0f }, { Globals::pDriveSatSliderArray[0], 76.9f }, { gains[9], 9.9f }, { Globals::pMatrixMSDIBox, 2.0f }, { Globals::pMatrixMSDISoloBtn, 1.0f } } },
    };
}

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleSamples = 8192; // as long as a host's comparison leaves out
constexpr int numSamples = settleSamples + 4800;

juce::AudioBuffer<float> noise()
{
    juce::Random random (2271);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    return buffer;
}

/** The noise through the processor in host-sized blocks; the clock moves msPerBlock per block (10.67
    is real time; an offline render moves it far less). */
juce::AudioBuffer<float> render (DeterministicProcessor& processor, double msPerBlock)
{
    auto signal = noise();
    auto clock = 1000.0;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, numSamples - start));
        processor.clockMs = (juce::uint32) clock;
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        clock += msPerBlock;
    }

    return signal;
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start)
{
    auto largest = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int i = start; i < numSamples; ++i)
            largest = juce::jmax (largest, std::abs ((double) a.getSample (c, i) - (double) b.getSample (c, i)));

    return largest;
}

class RestoredRender : public TestWithDocumentsFolder<RestoreCase>
{
protected:
    /** A prepared processor at the case's settings, drawing its band updates from the seed. */
    static std::unique_ptr<DeterministicProcessor> source (const RestoreCase& c, juce::int64 seed)
    {
        auto processor = std::make_unique<DeterministicProcessor> (seed);
        processor->prepare (rate, blockSize);

        for (const auto& [id, value] : c.values)
            processor->setValue (id, value);

        return processor;
    }
};
} // namespace

TEST_P (RestoredRender, PlaysAsItsSourceWithTheSameDrawsAndClock)
{
    const auto& c = GetParam();
    const auto original = source (c, 226);
    // Restored while prepared, as a host restores a project into a running instance: preparing
    // again would re-send every value and hide a value the restore leaves behind.
    DeterministicProcessor restored (226);
    restored.prepare (rate, blockSize);
    const auto state = stateOf (**original);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    const auto heard = render (*original, 10.67);
    const auto played = render (restored, 10.67);
    EXPECT_EQ (largestDifference (heard, played, 0), 0.0);
}

TEST_P (RestoredRender, WanderStaysFortyDecibelsBelowTheOutputWithOtherDrawsAndPace)
{
    // The validation host allows 0.01 (-40 dBFS), or 40 dB below the output's peak where that is above
    // full scale: the wander is a fraction of the signal, so gains around the bands scale it.
    const auto& c = GetParam();
    const auto reference = render (*source (c, 226), 10.67);
    const auto peak = reference.getMagnitude (settleSamples, numSamples - settleSamples);
    const auto limit = 0.01 * juce::jmax (1.0, (double) peak);

    for (const auto& [seed, msPerBlock] : { std::pair { 227, 10.67 }, { 228, 0.5 }, { 226, 0.5 }, { 229, 40.0 } })
    {
        const auto other = render (*source (c, seed), msPerBlock);
        const auto difference = largestDifference (reference, other, settleSamples);
        RecordProperty ("peakDb", juce::String (juce::Decibels::gainToDecibels (peak), 1).toStdString());
        EXPECT_LT (difference, limit) << "seed " << seed << ", " << msPerBlock << " ms per block, output peak "
                                      << juce::Decibels::gainToDecibels (peak) << " dBFS";
        // The draws and the pace do change the samples: without them there would be nothing to
        // allow for, and this bound would say nothing.
        EXPECT_GT (difference, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, RestoredRender, testing::ValuesIn (restoreCases()), CaseName());
