#include "ProcessorTestSupport.h"
#include "CaseName.h"

#include "dsp/DryPathAligner.h"

#include <cmath>
#include <iostream>
#include <thread>

using namespace skyloop::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numBlocks = 6;
constexpr int latency = 3;

/** A known stereo signal: a different tone and level on each side, so left, right, mid and side all
    differ. */
juce::AudioBuffer<double> testSignal (int numSamples)
{
    juce::AudioBuffer<double> signal (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / sampleRate;
        signal.setSample (0, i, 0.30 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t));
        signal.setSample (1, i, 0.20 * std::sin (2.0 * juce::MathConstants<double>::pi * 1250.0 * t + 0.3) + 0.05);
    }

    return signal;
}

/** Runs the signal through the processor block by block (double entry) and returns the output. */
juce::AudioBuffer<double> run (DeterministicProcessor& processor, const juce::AudioBuffer<double>& input,
                               int samplesPerBlock = blockSize)
{
    juce::AudioBuffer<double> output (input);

    for (int start = 0; start < output.getNumSamples(); start += samplesPerBlock)
    {
        const auto length = juce::jmin (samplesPerBlock, output.getNumSamples() - start);
        juce::AudioBuffer<double> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        processor.process (block);
    }

    return output;
}

/** The signal delayed by the given number of samples (silence before it). */
std::vector<double> delayed (const juce::AudioBuffer<double>& signal, int channel, int delay)
{
    std::vector<double> out ((size_t) signal.getNumSamples(), 0.0);

    for (int i = delay; i < signal.getNumSamples(); ++i)
        out[(size_t) i] = signal.getSample (channel, i - delay);

    return out;
}

std::vector<double> channelOf (const juce::AudioBuffer<double>& signal, int channel)
{
    const auto* data = signal.getReadPointer (channel);
    return { data, data + signal.getNumSamples() };
}

void expectSamplesEqual (const std::vector<double>& actual, const std::vector<double>& expected, double tolerance = 1e-12)
{
    ASSERT_EQ (actual.size(), expected.size());
    auto worst = 0.0;
    size_t worstIndex = 0;

    for (size_t i = 0; i < actual.size(); ++i)
    {
        const auto error = std::abs (actual[i] - expected[i]);

        if (error > worst)
        {
            worst = error;
            worstIndex = i;
        }
    }

    EXPECT_LE (worst, tolerance) << "at sample " << worstIndex << ": " << actual[worstIndex] << " vs " << expected[worstIndex];
}

/** Expects left and right to be what the matrix decodes from mid and side: mid + side, mid - side. */
void expectDecodedFrom (const std::vector<double>& left, const std::vector<double>& right, const std::vector<double>& mid,
                        const std::vector<double>& side)
{
    ASSERT_EQ (mid.size(), side.size());
    std::vector<double> expectedLeft (mid), expectedRight (mid);

    for (size_t i = 0; i < mid.size(); ++i)
    {
        expectedLeft[i] += side[i];
        expectedRight[i] -= side[i];
    }

    expectSamplesEqual (left, expectedLeft);
    expectSamplesEqual (right, expectedRight);
}

/** Mid and side of a stereo signal as the matrix forms them (the mid rounded to float). */
juce::AudioBuffer<double> midOf (const juce::AudioBuffer<double>& signal)
{
    juce::AudioBuffer<double> mid (2, signal.getNumSamples());

    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const auto m = (double) (float) ((signal.getSample (0, i) + signal.getSample (1, i)) * 0.5);
        mid.setSample (0, i, m);
        mid.setSample (1, i, m);
    }

    return mid;
}

juce::AudioBuffer<double> sideOf (const juce::AudioBuffer<double>& signal)
{
    juce::AudioBuffer<double> side (2, signal.getNumSamples());

    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const auto s = (signal.getSample (0, i) - signal.getSample (1, i)) * 0.5;
        side.setSample (0, i, s);
        side.setSample (1, i, s);
    }

    return side;
}

class AudioRoad : public testing::Test
{
protected:
    /** A processor with a non-neutral chain, so processed and unprocessed parts differ clearly. */
    void configure (DeterministicProcessor& processor)
    {
        processor.setValue (Globals::pDriveSldr, 60.0f);
        processor.setValue (Globals::pEqGainArray[5], 9.0f);
        processor.setValue (Globals::pMainOutSldr, -3.0f);
        processor.prepare (sampleRate, blockSize);
    }

