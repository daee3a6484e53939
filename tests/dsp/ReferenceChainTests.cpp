#include <gtest/gtest.h>

#include "EngineTestHelpers.h"
#include "ReferenceChain.h"

#include "dsp/VectorSine.h"

#include <cmath>

using namespace skyloop::test;

// The engine against the straightforward model of the chain (ReferenceChain.h): same settings, same
// clock and random draws, every output sample and every meter post compared.
//
// Each case runs twice. With the engine's own sine in the model's sine stages, every sample and meter
// must match bit for bit: every other path (clip stage, block renders, band cascade, ramps, meters)
// does the model's operations in the model's order. With the C library's sinf in the model, the two
// sines may round a value to neighbouring floats (each is within about half a ULP of the true sine,
// see VectorSine.h); such a one-ULP step in a stage of the parallel path reaches the output scaled by
// that path's gains and its DC filters' memory: up to about 2e-8 in these cases, below sineTolerance
// (every sample within 1e-7 of full scale, -140 dBFS).
namespace
{
constexpr double sineTolerance = 1.0e-7;
constexpr double sineMeterToleranceDb = 1.0e-4; // 1e-7 on a -60 dBFS level is below 1e-3 dB; loud blocks far less

enum class Sine
{
    engine,
    library
};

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

class EngineMatchesReference : public ::testing::TestWithParam<std::tuple<ChainCase, Sine>>
{
};

/** Settings changed mid-run, so redesigns, new ramps and Scale retuning happen while audio runs; the
    parallel path comes back from rest (from Eq Sat 0) or goes to rest (busy). */
std::vector<std::pair<juce::String, float>> laterChanges (bool busy)
{
    using namespace Globals;
    return { { pEqSatSldr, busy ? 0.0f : 30.0f }, { pScaleBox, 9.0f }, { pEqGainArray[0], -9.0f }, { pEqGainArray[5], 12.0f }, { pEqGainArray[8], -2.5f }, { pEqGainArray[9], 5.5f }, { pDriveSldr, 35.0f }, { pVoiSldr, -4.0f }, { pEqMultiSldr, -40.0f }, { pDriveSatActvBtnArray[1], 0.0f }, { pEqActvBtnArray[3], 0.0f }, { pInGainSldr, 3.0f }, { pOutGainSldr, -2.0f }, { pMainOutSldr, -1.5f }, { pPhaseBtn, 1.0f } };
}
} // namespace

TEST_P (EngineMatchesReference, SampleForSampleAndMeterForMeter)
{
    const auto c = std::get<0> (GetParam());
    const auto exact = std::get<1> (GetParam()) == Sine::engine;
    const auto isMain = c.id == Globals::Main;
    juce::uint32 now = 1000;
    auto clock = [&now] { return now; };

    stk::Stk context;
    context.setSampleRate (c.rate);
    SubProcessor engine (context, c.id);
    engine.millisecondCounter = clock;
    engine.random.setSeed (99);
    engine.prepareToPlay ({ c.rate, (juce::uint32) c.block, (juce::uint32) c.channels });

    skyloop::test::Chain model (isMain, 99);
    model.clock = clock;
    if (exact)
        model.useSine (&VectorSine::sine);
    model.prepare (c.rate, c.block, c.channels);

    const auto settings = c.busy ? busyParameterValues() : defaultParameterValues();
    const auto changes = laterChanges (c.busy);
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
                a.setSample (ch, i, 0.6 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 50.0 * ch) * t) + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 7100.0 * t) + 0.05 * (signal.nextDouble() - 0.5));
            }

        b.makeCopyOf (a);
        position += length;
        now = 1000 + (juce::uint32) ((double) position * 1000.0 / c.rate);

        engine.process (a);
        model.process (b);

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < length; ++i)
            {
                if (exact)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                        << "block " << block << " channel " << ch << " sample " << i;
                else
                    ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), sineTolerance)
                        << "block " << block << " channel " << ch << " sample " << i;
            }

        if (isMain)
            for (int s = 0; s < IOMeterProcessor::numSlots; ++s)
            {
                ASSERT_NEAR (engine.meters.meterSlot[(size_t) s].load(), model.meters.slot[s],
                             exact ? 1e-9 : sineMeterToleranceDb)
                    << "slot " << s;
                ASSERT_EQ (engine.meters.meterNewValue[(size_t) s].load(), model.meters.fresh[s]) << "slot " << s;
            }
    }

    EXPECT_GT (b.getMagnitude (0, length), 0.01); // the comparison was made on a living signal
}

INSTANTIATE_TEST_SUITE_P (
    Settings, EngineMatchesReference,
    ::testing::Combine (
        ::testing::Values (ChainCase { "MainDefault48k", Globals::Main, 48000.0, 512, 2, false },
                           ChainCase { "MainBusy48k", Globals::Main, 48000.0, 512, 2, true },
                           ChainCase { "MainBusy44k1Block64", Globals::Main, 44100.0, 64, 2, true },
                           ChainCase { "MainBusy44k1Block1", Globals::Main, 44100.0, 1, 2, true },
                           ChainCase { "MainBusy96kOddBlock", Globals::Main, 96000.0, 333, 2, true },
                           ChainCase { "MainBusy192k", Globals::Main, 192000.0, 256, 2, true },
                           ChainCase { "MainBusy192kBlock4096", Globals::Main, 192000.0, 4096, 2, true },
                           ChainCase { "MainBusyMono", Globals::Main, 48000.0, 128, 1, true },
                           ChainCase { "MainBusyMono44k1Block1", Globals::Main, 44100.0, 1, 1, true },
                           ChainCase { "MainBusyMono192kBlock4096", Globals::Main, 192000.0, 4096, 1, true },
                           ChainCase { "ResponseDefault", Globals::Response, 48000.0, 512, 1, false },
                           ChainCase { "ResponseBusy", Globals::Response, 44100.0, 64, 1, true },
                           ChainCase { "ResponseBusyBlock1", Globals::Response, 44100.0, 1, 1, true },
                           ChainCase { "ResponseBusy192kBlock4096", Globals::Response, 192000.0, 4096, 1, true },
                           ChainCase { "MainPreparedAgain", Globals::Main, 44100.0, 256, 2, true, 96000.0 },
                           ChainCase { "ResponsePreparedAgain", Globals::Response, 48000.0, 512, 1, true, 48000.0 }),
        ::testing::Values (Sine::engine, Sine::library)),
    [] (const ::testing::TestParamInfo<std::tuple<ChainCase, Sine>>& instance) {
        return std::string (std::get<0> (instance.param).name)
               + (std::get<1> (instance.param) == Sine::engine ? "_EngineSine" : "_LibrarySine");
    });
