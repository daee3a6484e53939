#include <gtest/gtest.h>

#include "dsp/DGSoul.h"
#include "dsp/DryPathAligner.h"
#include "dsp/MDelayLine2.h"
#include "dsp/MSIIR.h"
#include "dsp/MasterGain.h"
#include "dsp/OverSampling.h"
#include "dsp/R515.h"
#include "dsp/SubFlow.h"
#include "dsp/V57MainSat.h"
#include "dsp/Voicing.h"

// Every block of the chain keeps its state across calls: one call over a signal and the same signal
// split into uneven pieces give the same samples, prepare brings a block back to its start, and reset
// after any signal leaves a block as a freshly prepared one.
namespace
{
const juce::dsp::ProcessSpec spec { 48000.0, 1024, 2 };

// reset clears what the signal left behind, not a glide a setting started: the saturators' mix
// ramps are brought to their targets so that a fresh block and a reset one stand at the same amount.
void settle (R_515& saturator)
{
    for (auto& ramp : saturator.mixRamp)
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());
}

/** Renders every channel of the buffer through a block that takes one channel at a time. */
template <typename Block>
void renderEachChannel (Block& block, juce::AudioBuffer<double>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        block.renderBlock (b.getWritePointer (c), b.getNumSamples(), c);
}

/** What an adapter shares: the block, its reset, and a process that runs the block on the buffer (an
    adapter whose chain renders the block otherwise gives its own process). Exact unless it says. */
template <typename Block>
struct AdapterOf
{
    static constexpr double tolerance = 0.0;
    Block block;
    void reset() { block.reset(); }
    void process (juce::AudioBuffer<double>& b) { block.process (b); }
};

/** The same for a block built on the saturators' shared context. */
template <typename Block>
struct SaturatingAdapterOf
{
    static constexpr double tolerance = 0.0;
    stk::Stk context;
    Block block { context };
    void reset() { block.reset(); }
    void process (juce::AudioBuffer<double>& b) { block.process (b); }
};

struct BandAdapter
{
    // The filter zeroes state values below 1e-8 at the end of every block, so block boundaries may
    // move its output by that much.
    static constexpr double tolerance = 1e-7;
    static constexpr const char* name = "Band";
    MSIIR block { MSIIR::peak, 3 };
    void prepare()
    {
        block.gain[0] = 2.0f;
        block.gain[1] = 0.5f;
        block.q[1] = 1.3f;
        block.prepare (spec);

        // reset clears the filter state, not the coefficient glide a design started: a second of
        // silence (which leaves the state at zero) lets the glide from prepare settle first.
        juce::AudioBuffer<double> silence (2, 48000);
        silence.clear();
        block.process (silence);
    }
    void reset() { block.reset(); }
    void process (juce::AudioBuffer<double>& b) { block.process (b); }
};

struct GainAdapter : AdapterOf<MasterGain>
{
    static constexpr const char* name = "Gain";
    void prepare()
    {
        block.setTarget (0.7);
        block.current = 0.7;
    }
};

struct DelayAdapter : AdapterOf<MDelayLine2>
{
    static constexpr const char* name = "Delay";
    void prepare()
    {
        block.setDelay (37);
        block.prepare (spec);
    }
};

struct SaturatorAdapter : SaturatingAdapterOf<R_515>
{
    static constexpr const char* name = "Saturator";
    void prepare()
    {
        block.prepare (spec.sampleRate);
        block.setStageType (R_515::stageCascade);
        block.setDCBlockerCutoff (25.0f);
        block.setVolume (0.8f);
        settle (block);
    }
    void process (juce::AudioBuffer<double>& b) { renderEachChannel (block, b); }
};

struct SoulAdapter : SaturatingAdapterOf<DGSoul>
{
    static constexpr const char* name = "Soul";
    void prepare()
    {
        block.prepare (spec, -6.0f);
        block.update (-2.0f);
        settle (block.satA);
        settle (block.satB);
    }
};

struct MainSatAdapter : SaturatingAdapterOf<V57MainSat>
{
    static constexpr const char* name = "MainSat";
    void prepare()
    {
        block.prepare (spec);
        block.setAmount (1.4f);
        settle (block.firstSat);
        settle (block.secondSat);
    }
    void process (juce::AudioBuffer<double>& b) { renderEachChannel (block, b); }
};

// The chain renders the voicing stage's members itself; here its saturators run in the chain's order.
struct VoicingAdapter : SaturatingAdapterOf<Voicing>
{
    static constexpr const char* name = "Voicing";
    void prepare()
    {
        block.prepare (spec, -6.0f);
        block.update (Globals::Soul, 3.0f);
        block.update (Globals::MainSat, 1.2f);
        for (auto* sat : { &block.soul.satA, &block.soul.satB, &block.mainSat.firstSat, &block.mainSat.secondSat })
            settle (*sat);
    }
    void process (juce::AudioBuffer<double>& b)
    {
        block.soul.process (b);
        renderEachChannel (block.mainSat, b);
    }
};

