#include "ProcessorTestSupport.h"
#include "CaseName.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace skyloop::test;

// What a listener hears while playback runs on: switches pressed during playback, the first blocks
// after the host prepares, and an input sample no audio can hold.
namespace
{
constexpr double toneHz = 1000.0;
constexpr double amplitude = 0.5;

/** A 1 kHz sine on both channels (the right one a radian ahead, so left, right, mid and side all
    differ), played through the double entry in blocks of the given size; beforeBlock (index) runs
    before each block. Returns the whole output. */
juce::AudioBuffer<double> playTone (DeterministicProcessor& processor, int blockSize, int numSamples,
                                    const std::function<void (int)>& beforeBlock)
{
    juce::AudioBuffer<double> output (2, numSamples);
    const auto rate = processor.sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * toneHz * i / rate;
        output.setSample (0, i, amplitude * std::sin (phase));
        output.setSample (1, i, amplitude * std::sin (phase + 1.0));
    }

    for (int start = 0, index = 0; start < numSamples; start += blockSize, ++index)
    {
        beforeBlock (index);
        juce::AudioBuffer<double> block (output.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, numSamples - start));
        processor.process (block);
    }

    return output;
}

/** The largest step between neighbouring samples of either channel from sample `from` on. */
double largestStep (const juce::AudioBuffer<double>& signal, int from)
{
    auto largest = 0.0;

    for (int c = 0; c < signal.getNumChannels(); ++c)
        for (int i = juce::jmax (1, from); i < signal.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (signal.getSample (c, i) - signal.getSample (c, i - 1)));

    return largest;
}

//==============================================================================
struct SwitchCase
{
    std::string name;
    int blockSize;
    enum Kind
    {
        polarityOnce,
        polarityEveryBlock,
        matrixOnce,
        matrixEveryBlock
    } kind;
};

class SwitchesDuringPlayback : public TestWithDocumentsFolder<SwitchCase>
{
};

/** Each switch, once and in every block, at small, common and large blocks. */
std::vector<SwitchCase> switchCases()
{
    const std::pair<const char*, SwitchCase::Kind> kinds[] { { "PolarityOnce", SwitchCase::polarityOnce },
                                                             { "PolarityEvery", SwitchCase::polarityEveryBlock },
                                                             { "MatrixOnce", SwitchCase::matrixOnce },
                                                             { "MatrixEvery", SwitchCase::matrixEveryBlock } };
    std::vector<SwitchCase> cases;

    for (const auto& [name, kind] : kinds)
        for (const auto blockSize : { 16, 64, 512, 2048 })
            cases.push_back ({ name + std::string ("Block") + std::to_string (blockSize), blockSize, kind });

    return cases;
}

/** Matrix choices and solo in an order that meets every kind of routing change: a processed part
    that moves between channels, between mid and side, and solo on and off. */
constexpr int routings[][2] { { 0, 0 }, { 3, 0 }, { 1, 0 }, { 4, 1 }, { 2, 0 }, { 3, 1 }, { 4, 0 }, { 1, 1 }, { 2, 1 } };
} // namespace