    ScopedDocumentsFolder documents;
};
} // namespace

TEST_F (AudioRoad, ReportsTheEngineLatencyAfterPreparing)
{
    DeterministicProcessor processor;
    EXPECT_EQ (processor->getLatencySamples(), 0);

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        processor.prepare (rate, 512);
        EXPECT_EQ (processor->getLatencySamples(), latency) << rate;
        EXPECT_EQ (processor->mainProcessor.latencySamples.load(), latency);
    }
}

namespace
{
struct MatrixCase
{
    const char* name;
    int matrix;
    bool solo;
};

class MatrixRouting : public AudioRoad, public testing::WithParamInterface<MatrixCase>
{
};
} // namespace

/** The signal as the chain's 2x filters delay it (the latency and their phase), block by block. */
static juce::AudioBuffer<double> phaseAligned (const juce::AudioBuffer<double>& signal)
{
    DryPathAligner aligner;
    aligner.prepare (2, blockSize);
    juce::AudioBuffer<double> out (signal);

    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<double> piece (out.getArrayOfWritePointers(), 2, start,
                                         juce::jmin (blockSize, out.getNumSamples() - start));
        aligner.process (piece);
    }

    return out;
}

/** Each mode is checked against a second processor that runs in Stereo mode on exactly what the
    chain should receive; the part the chain does not process must come out as the input delayed as
    the chain's filters delay (the latency, and their phase). */
