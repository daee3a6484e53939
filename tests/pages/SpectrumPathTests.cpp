#include <gtest/gtest.h>

#include "../controls/ControlTestSupport.h"
#include "../processor/ProcessorTestSupport.h"
#include "pages/EQBarMeter.h"
#include "pages/EQ_SpectrumGUI.h"
#include "pages/PathProducer.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Fifo = SingleChannelSampleFifo<juce::AudioBuffer<float>>;

void pushSine (Fifo& fifo, double frequencyHz, double rate, float amplitude, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        fifo.pushNextSampleIntoFifo (amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / rate));
}

/** Pushes enough samples for the window to be filled by complete, readable blocks. */
constexpr int windowFill = PathProducer::fftSize + Fifo::blockLength + 1;

/** A processor prepared as a host does, and its spectrum panel on a page of a shown window. */
struct ShownSpectrumPanel
{
    ShownSpectrumPanel()
    {
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        window.addAndMakeVisible (page);
        page.addAndMakeVisible (panel);
    }

    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    skyloop::test::TestWindow window { { 0, 0, 642, 306 } };
    juce::Component page;
    EQ_SpectrumGUI panel { processor };
};
} // namespace

TEST (PathProducer, UnpreparedFifoAndZeroRateAreHarmless)
{
    Fifo fifo (0);
    PathProducer producer (fifo);
    pushSine (fifo, 1000.0, 44100.0, 1.0f, windowFill); // dropped: nothing prepared
    producer.process (0.0);

    for (int k = 0; k < PathProducer::numBins; ++k)
        ASSERT_FLOAT_EQ (producer.spectrumData[(size_t) k], PathProducer::floorDb) << "bin " << k;

    fifo.prepare (512);
    pushSine (fifo, 1000.0, 44100.0, 1.0f, windowFill);
    producer.process (0.0); // no rate: untilted, but finite

    for (int k = 0; k < PathProducer::numBins; ++k)
        ASSERT_TRUE (std::isfinite (producer.spectrumData[(size_t) k])) << "bin " << k;
}

TEST (PathProducer, SilenceFloorsEveryBinAndNoBlockKeepsTheSpectrum)
{
    Fifo fifo (0);
    fifo.prepare (512);
    PathProducer producer (fifo);

    pushSine (fifo, 1000.0, 44100.0, 0.0f, windowFill);
    producer.process (44100.0);

    for (int k = 0; k < PathProducer::numBins; ++k)
        ASSERT_FLOAT_EQ (producer.spectrumData[(size_t) k], -90.0f) << "bin " << k;

    // A sine makes a spectrum; without a new block the next run leaves it as it is.
    pushSine (fifo, 1000.0, 44100.0, 1.0f, windowFill);
    producer.process (44100.0);
    const std::vector<float> before (producer.spectrumData.begin(), producer.spectrumData.begin() + PathProducer::numBins);
    producer.process (44100.0);
    EXPECT_EQ (before, std::vector<float> (producer.spectrumData.begin(), producer.spectrumData.begin() + PathProducer::numBins));
}

TEST (PathProducer, FullScaleSineOnABinReadsNearZeroDbAndTiltPivotsAtFiveKilohertz)
{
    struct Case
    {
        int bin;
        double rate;
        float expectedDb; // full scale (0 dB) times the tilt factor leaves 0; a -20 dB sine shows the factor
        float amplitude;
    };

    const auto factor = [] (double f) { return (float) std::pow (10.0, -0.7 * std::log2 (f / 5000.0) / 20.0); };

    const Case cases[] = {
        { 93, 44100.0, 0.0f, 1.0f },                                        // ~1 kHz, full scale
        { 465, 44100.0, -20.0f * factor (465.0 * 44100.0 / 4096.0), 0.1f }, // ~5 kHz: factor ~1
        { 929, 44100.0, -20.0f * factor (929.0 * 44100.0 / 4096.0), 0.1f }, // ~10 kHz: less negative
        { 116, 44100.0, -20.0f * factor (116.0 * 44100.0 / 4096.0), 0.1f }, // ~1.25 kHz: more negative
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bin);
        Fifo fifo (0);
        fifo.prepare (512);
        PathProducer producer (fifo);
        pushSine (fifo, c.bin * c.rate / PathProducer::fftSize, c.rate, c.amplitude, windowFill);
        producer.process (c.rate);
        EXPECT_NEAR (producer.spectrumData[(size_t) c.bin], c.expectedDb, 0.1f);
    }

    EXPECT_NEAR (factor (465.0 * 44100.0 / 4096.0), 1.0f, 0.002f);
}