TEST_P (SwitchesDuringPlayback, NoStepLargerThanTheTonesOwn)
{
    // Polarity flipped the sign at once (a step of twice the signal) and the matrix jumped from one
    // routing to another; both now crossfade as Bypass does. The tone's own largest step is what any
    // cut of it may take; the crossfade adds at most the signal over its 2.5 ms.
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    const auto numSamples = juce::jmax (16384, 12 * c.blockSize);
    const auto firstSwitchBlock = numSamples / 2 / c.blockSize;

    DeterministicProcessor processor;
    processor.prepare (rate, c.blockSize);

    const auto output = playTone (processor, c.blockSize, numSamples, [&] (int block) {
        const auto everyBlock = c.kind == SwitchCase::polarityEveryBlock || c.kind == SwitchCase::matrixEveryBlock;

        if (block < firstSwitchBlock || (! everyBlock && block != firstSwitchBlock))
            return;

        const auto n = block - firstSwitchBlock;

        if (c.kind == SwitchCase::polarityOnce || c.kind == SwitchCase::polarityEveryBlock)
        {
            processor.setValue (Globals::pPhaseBtn, n % 2 == 0 ? 1.0f : 0.0f);
        }
        else
        {
            const auto& routing = c.kind == SwitchCase::matrixOnce ? routings[3] : routings[(size_t) (n + 1) % std::size (routings)];
            processor.setValue (Globals::pMatrixMSDIBox, (float) routing[0]);
            processor.setValue (Globals::pMatrixMSDISoloBtn, (float) routing[1]);
        }
    });

    const auto toneStep = 2.0 * amplitude * std::sin (juce::MathConstants<double>::pi * toneHz / rate);
    const auto ratio = largestStep (output, numSamples / 4) / toneStep;
    RecordProperty ("stepRatio", juce::String (ratio, 2).toStdString());
    std::cout << c.name << ": largest step " << juce::String (ratio, 2) << " x the tone's own\n"
              << std::flush;
    EXPECT_LE (ratio, 1.25);
}

INSTANTIATE_TEST_SUITE_P (
    PolarityAndMatrix, SwitchesDuringPlayback,
    testing::ValuesIn (switchCases()), CaseName());

//==============================================================================
namespace
{
struct StartCase
{
    const char* name;
    double rate;
    int blockSize;
    float drive;
};

class FirstBlocksAfterPrepare : public TestWithDocumentsFolder<StartCase>
{
};

/** RMS in dB of each 10 ms window of both channels (ten whole periods of the tone at every rate). */
std::vector<double> windowLevelsDb (const juce::AudioBuffer<double>& signal, double rate)
{
    const auto window = juce::roundToInt (rate / 100.0);
    std::vector<double> levels;

    for (int start = 0; start + window <= signal.getNumSamples(); start += window)
    {
        auto sum = 0.0;

        for (int c = 0; c < 2; ++c)
            for (int i = start; i < start + window; ++i)
                sum += signal.getSample (c, i) * signal.getSample (c, i);

        levels.push_back (10.0 * std::log10 (juce::jmax (1.0e-30, sum / (2.0 * window))));
    }

    return levels;
}
} // namespace

TEST_P (FirstBlocksAfterPrepare, StayWithinHalfADecibelOfTheSteadyLevel)
{
    // The saturators' mix ramps used to start at 0 on every prepare and glide up over 50 ms, and the
    // make-up gain, which follows the bank's level a block late, let the output swell by up to 3 dB.
    const auto& c = GetParam();
    DeterministicProcessor processor;
    processor.setValue (Globals::pDriveSldr, c.drive);
    for (const auto& id : Globals::pDriveSatSliderArray)
        processor.setValue (id, 100.0f);
    processor.prepare (c.rate, c.blockSize);

    const auto output = playTone (processor, c.blockSize, juce::roundToInt (c.rate * 0.5), [] (int) {});
    const auto levels = windowLevelsDb (output, c.rate);

    // Steady: the last 100 ms; the start: the first 300 ms.
    auto steady = 0.0;
    for (size_t w = levels.size() - 10; w < levels.size(); ++w)
        steady += levels[w] / 10.0;

    auto loudest = -1000.0;
    for (size_t w = 0; w < 30; ++w)
        loudest = juce::jmax (loudest, levels[w] - steady);

    RecordProperty ("firstBlocksAboveSteadyDb", juce::String (loudest, 2).toStdString());
    std::cout << c.name << ": loudest 10 ms after prepare " << juce::String (loudest, 2) << " dB above steady\n"
              << std::flush;
    EXPECT_LE (loudest, 0.5);
}