TEST_P (MatrixRouting, ChainReceivesItsPartAndTheRestStaysAligned)
{
    const auto& c = GetParam();
    const auto input = testSignal (blockSize * numBlocks);

    DeterministicProcessor routed, reference;
    configure (routed);
    configure (reference);
    routed.setValue (Globals::pMatrixMSDIBox, (float) c.matrix);
    routed.setValue (Globals::pMatrixMSDISoloBtn, c.solo ? 1.0f : 0.0f);

    const auto output = run (routed, input);
    const auto left = channelOf (output, 0);
    const auto right = channelOf (output, 1);

    switch (c.matrix)
    {
        case 0: // Stereo: solo does nothing
        {
            const auto expected = run (reference, input);
            expectSamplesEqual (left, channelOf (expected, 0));
            expectSamplesEqual (right, channelOf (expected, 1));
            break;
        }
        case 1: // L
        case 2: // R
        {
            const auto processedChannel = c.matrix == 1 ? 0 : 1;
            const auto expected = run (reference, input);
            const auto& processed = processedChannel == 0 ? left : right;
            const auto& dry = processedChannel == 0 ? right : left;

            expectSamplesEqual (processed, channelOf (expected, processedChannel));

            if (c.solo)
                expectSamplesEqual (dry, std::vector<double> (dry.size(), 0.0), 0.0);
            else
                expectSamplesEqual (dry, channelOf (phaseAligned (input), 1 - processedChannel), 0.0);
            break;
        }
        case 3: // Mid
        {
            const auto processedMid = channelOf (run (reference, midOf (input)), 0);
            const auto drySide = channelOf (sideOf (phaseAligned (input)), 0);
            expectDecodedFrom (left, right, processedMid, c.solo ? std::vector<double> (drySide.size(), 0.0) : drySide);
            break;
        }
        case 4: // Side
        {
            const auto processedSide = channelOf (run (reference, sideOf (input)), 0);
            const auto dryMid = channelOf (midOf (phaseAligned (input)), 0);
            expectDecodedFrom (left, right, c.solo ? std::vector<double> (dryMid.size(), 0.0) : dryMid, processedSide);
            break;
        }
        default: FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P (EveryModeWithAndWithoutSolo, MatrixRouting,
                          testing::Values (MatrixCase { "Stereo", 0, false }, MatrixCase { "StereoSolo", 0, true },
                                           MatrixCase { "L", 1, false }, MatrixCase { "LSolo", 1, true },
                                           MatrixCase { "R", 2, false }, MatrixCase { "RSolo", 2, true },
                                           MatrixCase { "Mid", 3, false }, MatrixCase { "MidSolo", 3, true },
                                           MatrixCase { "Side", 4, false }, MatrixCase { "SideSolo", 4, true }),
                          CaseName());

TEST_F (AudioRoad, MonoBusIgnoresTheMatrix)
{
    DeterministicProcessor routed, reference;

    for (auto* p : { &routed, &reference })
    {
        auto layout = (*p)->getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        ASSERT_TRUE ((*p)->setBusesLayout (layout));
        configure (*p);
    }

    routed.setValue (Globals::pMatrixMSDIBox, 4.0f);
    routed.setValue (Globals::pMatrixMSDISoloBtn, 1.0f);

    juce::AudioBuffer<double> input (1, blockSize * 3);
    input.copyFrom (0, 0, testSignal (input.getNumSamples()), 0, 0, input.getNumSamples());

    expectSamplesEqual (channelOf (run (routed, input), 0), channelOf (run (reference, input), 0));
}

namespace
{
/** The lag (in samples, within +-maxLag) at which b best matches a: sum of a[i] * b[i + lag] is largest. */
int bestLag (const std::vector<double>& a, const std::vector<double>& b, int maxLag, int skip)
{
    int best = 0;
    auto bestScore = -1.0e300;

    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        auto score = 0.0;

        for (int i = juce::jmax (skip, maxLag); i + maxLag < (int) a.size(); ++i)
            score += a[(size_t) i] * b[(size_t) (i + lag)];

        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }

    return best;
}

/** Tones across the range where the oversampler's filters are close to linear phase. */
juce::AudioBuffer<double> toneMix (int numSamples)
{
    juce::AudioBuffer<double> signal (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = 2.0 * juce::MathConstants<double>::pi * (double) i / sampleRate;
        const auto v = 0.1 * (std::sin (500.0 * t) + std::sin (1100.0 * t + 0.4) + std::sin (2300.0 * t + 1.1));
        signal.setSample (0, i, v);
        signal.setSample (1, i, v);
    }

    return signal;
}
} // namespace

TEST_F (AudioRoad, UnprocessedPartLinesUpWithTheProcessedPart)
{
    // The same tones on both sides in L mode: the processed left and the dry right must line up.
    DeterministicProcessor processor;
    processor.setValue (Globals::pMatrixMSDIBox, 1.0f);
    processor.prepare (sampleRate, blockSize);

    const auto input = toneMix (blockSize * numBlocks);
    const auto output = run (processor, input);

    EXPECT_EQ (bestLag (delayed (input, 1, latency), channelOf (output, 1), 8, 0), 0);
    EXPECT_EQ (bestLag (channelOf (output, 1), channelOf (output, 0), 8, blockSize), 0);
}

TEST_F (AudioRoad, BypassDelaysByTheReportedLatencyAndLinesUpWithProcessing)
{
    juce::AudioBuffer<double> impulse (2, blockSize);
    impulse.clear();
    impulse.setSample (0, 20, 0.25);
    impulse.setSample (1, 20, -0.25);

    DeterministicProcessor bypassed;
    bypassed.setValue (Globals::pBypassBtn, 1.0f);
    bypassed.prepare (sampleRate, blockSize);

    const auto through = run (bypassed, impulse);
    expectSamplesEqual (channelOf (through, 0), delayed (impulse, 0, latency), 0.0);
    expectSamplesEqual (channelOf (through, 1), delayed (impulse, 1, latency), 0.0);

    // The processed output is in step with the bypassed one (the chain's remaining delay is a fraction
    // of a sample).
    DeterministicProcessor processed;
    processed.prepare (sampleRate, blockSize);

    const auto tones = toneMix (blockSize * numBlocks);
    const auto reference = run (processed, tones);
    const auto bypassReference = delayed (tones, 0, latency);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (bestLag (bypassReference, channelOf (reference, channel), 8, blockSize), 0) << "channel " << channel;
}

namespace
{
/** Plays a steady sine through the processor block by block, calling switchAt (blockIndex) before each
    block; returns the output from the given block on. */
template <typename Switch>
juce::AudioBuffer<double> playSine (DeterministicProcessor& processor, double amplitude, int blocks, int from,
                                    Switch&& switchAt)
{
    juce::AudioBuffer<double> output (2, (blocks - from) * blockSize);
    juce::AudioBuffer<double> block (2, blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto t = (double) (b * blockSize + i) / sampleRate;
            block.setSample (0, i, amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
            block.setSample (1, i, amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t + 1.0));
        }

        switchAt (b);
        processor.process (block);

        if (b >= from)
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, (b - from) * blockSize, block, c, 0, blockSize);
    }

    return output;
}