/** The backlog that waits when the editor opens (the FIFO full: 2047 blocks) costs one transform, and
    the spectrum is the one the newest window gives, as if every block had been transformed in turn. */
TEST (PathProducer, AFullBacklogCostsOneTransformOfTheNewestWindow)
{
    constexpr int newestBlocks = PathProducer::blocksPerWindow;
    constexpr int waitingBlocks = Fifo::ringSize - 1;
    constexpr int olderSamples = (waitingBlocks - newestBlocks) * Fifo::blockLength;

    const auto sample = [] (int i) {
        // Older audio at 200 Hz, the newest window at 1 kHz.
        const auto hz = i < olderSamples ? 200.0 : 1000.0;
        return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / 44100.0);
    };

    Fifo backlog (0);
    backlog.prepare (512);
    PathProducer producer (backlog);

    for (int i = 0; i < waitingBlocks * Fifo::blockLength + 1; ++i)
        backlog.pushNextSampleIntoFifo (sample (i));

    ASSERT_EQ (backlog.getNumCompleteBlocksAvailable(), waitingBlocks);
    producer.process (44100.0);
    EXPECT_EQ (producer.windowsTransformed, 1);
    EXPECT_EQ (backlog.getNumCompleteBlocksAvailable(), 0);

    Fifo newestOnly (0);
    newestOnly.prepare (512);
    PathProducer reference (newestOnly);

    for (int i = olderSamples; i < waitingBlocks * Fifo::blockLength + 1; ++i)
        newestOnly.pushNextSampleIntoFifo (sample (i));

    reference.process (44100.0);

    for (int k = 0; k < PathProducer::numBins; ++k)
        ASSERT_EQ (producer.spectrumData[(size_t) k], reference.spectrumData[(size_t) k]) << "bin " << k;

    // One more block slides the window on: one more transform.
    for (int i = 0; i < Fifo::blockLength; ++i)
        backlog.pushNextSampleIntoFifo (sample (i));

    producer.process (44100.0);
    EXPECT_EQ (producer.windowsTransformed, 2);
}