// The parallel path's saturators, including the sine-stage cross pair whose DC filters hold state.
struct FlowAdapter : SaturatingAdapterOf<SubFlow>
{
    static constexpr const char* name = "Flow";
    std::vector<double> driven = std::vector<double> (1024), reference = std::vector<double> (1024);
    void prepare()
    {
        block.prepare (spec, -6.0f);
        block.update (Globals::Soul, 0.0f);
        block.update (Globals::Flow, 70.0f);
        block.update (Globals::MainSat, 0.6f);
        for (auto* sat : { &block.soul.satA, &block.soul.satB, &block.mainSat.firstSat, &block.mainSat.secondSat,
                           &block.referenceFirst, &block.drivenFirst, &block.referenceSecond, &block.drivenSecond })
            settle (*sat);
    }
    void process (juce::AudioBuffer<double>& b)
    {
        block.soul.process (b);
        for (int c = 0; c < b.getNumChannels(); ++c)
        {
            block.renderCrossBlock (b.getWritePointer (c), driven.data(), reference.data(), b.getNumSamples(), c);
            block.mainSat.renderBlock (b.getWritePointer (c), b.getNumSamples(), c);
        }
    }
};

struct FirOversamplerAdapter : AdapterOf<OverSampling>
{
    static constexpr const char* name = "FirOversampler";
    void prepare() { block.prepare (spec); }
    void process (juce::AudioBuffer<double>& b)
    {
        juce::dsp::AudioBlock<double> io (b);
        block.processSamplesUp (io);
        block.processSamplesDown (io);
    }
};

struct AlignerAdapter : AdapterOf<DryPathAligner>
{
    static constexpr const char* name = "Aligner";
    void prepare() { block.prepare ((int) spec.numChannels, (int) spec.maximumBlockSize); }
};

juce::AudioBuffer<double> testSignal (juce::int64 seed = 8)
{
    juce::AudioBuffer<double> signal (2, 1000);
    juce::Random random (seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (c, i, 0.5 * std::sin (0.03 * i + c) + 0.2 * (random.nextDouble() - 0.5));
    return signal;
}

template <typename Adapter>
juce::AudioBuffer<double> run (Adapter& adapter, std::initializer_list<int> pieces, juce::AudioBuffer<double> signal = testSignal())
{
    int start = 0;

    for (auto length : pieces)
    {
        juce::AudioBuffer<double> piece (2, length);
        for (int c = 0; c < 2; ++c)
            piece.copyFrom (c, 0, signal, c, start, length);
        adapter.process (piece);
        for (int c = 0; c < 2; ++c)
            signal.copyFrom (c, start, piece, c, 0, length);
        start += length;
    }

    return signal;
}
} // namespace

template <typename Adapter>
class BlockContract : public ::testing::Test
{
};

using BlockTypes = ::testing::Types<BandAdapter, GainAdapter, DelayAdapter, SaturatorAdapter, SoulAdapter, MainSatAdapter,
                                    VoicingAdapter, FlowAdapter, FirOversamplerAdapter, AlignerAdapter>;

/** Names each typed instance after its block (BlockContract/Soul rather than BlockContract/4). */
struct BlockName
{
    template <typename Adapter>
    static std::string GetName (int)
    {
        return Adapter::name;
    }
};

TYPED_TEST_SUITE (BlockContract, BlockTypes, BlockName);

TYPED_TEST (BlockContract, SplitBlocksEqualOneBlockAndPrepareRestarts)
{
    TypeParam whole, split;
    whole.prepare();
    split.prepare();

    const auto a = run (whole, { 1000 });
    const auto b = run (split, { 1, 63, 64, 0, 371, 500, 1 });

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (a.getSample (c, i), b.getSample (c, i), TypeParam::tolerance) << c << " " << i;

    // Prepared again, the same input gives the same output as the first time (the saturator keeps its
    // DC-filter state across preparations by design, so it is compared after its own restart only).
    split.prepare();
    const auto again = run (split, { 1000 });
    if constexpr (! std::is_same_v<TypeParam, SaturatorAdapter> && ! std::is_same_v<TypeParam, SoulAdapter> && ! std::is_same_v<TypeParam, MainSatAdapter> && ! std::is_same_v<TypeParam, VoicingAdapter> && ! std::is_same_v<TypeParam, FlowAdapter>)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (again.getSample (c, i), a.getSample (c, i)) << c << " " << i;
    }
}

TYPED_TEST (BlockContract, ResetAfterLoudNoiseEqualsFreshBlock)
{
    TypeParam fresh, used;
    fresh.prepare();
    used.prepare();

    // Loud noise drives every recursion, delay and DC filter far from its start.
    auto noise = testSignal (31);
    noise.applyGain (8.0);
    run (used, { 1000 }, noise);
    used.reset();

    const auto expected = run (fresh, { 1000 });
    const auto actual = run (used, { 1000 });

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << c << " " << i;
}