double largestStep (const juce::AudioBuffer<double>& signal, int channel)
{
    auto largest = 0.0;
    for (int i = 1; i < signal.getNumSamples(); ++i)
        largest = juce::jmax (largest, std::abs (signal.getSample (channel, i) - signal.getSample (channel, i - 1)));
    return largest;
}
} // namespace

TEST_F (AudioRoad, SwitchingBypassDuringPlaybackNeverClicks)
{
    // Engaging once played the bypass delay's stale samples; releasing resumed the chain from where
    // it stood before. Through both switches, no step may exceed the sine's own largest step.
    constexpr double amplitude = 0.5;
    const auto sineStep = 2.0 * amplitude * std::sin (juce::MathConstants<double>::pi * 1000.0 / sampleRate);

    for (const auto drive : { 0.0f, 60.0f })
    {
        SCOPED_TRACE (drive);
        DeterministicProcessor processor;
        processor.setValue (Globals::pDriveSldr, drive);
        processor.prepare (sampleRate, blockSize);

        const auto output = playSine (processor, amplitude, 60, 20, [&] (int b) {
            if (b == 30)
                processor.setValue (Globals::pBypassBtn, 1.0f);
            if (b == 45)
                processor.setValue (Globals::pBypassBtn, 0.0f);
        });

        // The processed sine's own steps (the drive adds harmonics) before the first switch.
        juce::AudioBuffer<double> steady (2, 10 * blockSize);
        for (int c = 0; c < 2; ++c)
            steady.copyFrom (c, 0, output, c, 0, 10 * blockSize);

        for (int c = 0; c < 2; ++c)
            EXPECT_LE (largestStep (output, c), juce::jmax (sineStep, largestStep (steady, c)) * 1.01) << "channel " << c;
    }
}

TEST_F (AudioRoad, SwitchingTheMatrixDuringPlaybackKeepsTheUnprocessedPartCurrent)
{
    // The alignment delay follows the input in Stereo too, so the dry side switched to in the middle
    // of playback carries no stale samples.
    constexpr double amplitude = 0.5;
    const auto sineStep = 2.0 * amplitude * std::sin (juce::MathConstants<double>::pi * 1000.0 / sampleRate);

    DeterministicProcessor processor;
    processor.prepare (sampleRate, blockSize);

    const auto output = playSine (processor, amplitude, 30, 10, [&] (int b) {
        if (b == 20)
            processor.setValue (Globals::pMatrixMSDIBox, 1.0f); // L: the right channel becomes the dry part
    });

    // The switch itself crossfades (PlaybackContinuityTests); three stale samples would jump by up to
    // the amplitude.
    EXPECT_LE (largestStep (output, 1), sineStep * 1.5);
}