INSTANTIATE_TEST_SUITE_P (RatesBlocksAndDrives, FirstBlocksAfterPrepare, testing::ValuesIn ([] {
                              std::vector<StartCase> cases;
                              static std::vector<std::string> names;
                              names.reserve (64);

                              for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
                                  for (const auto block : { 64, 512, 2048 })
                                      for (const auto drive : { 0.0f, 50.0f, 100.0f })
                                      {
                                          names.push_back ("Rate" + std::to_string ((int) rate) + "Block" + std::to_string (block)
                                                           + "Drive" + std::to_string ((int) drive));
                                          cases.push_back ({ names.back().c_str(), rate, block, drive });
                                      }

                              return cases;
                          }()),
                          CaseName());

//==============================================================================
namespace
{
/** Gains turned up on top of the broken-input test's usual settings. */
struct LoudSettings
{
    float mainOutDb = 0.0f, trimOutDb = 0.0f, band6Db = 0.0f;
};

struct BrokenInputCase
{
    const char* name;
    bool floatEntry;
    double bad;
    int matrix;
    bool solo;
    bool bypassed;
    LoudSettings loud {};
};

class InputBeyondAnyRealSignal : public TestWithDocumentsFolder<BrokenInputCase>
{
};

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

/** Runs one block through the float or the double entry, in place. */
void processThrough (DeterministicProcessor& processor, juce::AudioBuffer<double>& block, bool floatEntry)
{
    if (! floatEntry)
    {
        processor.process (block);
        return;
    }

    juce::AudioBuffer<float> floatBlock (block.getNumChannels(), block.getNumSamples());
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            floatBlock.setSample (ch, i, (float) block.getSample (ch, i));

    processor.process (floatBlock);

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (ch, i, (double) floatBlock.getSample (ch, i));
}
} // namespace

TEST_P (InputBeyondAnyRealSignal, CountsAsNonFiniteAndTheSoundComesBackAtOnce)
{
    // A finite double far above float range (1e300) passed the non-finite guard, which looks only at
    // the chain's output: the mid part, rounded to float, became Inf, and the filters rang far too loud
    // for a fifth of a second. A float of 3e38 came out as a block of Inf with MainOut at +14 dB, and
    // 3.4e38 rang for 248 ms at 1.6e38. A sample beyond any real signal must count as a NaN does: every
    // block is finite, the output is the same as with a NaN in its place, and every block after the
    // broken one is at its usual level.
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, steadyBlocks = 20, laterBlocks = 40;

    DeterministicProcessor processor, withNaN;

    for (auto* p : { &processor, &withNaN })
    {
        p->setValue (Globals::pDriveSldr, 50.0f);
        p->setValue (Globals::pEqGainArray[3], 6.0f);
        p->setValue (Globals::pEqGainArray[8], -6.0f);
        p->setValue (Globals::pEqSatSldr, 60.0f);
        p->setValue (Globals::pMatrixMSDIBox, (float) c.matrix);
        p->setValue (Globals::pMatrixMSDISoloBtn, c.solo ? 1.0f : 0.0f);
        p->setValue (Globals::pBypassBtn, c.bypassed ? 1.0f : 0.0f);
        p->setValue (Globals::pMainOutSldr, c.loud.mainOutDb);
        p->setValue (Globals::pOutGainSldr, c.loud.trimOutDb);
        p->setValue (Globals::pEqGainArray[5], c.loud.band6Db);
        p->prepare (rate, blockSize);
    }

    auto steadyPeak = 0.0;
    auto lastBadBlock = -1;
    auto blocksUnlikeNaN = 0;

    for (int b = 0; b < steadyBlocks + 1 + laterBlocks; ++b)
    {
        juce::AudioBuffer<double> block (2, blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * toneHz * (b * blockSize + i) / rate;
            block.setSample (0, i, amplitude * std::sin (phase));
            block.setSample (1, i, amplitude * std::sin (phase + 1.0));
        }

        juce::AudioBuffer<double> twin (block);

        if (b == steadyBlocks)
        {
            block.setSample (0, 200, c.bad);
            block.setSample (1, 330, -c.bad);
            twin.setSample (0, 200, notANumber);
            twin.setSample (1, 330, notANumber);
        }

        processThrough (processor, block, c.floatEntry);
        processThrough (withNaN, twin, c.floatEntry);

        auto peak = 0.0;
        auto finite = true;
        auto likeNaN = true;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                finite = finite && std::isfinite (block.getSample (ch, i));
                peak = juce::jmax (peak, std::abs (block.getSample (ch, i)));
                likeNaN = likeNaN && block.getSample (ch, i) == twin.getSample (ch, i);
            }

        blocksUnlikeNaN += likeNaN ? 0 : 1;

        if (b >= steadyBlocks / 2 && b < steadyBlocks)
            steadyPeak = juce::jmax (steadyPeak, peak);
        else if (b >= steadyBlocks && (! finite || peak > 1.5 * steadyPeak))
            lastBadBlock = b;
    }

    const auto recoveryBlocks = lastBadBlock < steadyBlocks ? 0 : lastBadBlock - steadyBlocks + 1;
    RecordProperty ("recoveryBlocks", recoveryBlocks);
    std::cout << c.name << ": " << recoveryBlocks << " blocks non-finite or too loud, " << blocksUnlikeNaN
              << " unlike the same input with a NaN\n"
              << std::flush;
    EXPECT_EQ (recoveryBlocks, 0);
    EXPECT_EQ (blocksUnlikeNaN, 0);
}

