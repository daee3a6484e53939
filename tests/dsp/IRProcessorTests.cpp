#include <gtest/gtest.h>

#include "EngineTestHelpers.h"
#include "dsp/IRProcessor.h"

#include <cmath>

using namespace skyloop::test;

namespace
{
constexpr double fs = 48000.0;

/** The response calculator wired to a Response engine the way the plug-in wires it, with a clock the
    test moves so band updates happen when the test says. */
struct Measurement
{
    Measurement()
    {
        engine.millisecondCounter = clock.function();
        context.setSampleRate (fs);
        engine.prepareToPlay ({ fs, 512, 1 });
        send (engine, defaultParameterValues());
        ir.prepare ({ fs, 512, 1 });
        ir.processCallback = [this] (juce::AudioBuffer<double>& buffer) { engine.process (buffer); };
    }

    /** Measures n times, 100 ms apart, and returns the last magnitudes. */
    std::vector<double> measure (int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            clock.now += 100;
            ir.calculateImpulseResponse();
        }
        return ir.readMagnitudes();
    }

    static double db (double v) { return 20.0 * std::log10 (v); }
    static int bin (double hz) { return (int) std::lround (hz * 2048.0 / fs); }

    stk::Stk context;
    ManualClock clock;
    SubProcessor engine { context, Globals::Response };
    IRProcessor ir;
};
} // namespace

TEST (IRProcessor, IdentityChainMeasuresFlatUnity)
{
    IRProcessor ir;
    ir.prepare ({ fs, 512, 1 });
    ir.processCallback = [] (juce::AudioBuffer<double>&) {};
    ir.calculateImpulseResponse();
    const auto magnitudes = ir.readMagnitudes();

    ASSERT_EQ (magnitudes.size(), 1024u);
    for (auto m : magnitudes)
        EXPECT_NEAR (m, 1.0, 1e-6);

    EXPECT_EQ (ir.impulseBuffer.getNumChannels(), 1);
    EXPECT_EQ (ir.impulseBuffer.getNumSamples(), 2048);
    EXPECT_EQ (ir.fftOutput.size(), 2048u);
}

TEST (IRProcessor, BusySkipsAndReadingClearsIt)
{
    IRProcessor ir;
    ir.prepare ({ fs, 512, 1 });
    int calls = 0;
    ir.processCallback = [&calls] (juce::AudioBuffer<double>&) { ++calls; };

    ir.busy = true;
    ir.calculateImpulseResponse();
    EXPECT_EQ (calls, 0);

    ir.readMagnitudes();
    EXPECT_FALSE (ir.busy);
    ir.calculateImpulseResponse();
    EXPECT_EQ (calls, 1);
}

TEST (IRProcessor, DefaultChainIsFlatAtItsSmallSignalGain)
{
    Measurement m;
    const auto magnitudes = m.measure (10);

    // Flat within a few hundredths of a dB over the audible range, near the default gain (+0.1 dB).
    for (double hz : { 50.0, 200.0, 1000.0, 5000.0, 12000.0, 18000.0 })
        EXPECT_NEAR (Measurement::db (magnitudes[(size_t) Measurement::bin (hz)]), 0.107, 0.08) << hz;
}

TEST (IRProcessor, BandGainShowsAtItsCentre)
{
    // ISO band 5 (500 Hz, base rate) up 6 dB; ISO band 9 (8 kHz, oversampled) down 6 dB. The bands are
    // wide (Q 0.44 and 0.22), so each is measured alone.
    struct Case
    {
        int band;
        float gainDb;
        double hz;
    };
    for (const auto& c : { Case { 4, 6.0f, 500.0 }, Case { 8, -6.0f, 8000.0 } })
    {
        SCOPED_TRACE (c.band);
        Measurement m;
        const auto flat = m.measure (10);
        m.engine.parameterChanged (Globals::pEqGainArray[c.band], c.gainDb);
        const auto shaped = m.measure (20); // past the update interval and the coefficient glide

        auto change = [&] (double hz) {
            const auto k = (size_t) Measurement::bin (hz);
            return Measurement::db (shaped[k] / flat[k]);
        };

        EXPECT_NEAR (change (c.hz), c.gainDb, 0.05);
        EXPECT_LT (std::abs (change (c.hz / 8.0)), std::abs (c.gainDb) / 2.0);
    }
}

TEST (IRProcessor, ScaleMovesThePeakWithoutWaitingForBandUpdates)
{
    Measurement m;
    m.engine.parameterChanged (Globals::pEqGainArray[9], 10.0f); // ISO band 10: 16 kHz
    m.measure (20);

    m.engine.parameterChanged (Globals::pScaleBox, 13.0f); // MIX: band 10 at 8.8 kHz
    m.clock.now += 1;                                      // no band update is due
    m.ir.calculateImpulseResponse();
    EXPECT_EQ (m.engine.bandFilterA[9]->frequency[0], 8800.0f);

    const auto moved = m.measure (20);
    EXPECT_GT (moved[(size_t) Measurement::bin (8800.0)], moved[(size_t) Measurement::bin (16000.0)]);
}