TEST_F (AudioRoad, FloatEntryWidensExactlyAndRoundsOnce)
{
    const auto input = testSignal (blockSize * 4);
    DeterministicProcessor inFloat;
    configure (inFloat);

    juce::AudioBuffer<float> floatSignal (2, input.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            floatSignal.setSample (channel, i, (float) input.getSample (channel, i));

    // The double reference must see the same (float) input.
    juce::AudioBuffer<double> widened (2, input.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            widened.setSample (channel, i, (double) floatSignal.getSample (channel, i));

    DeterministicProcessor widenedReference;
    configure (widenedReference);
    const auto reference = run (widenedReference, widened);

    for (int start = 0; start < floatSignal.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (floatSignal.getArrayOfWritePointers(), 2, start, blockSize);
        inFloat.process (block);
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (floatSignal.getSample (channel, i), (float) reference.getSample (channel, i)) << channel << ", " << i;
}

TEST_F (AudioRoad, OversizedAndEmptyBlocksPassSafely)
{
    // A host that sends more samples than it prepared for gets the same result as prepared-size blocks.
    const auto input = testSignal (blockSize * 4);
    DeterministicProcessor oversized, regular;
    configure (oversized);
    configure (regular);

    juce::AudioBuffer<double> whole (input);
    oversized.process (whole);
    const auto expected = run (regular, input);

    expectSamplesEqual (channelOf (whole, 0), channelOf (expected, 0), 1e-9);
    expectSamplesEqual (channelOf (whole, 1), channelOf (expected, 1), 1e-9);

    // Zero-length blocks change nothing but the transport flag.
    FakePlayHead playing (true);
    oversized->setPlayHead (&playing);
    juce::AudioBuffer<double> empty (2, 0);
    juce::AudioBuffer<float> emptyFloat (2, 0);
    juce::MidiBuffer midi;
    oversized->processBlock (empty, midi);
    EXPECT_TRUE (oversized->hostIsPlaying.load());
    oversized->processBlock (emptyFloat, midi);
    oversized->processBlockBypassed (empty, midi);
    oversized->processBlockBypassed (emptyFloat, midi);
    oversized->setPlayHead (nullptr);

    // Before preparing, nothing is processed at all.
    DeterministicProcessor unprepared;
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 0, 1.0f);
    unprepared.process (block);
    EXPECT_EQ (block.getSample (0, 0), 1.0f);
}

TEST_F (AudioRoad, TransportStateFollowsThePlayHeadAndOutlastsBlocksWithoutAPosition)
{
    DeterministicProcessor processor;
    processor.prepare (sampleRate, blockSize);
    juce::AudioBuffer<double> block (2, blockSize);
    block.clear();

    FakePlayHead playHead (true);
    processor->setPlayHead (&playHead);

    struct Step
    {
        bool hasPosition, playing, expected;
    };

    // JUCE's LV2 client reports a position only in blocks where the host sent one (on transport
    // changes), so the blocks in between keep the last reported state.
    const Step steps[] { { true, true, true }, { false, false, true }, { true, false, false }, { false, true, false }, { true, true, true } };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& step = steps[i];
        SCOPED_TRACE ("block " + juce::String ((int) i));
        playHead.hasPosition = step.hasPosition;
        playHead.playing = step.playing;
        processor.process (block);
        EXPECT_EQ (processor->hostIsPlaying.load(), step.expected);
    }

    // Without a play head nothing says the transport plays.
    processor->setPlayHead (nullptr);
    processor.process (block);
    EXPECT_FALSE (processor->hostIsPlaying.load());
}

TEST_F (AudioRoad, StandaloneCountsAsPlayingWhateverItsPlayHeadSays)
{
    struct NextPluginIsStandalone
    {
        NextPluginIsStandalone() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone); }
        ~NextPluginIsStandalone() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
    };

    std::unique_ptr<PluginProcessor> standalone;
    {
        const NextPluginIsStandalone guard;
        standalone = std::make_unique<PluginProcessor>();
    }

    standalone->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    juce::MidiBuffer midi;

    // JUCE's stand-alone player reports a position that is never playing.
    FakePlayHead stopped (false);
    standalone->setPlayHead (&stopped);
    standalone->processBlock (block, midi);
    EXPECT_TRUE (standalone->hostIsPlaying.load());
    standalone->setPlayHead (nullptr);
}

//==============================================================================
namespace
{
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool withInputBus;
    bool accepted;
};

class BusLayouts : public TestWithDocumentsFolder<LayoutCase>
{
};
} // namespace

TEST_P (BusLayouts, OnlyEqualMonoOrStereoPairs)
{
    const auto& c = GetParam();
    PluginProcessor processor;

    juce::AudioProcessor::BusesLayout layout;
    if (c.withInputBus)
        layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);

    EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
}

INSTANTIATE_TEST_SUITE_P (
    AcceptedAndRefused, BusLayouts,
    testing::Values (LayoutCase { "MonoMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true, true },
                     LayoutCase { "StereoStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true, true },
                     LayoutCase { "MonoStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true, false },
                     LayoutCase { "StereoMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), true, false },
                     LayoutCase { "NoInputBus", {}, juce::AudioChannelSet::stereo(), false, false },
                     LayoutCase { "DisabledOutput", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), true, false },
                     LayoutCase { "DisabledBoth", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled(), true, false },
                     LayoutCase { "Surround", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), true, false },
                     LayoutCase { "ThreeChannels", juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), true, false }),
    CaseName());

TEST_F (AudioRoad, UnusableRateAndBlockSizeStillGiveAWorkingEngine)
{
    DeterministicProcessor processor;
    processor->prepareToPlay (0.0, 0);
    EXPECT_EQ (processor->hostSampleRate.load(), 44100.0);
    EXPECT_EQ (processor->hostBlockSize.load(), 1);

    juce::AudioBuffer<double> block (2, 64); // longer than the block it was prepared for
    block.clear();
    block.setSample (0, 0, 0.5);
    processor.process (block);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));
}