INSTANTIATE_TEST_SUITE_P (
    BothEntriesEveryRouting, InputBeyondAnyRealSignal,
    testing::Values (BrokenInputCase { "DoubleHugeStereo", false, 1.0e300, 0, false, false },
                     BrokenInputCase { "DoubleHugeL", false, 1.0e300, 1, false, false },
                     BrokenInputCase { "DoubleHugeMid", false, 1.0e300, 3, false, false },
                     BrokenInputCase { "DoubleHugeSide", false, 1.0e300, 4, false, false },
                     BrokenInputCase { "DoubleHugeSideSolo", false, 1.0e300, 4, true, false },
                     BrokenInputCase { "DoubleHugeBypassed", false, 1.0e300, 0, false, true },
                     BrokenInputCase { "DoubleJustAboveFloatSide", false, 3.5e38, 4, false, false },
                     BrokenInputCase { "DoubleJustBeyondTheBound", false, 1.000001e6, 0, false, false },
                     BrokenInputCase { "DoubleLargeMainOutUp", false, 3.0e38, 0, false, false, { 14.0f, 0.0f, 0.0f } },
                     BrokenInputCase { "DoubleNaNSide", false, notANumber, 4, false, false },
                     BrokenInputCase { "DoubleInfMid", false, infinity, 3, false, false },
                     BrokenInputCase { "DoubleNaNBypassed", false, notANumber, 0, false, true },
                     BrokenInputCase { "FloatLargestStereo", true, 3.4e38, 0, false, false },
                     BrokenInputCase { "FloatLargeMainOutUp", true, 3.0e38, 0, false, false, { 14.0f, 0.0f, 0.0f } },
                     BrokenInputCase { "FloatLargeTrimOutAndBandUp", true, 1.0e38, 0, false, false, { 0.0f, 12.0f, 14.0f } },
                     BrokenInputCase { "FloatLargeSideBypassed", true, 1.0e38, 4, false, true, { 14.0f, 12.0f, 14.0f } },
                     BrokenInputCase { "FloatJustBeyondTheBound", true, 1.0000001e6, 3, false, false },
                     BrokenInputCase { "FloatInfStereo", true, infinity, 0, false, false },
                     BrokenInputCase { "FloatInfSide", true, infinity, 4, false, false },
                     BrokenInputCase { "FloatNaNMid", true, notANumber, 3, false, false },
                     BrokenInputCase { "FloatNaNBypassed", true, notANumber, 0, false, true }),
    CaseName());

//==============================================================================
namespace
{
struct LoudestCase
{
    const char* name;
    bool floatEntry;
    int matrix;
    float driveSat; ///< every engine's amount, Drive and Eq Sat alike
};

class InputAtTheBound : public TestWithDocumentsFolder<LoudestCase>
{
};
} // namespace