//==============================================================================
TEST (BandLevelSource, BinForBandFrequency)
{
    struct Case
    {
        float frequency, rate;
        int bin;
    };

    const Case cases[] = {
        { 31.25f, 44100.0f, 2 },
        { 1000.0f, 44100.0f, 92 },
        { 16000.0f, 44100.0f, 1486 },
        { 22050.0f, 44100.0f, 2047 },
        { 30000.0f, 44100.0f, 2047 },
        { 16000.0f, 0.0f, -1 },
        { 16000.0f, -48000.0f, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz at " + juce::String (c.rate));
        EXPECT_EQ (EQ_SpectrumGUI::binForFrequency (c.frequency, c.rate), c.bin);
    }
}

TEST (BandLevelSource, DecibelsToBarLevelAndFrame)
{
    struct Case
    {
        float db, level;
        int frame;
    };

    const Case cases[] = { { -90.0f, 0.0f, 0 }, { -80.0f, 0.0f, 0 }, { -43.0f, 0.5f, 14 }, { -6.0f, 1.0f, 27 }, { 3.0f, 1.0f, 27 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        const auto level = EQ_SpectrumGUI::levelForDb (c.db);
        EXPECT_FLOAT_EQ (level, c.level);

        EQBarMeter meter ([level] { return level; }, juce::Image());
        meter.timerCallback (EQBarMeter::timerId);
        EXPECT_EQ (meter.currentFrame(), c.frame);
    }
}

TEST (EQBarMeter, RisesAtOnceFallsWithinSevenTicksAndStopsRepaintingAtZero)
{
    float level = 1.0f;
    juce::Component parent;
    parent.setVisible (true);
    EQBarMeter meter ([&level] { return level; }, juce::Image());
    parent.addAndMakeVisible (meter);

    meter.timerCallback (0);
    EXPECT_DOUBLE_EQ (meter.barLevel.getCurrentValue(), 1.0);

    level = 0.0f;
    int ticks = 0;

    while (meter.barLevel.getCurrentValue() > 0.0 && ticks < 20)
    {
        meter.timerCallback (0);
        ++ticks;
    }

    EXPECT_EQ (ticks, 1 + 7); // the tick that sees the drop, then seven more

    const auto repaintsAtZero = meter.repaintRequests;
    meter.timerCallback (0); // paints once more at zero (the tick it reached 0 was not yet known as zero)
    meter.timerCallback (0);
    meter.timerCallback (0);
    EXPECT_LE (meter.repaintRequests - repaintsAtZero, 1);
}

//==============================================================================
/** The bars of a known output: a 1 kHz sine at -20 dBFS lights only the 1 kHz band (ISO scale). */
TEST (EQ_SpectrumGUI, KnownOutputLightsTheMatchingBand)
{
    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 512); // as a host's wrapper does before preparing
    processor.prepareToPlay (44100.0, 512);
    EQ_SpectrumGUI panel (processor);

    pushSine (processor.postFifo, 1000.0, 44100.0, 0.1f, windowFill);
    panel.analyser.update();

    // -20 dB at 1 kHz, tilted by 10^(-0.7 log2(1000/5000) / 20), mapped over -80 ... -6 dB.
    const auto tilted = -20.0f * (float) std::pow (10.0, -0.7 * std::log2 (0.2) / 20.0);
    EXPECT_NEAR (panel.bandLevelSource (6), (tilted + 80.0f) / 74.0f, 0.03f);

    for (const int band : { 1, 2, 3, 4, 9, 10 })
    {
        SCOPED_TRACE (band);
        EXPECT_FLOAT_EQ (panel.bandLevelSource (band), 0.0f);
    }

    // In the MASTER scale 1 kHz is band 5 and band 6 stands at 3 kHz: the bars follow at once.
    skyloop::test::setPlainValue (processor, Globals::pScaleBox, (float) Globals::tuneDisplayName.indexOf ("MASTER"));
    EXPECT_NEAR (panel.bandLevelSource (5), (tilted + 80.0f) / 74.0f, 0.03f);
    EXPECT_FLOAT_EQ (panel.bandLevelSource (6), 0.0f);

    processor.hostSampleRate = 0.0; // an unknown rate shows nothing rather than dividing by it
    EXPECT_FLOAT_EQ (panel.bandLevelSource (6), 0.0f);
}

/** Out of sight (another view, the drive page) the analyser transforms nothing and keeps only the
    blocks that can still reach its window; back in sight its first tick transforms the newest audio. */
TEST (EQ_SpectrumGUI, AnalyserRestsWhileTheBarsAreOutOfSight)
{
    ShownSpectrumPanel shown;
    auto& analyser = shown.panel.analyser;
    auto& fifo = shown.processor.postFifo;
    const auto transformed = analyser.getProducer().windowsTransformed;

    for (auto* hidden : { static_cast<juce::Component*> (&shown.panel), &shown.page })
    {
        hidden->setVisible (false);
        pushSine (fifo, 1000.0, 44100.0, 0.1f, 40 * 512);
        analyser.tick();
        EXPECT_EQ (analyser.getProducer().windowsTransformed, transformed);
        EXPECT_LE (fifo.getNumCompleteBlocksAvailable(), PathProducer::blocksPerWindow);
        hidden->setVisible (true);
    }

    analyser.tick();
    EXPECT_EQ (analyser.getProducer().windowsTransformed, transformed + 1);
    EXPECT_GT (shown.panel.bandLevelSource (6), 0.3f);
}

/** Out of sight the analyser's ticks come once a second (each wakes the message thread); as soon as
    the bars show again (the panel or a parent made visible) they come every 16 ms, without a tick
    having to notice first. */
TEST (EQ_SpectrumGUI, AnalyserTicksSeldomOutOfSightAndOftenOnceShown)
{
    ShownSpectrumPanel shown;
    auto& analyser = shown.panel.analyser;
    EXPECT_EQ (analyser.getTickIntervalMs(), SpectAnalyserComponent::intervalMs);

    for (auto* hidden : { static_cast<juce::Component*> (&shown.panel), &shown.page })
    {
        hidden->setVisible (false);
        analyser.tick();
        EXPECT_EQ (analyser.getTickIntervalMs(), SpectAnalyserComponent::outOfSightIntervalMs);

        hidden->setVisible (true);
        EXPECT_EQ (analyser.getTickIntervalMs(), SpectAnalyserComponent::intervalMs);
    }
}