TEST_F (AudioRoad, ResponseMeasurementRunsOnTheResponseEngineAndNeverDuringPreparation)
{
    DeterministicProcessor processor;
    processor.setValue (Globals::pEqGainArray[5], 12.0f);
    processor.prepare (sampleRate, blockSize);

    // The band reaches the Response engine's filter on its update interval; measure a few times.
    for (int i = 0; i < 5; ++i)
    {
        processor.advance ((int) sampleRate / 10);
        processor->calculateImpulseResponse();
    }

    const auto magnitudes = processor->irProcessor.readMagnitudes();
    ASSERT_EQ (magnitudes.size(), 1024u);
    const auto binOf = [] (double hz) { return (size_t) std::lround (hz * 2048.0 / sampleRate); };
    EXPECT_GT (magnitudes[binOf (1000.0)], 2.0 * magnitudes[binOf (125.0)]); // the 1 kHz boost shows

    // Preparing on another thread while the message thread keeps measuring: a measurement either
    // runs whole or is skipped, it never meets an engine in the middle of its preparation.
    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < 20; ++i)
            processor->prepareToPlay (i % 2 == 0 ? 44100.0 : 96000.0, i % 2 == 0 ? 64 : 512);
        done = true;
    });

    while (! done.load())
        processor->calculateImpulseResponse();

    host.join();

    for (const auto& bin : processor->irProcessor.fftOutput)
        ASSERT_TRUE (std::isfinite (bin.real()) && std::isfinite (bin.imag()));
}

TEST_F (AudioRoad, AutomationFromAnotherThreadWhileBlocksRun)
{
    DeterministicProcessor processor;
    configure (processor);
    processor->startTimer (PluginProcessor::modifiedTimerId, PluginProcessor::modifiedTimerIntervalMs);

    std::atomic<bool> done { false };
    std::thread automation ([&] {
        juce::Random random (11);
        const juce::String ids[] { Globals::pMatrixMSDIBox, Globals::pMatrixMSDISoloBtn, Globals::pBypassBtn,
                                   Globals::pDriveSldr, Globals::pEqGainArray[8], Globals::pScaleBox, Globals::pVoiSldr };

        for (int i = 0; i < 400; ++i)
        {
            auto* parameter = processor->apvts.getParameter (ids[random.nextInt (juce::numElementsInArray (ids))]);
            parameter->setValueNotifyingHost (random.nextFloat());
        }

        done = true;
    });

    const auto input = testSignal (blockSize);
    auto blocks = 0;

    while (! done.load() || blocks < 10)
    {
        juce::AudioBuffer<double> block (input);
        processor.process (block);
        ++blocks;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (channel, i)));
    }

    automation.join();
    EXPECT_TRUE (processor->parametersTouched.load());
    processor->stopTimer (PluginProcessor::modifiedTimerId);
}

namespace
{
struct LeakCase
{
    const char* name;
    int matrix;
    bool solo;
    /** Which combination of the outputs a hard-left input must leave silent in this mode. */
    enum Measure
    {
        right,
        leftMinusRight,
        leftPlusRight,
        /** Mid and Side, where the processed and the dry part meet: what is left of their difference
            once the processed part is scaled back to the dry one (the chain's own gain is a setting,
            not a leak), so only a difference in phase or shape remains. */
        processedAgainstDry
    } measure;
};

constexpr double leakInputAmplitude = 0.5;

/** Level in dB, relative to a sine of leakInputAmplitude, of what is left of processed - g dry with
    the g that leaves least (the least-squares scale, which takes out a gain but no phase). */
double residualAfterGainDb (const std::vector<double>& processed, const std::vector<double>& dry)
{
    auto cross = 0.0, dryEnergy = 0.0;
    for (size_t i = 0; i < processed.size(); ++i)
    {
        cross += processed[i] * dry[i];
        dryEnergy += dry[i] * dry[i];
    }

    const auto g = dryEnergy > 0.0 ? cross / dryEnergy : 0.0;
    auto sum = 0.0;
    for (size_t i = 0; i < processed.size(); ++i)
        sum += (processed[i] - g * dry[i]) * (processed[i] - g * dry[i]);

    const auto rms = std::sqrt (sum / (double) processed.size());
    return 20.0 * std::log10 (juce::jmax (1.0e-12, rms / (leakInputAmplitude / std::sqrt (2.0))));
}

/** Level in dB, relative to the input sine, of what a hard-left sine leaves where the mode wants
    nothing (see LeakCase::Measure). */
double leakDb (double rate, const LeakCase& c, double frequency)
{
    DeterministicProcessor processor;
    processor.setValue (Globals::pMatrixMSDIBox, (float) c.matrix);
    processor.setValue (Globals::pMatrixMSDISoloBtn, c.solo ? 1.0f : 0.0f);
    processor.prepare (rate, 512);

    constexpr int settle = 8192, measured = 8192;
    juce::AudioBuffer<double> block (2, 512);
    std::vector<double> sum, difference;

    for (int start = 0; start < settle + measured; start += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            block.setSample (0, i, leakInputAmplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (start + i) / rate));
            block.setSample (1, i, 0.0);
        }