TEST_P (InputAtTheBound, StaysFiniteAtTheLoudestSettings)
{
    // The other side of the bound: the loudest input still taken as signal, at every gain at its top,
    // must come out finite, through both entries. The output's peak over the input's says how much of
    // float range the bound leaves unused.
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256, numBlocks = 40;
    constexpr double bound = Globals::largestInputMagnitude;

    DeterministicProcessor processor;
    processor.setValue (Globals::pInGainSldr, 12.0f);
    processor.setValue (Globals::pOutGainSldr, 12.0f);
    processor.setValue (Globals::pMainOutSldr, 14.0f);
    processor.setValue (Globals::pVoiSldr, 6.0f);
    processor.setValue (Globals::pEqMultiSldr, 50.0f);
    processor.setValue (Globals::pLinkGainSldr, 14.0f);
    processor.setValue (Globals::pDriveSldr, c.driveSat);
    processor.setValue (Globals::pDriveMultiSldr, c.driveSat > 0.0f ? 50.0f : 0.0f);
    processor.setValue (Globals::pVoiSatSldr, c.driveSat);
    processor.setValue (Globals::pEqSatSldr, c.driveSat);
    for (int band = 0; band < Globals::numBands; ++band)
    {
        processor.setValue (Globals::pEqGainArray[band], 14.0f);
        processor.setValue (Globals::pMinQArray[band], 2.0f);
        processor.setValue (Globals::pMaxQArray[band], 2.0f);
    }
    for (const auto& id : Globals::pDriveSatSliderArray)
        processor.setValue (id, c.driveSat);
    processor.setValue (Globals::pMatrixMSDIBox, (float) c.matrix);
    processor.prepare (rate, blockSize);

    // Full-scale steps, a tone at each band's neighbourhood and single impulses: at the bound.
    juce::Random random (226);
    auto outputPeak = 0.0;
    auto allFinite = true;

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::AudioBuffer<double> block (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto n = b * blockSize + i;
                const auto kind = (b / 8) % 5;
                const auto x = kind == 0   ? ((n / 48) % 2 == 0 ? 1.0 : -1.0)
                               : kind == 1 ? std::sin (juce::MathConstants<double>::twoPi * 31.0 * n / rate)
                               : kind == 2 ? std::sin (juce::MathConstants<double>::twoPi * 2000.0 * n / rate)
                               : kind == 3 ? (i == 17 ? 1.0 : 0.0)
                                           : random.nextDouble() * 2.0 - 1.0;
                block.setSample (ch, i, bound * juce::jlimit (-1.0, 1.0, ch == 0 ? x : -x));
            }

        processThrough (processor, block, c.floatEntry);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                allFinite = allFinite && std::isfinite (block.getSample (ch, i));
                outputPeak = juce::jmax (outputPeak, std::abs (block.getSample (ch, i)));
            }
    }

    const auto gainDb = 20.0 * std::log10 (outputPeak / bound);
    RecordProperty ("peakGainDb", juce::String (gainDb, 1).toStdString());
    std::cout << c.name << ": output peak " << outputPeak << " (" << juce::String (gainDb, 1) << " dB over the input's)\n"
              << std::flush;
    EXPECT_TRUE (allFinite);
    // The bound's own comment promises a factor of 1e4 (+80 dB) at most.
    EXPECT_LT (outputPeak, 1.0e4 * bound);
}

INSTANTIATE_TEST_SUITE_P (BothEntriesEveryRouting, InputAtTheBound,
                          testing::Values (LoudestCase { "FloatStereoClean", true, 0, 0.0f },
                                           LoudestCase { "FloatStereoDriven", true, 0, 100.0f },
                                           LoudestCase { "FloatSideDriven", true, 4, 100.0f },
                                           LoudestCase { "DoubleStereoClean", false, 0, 0.0f },
                                           LoudestCase { "DoubleMidDriven", false, 3, 100.0f },
                                           LoudestCase { "DoubleLeftClean", false, 1, 0.0f }),
                          CaseName());
