#include <gtest/gtest.h>

#include "EngineTestHelpers.h"
#include "ReferenceChain.h"

#include <cmath>

using namespace enginetest;

// The engine against the straightforward model of the chain (ReferenceChain.h): same settings, same
// clock and random draws, every output sample and every meter post compared.
namespace
{
struct ChainCase
{
    const char* name;
    Globals::ProcessorIDs id;
    double rate;
    int block;
    int channels;
    bool busy;
    double reprepareRate = 0.0; ///< when not 0: prepared again at this rate three quarters through the run
};

std::ostream& operator<< (std::ostream& os, const ChainCase& c) { return os << c.name; }

class EngineMatchesReference : public ::testing::TestWithParam<ChainCase>
{
};

/** Settings changed mid-run, so redesigns, new ramps and Scale retuning happen while audio runs. */
std::vector<std::pair<juce::String, float>> laterChanges()
{
    using namespace Globals;
    return { { pScaleBox, 9.0f },        { pEqGainArray[0], -9.0f }, { pEqGainArray[5], 12.0f },
             { pEqGainArray[8], -2.5f }, { pEqGainArray[9], 5.5f },  { pDriveSldr, 35.0f },
             { pVoiSldr, -4.0f },        { pEqMultiSldr, -40.0f },   { pDriveSat2ActvBtn, 0.0f },
             { pEqActvBtnArray[3], 0.0f }, { pInGainSldr, 3.0f },    { pOutGainSldr, -2.0f },
             { pMainOutSldr, -1.5f },    { pPhaseBtn, 1.0f } };
}
} // namespace

TEST_P (EngineMatchesReference, SampleForSampleAndMeterForMeter)
{
    const auto c = GetParam();
    const auto isMain = c.id == Globals::Main;
    juce::uint32 now = 1000;
    auto clock = [&now] { return now; };

    stk::Stk context;
    context.setSampleRate (c.rate);
    SubProcessor engine (context, c.id);
    engine.millisecondCounter = clock;
    engine.random.setSeed (99);
    engine.prepareToPlay ({ c.rate, (juce::uint32) c.block, (juce::uint32) c.channels });

    refchain::Chain model (isMain, 99);
    model.clock = clock;
    model.prepare (c.rate, c.block, c.channels);

    const auto settings = c.busy ? busyParameterValues() : defaultParameterValues();
    const auto changes = laterChanges();
    for (const auto& [id, v] : settings)
    {
        engine.parameterChanged (id, v);
        model.set (id, v);
    }

    // Blocks of the prepared size for Main; Response measures 2048 samples at once.
    const auto length = isMain ? c.block : 2048;
    juce::AudioBuffer<double> a (c.channels, length), b (c.channels, length);
    juce::Random signal (5);
    juce::int64 position = 0;
    const auto numBlocks = juce::jmax (12, (int) (0.4 * c.rate) / length);

    for (int block = 0; block < numBlocks; ++block)
    {
        if (block == numBlocks / 2)
            for (const auto& [id, v] : changes)
            {
                engine.parameterChanged (id, v);
                model.set (id, v);
            }

        // Prepared again as a host does on a rate change, then every value re-sent.
        if (c.reprepareRate > 0.0 && block == numBlocks * 3 / 4)
        {
            context.setSampleRate (c.reprepareRate);
            engine.prepareToPlay ({ c.reprepareRate, (juce::uint32) c.block, (juce::uint32) c.channels });
            model.prepare (c.reprepareRate, c.block, c.channels);

            for (auto* list : { &settings, &changes })
                for (const auto& [id, v] : *list)
                {
                    engine.parameterChanged (id, v);
                    model.set (id, v);
                }
        }

        // A loud two-tone signal with noise, different in the two channels.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const auto t = (double) (position + i) / c.rate;
                a.setSample (ch, i, 0.6 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 50.0 * ch) * t)
                                        + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 7100.0 * t)
                                        + 0.05 * (signal.nextDouble() - 0.5));
            }

        b.makeCopyOf (a);
        position += length;
        now = 1000 + (juce::uint32) ((double) position * 1000.0 / c.rate);

        engine.process (a);
        model.process (b);

        // Bit for bit: the fast paths do the model's operations in the model's order.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                    << "block " << block << " channel " << ch << " sample " << i;

        if (isMain)
            for (int s = 0; s < IOMeterProcessor::numSlots; ++s)
            {
                ASSERT_NEAR (engine.meters.meterSlot[(size_t) s].load(), model.meters.slot[s], 1e-9) << "slot " << s;
                ASSERT_EQ (engine.meters.meterNewValue[(size_t) s].load(), model.meters.fresh[s]) << "slot " << s;
            }
    }

    EXPECT_GT (b.getMagnitude (0, length), 0.01); // the comparison was made on a living signal
}

INSTANTIATE_TEST_SUITE_P (
    Settings, EngineMatchesReference,
    ::testing::Values (ChainCase { "MainDefault48k", Globals::Main, 48000.0, 512, 2, false },
                       ChainCase { "MainBusy48k", Globals::Main, 48000.0, 512, 2, true },
                       ChainCase { "MainBusy44k1Block64", Globals::Main, 44100.0, 64, 2, true },
                       ChainCase { "MainBusy96kOddBlock", Globals::Main, 96000.0, 333, 2, true },
                       ChainCase { "MainBusy192k", Globals::Main, 192000.0, 256, 2, true },
                       ChainCase { "MainBusyMono", Globals::Main, 48000.0, 128, 1, true },
                       ChainCase { "ResponseDefault", Globals::Response, 48000.0, 512, 1, false },
                       ChainCase { "ResponseBusy", Globals::Response, 44100.0, 64, 1, true },
                       ChainCase { "MainPreparedAgain", Globals::Main, 44100.0, 256, 2, true, 96000.0 },
                       ChainCase { "ResponsePreparedAgain", Globals::Response, 48000.0, 512, 1, true, 48000.0 }),
    [] (const ::testing::TestParamInfo<ChainCase>& info) { return std::string (info.param.name); });