        processor.process (block);

        if (start >= settle)
            for (int i = 0; i < 512; ++i)
            {
                sum.push_back ((block.getSample (0, i) + block.getSample (1, i)) * 0.5);
                difference.push_back ((block.getSample (0, i) - block.getSample (1, i)) * 0.5);
            }
    }

    // Left and right are sum + difference and sum - difference.
    if (c.measure == LeakCase::processedAgainstDry)
        return c.matrix == 3 ? residualAfterGainDb (sum, difference) : residualAfterGainDb (difference, sum);

    auto energy = 0.0;
    for (size_t i = 0; i < sum.size(); ++i)
    {
        const auto l = sum[i] + difference[i], r = sum[i] - difference[i];
        const auto v = c.measure == LeakCase::right ? r : c.measure == LeakCase::leftMinusRight ? l - r
                                                                                                : l + r;
        energy += v * v;
    }

    const auto rms = std::sqrt (energy / measured);
    return 20.0 * std::log10 (juce::jmax (1.0e-12, rms / (leakInputAmplitude / std::sqrt (2.0))));
}
} // namespace

TEST_F (AudioRoad, MatrixPartsDoNotLeakIntoEachOtherAtNeutralSettings)
{
    // The chain's 2x filters delay high frequencies by more than the whole-sample latency; the
    // unprocessed part has to follow the same phase, or Mid and Side leak a hard-left input into
    // the right channel (a comb filter in the sum). There the processed part is measured against the
    // dry one after taking out the chain's gain (+0.12 dB at the defaults, which alone would leave
    // -43 dB), so only the chain's own slight distortion is left (-64 dB at the defaults) and the limit
    // sits where a phase error of a hundredth of a radian already fails.
    constexpr double limitDb = -58.0;

    const LeakCase cases[] {
        { "L", 1, false, LeakCase::right },
        { "L solo", 1, true, LeakCase::right },
        { "R", 2, false, LeakCase::right },
        { "R solo", 2, true, LeakCase::right },
        { "Mid", 3, false, LeakCase::processedAgainstDry },
        { "Mid solo", 3, true, LeakCase::leftMinusRight },
        { "Side", 4, false, LeakCase::processedAgainstDry },
        { "Side solo", 4, true, LeakCase::leftPlusRight },
    };

    // The measure itself: half the input's sine against itself 0.02 rad (and 0.01 rad) later, at the
    // chain's gain, lies far above the limit.
    for (const auto phaseError : { 0.02, 0.01 })
    {
        std::vector<double> processed, dry;
        for (int i = 0; i < 8192; ++i)
        {
            const auto phase = 2.0 * juce::MathConstants<double>::pi * 5000.0 * i / 48000.0;
            dry.push_back (0.5 * leakInputAmplitude * std::sin (phase));
            processed.push_back (1.014 * 0.5 * leakInputAmplitude * std::sin (phase - phaseError));
        }
        EXPECT_GT (residualAfterGainDb (processed, dry), limitDb + 10.0) << phaseError;
    }

    juce::String table ("leak dB | 1k | 5k | 10k | 15k | 16k\n");

    for (const auto rate : { 44100.0, 48000.0 })
    {
        for (const auto& c : cases)
        {
            table << c.name << " @" << juce::String (rate / 1000.0, 1) << "k";

            for (const auto frequency : { 1000.0, 5000.0, 10000.0, 15000.0, 16000.0 })
            {
                const auto leak = leakDb (rate, c, frequency);
                table << " | " << juce::String (leak, 1);
                EXPECT_LE (leak, limitDb) << c.name << " at " << rate << " Hz, " << frequency << " Hz";
            }

            table << "\n";
        }
    }

    RecordProperty ("leakTable", table.toStdString());
    std::cout << table << std::flush;
}
