#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include "dsp/ControlEnableFlags.h"
#include "dsp/DriveLaw.h"
#include "dsp/EngineParameterIndex.h"
#include "dsp/FlippableBandGain.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/IOMeterProcessor.h"
#include "dsp/MDelayLine2.h"
#include "dsp/MakeUpGain.h"
#include "dsp/MSIIR.h"
#include "dsp/MasterGain.h"
#include "dsp/OverSampling.h"
#include "dsp/R515.h"
#include "dsp/Stk.h"
#include "dsp/SubFlow.h"
#include "dsp/Voicing.h"
#include "processor/Globals.h"

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

/** The complete signal engine: input trim, drive bank with make-up gain, voicing stage, ten EQ bands
    (8 to 10 at twice the rate), parallel saturation path, main output, output trim and polarity, with
    the level meters and the reported latency.

    The plug-in owns two: Main processes the host's audio, posts the meters and jitters the band Q
    values; Response is driven with an impulse to draw the EQ curve, without jitter or meters.

    Contract:
    - Latency: latencySamples (the integer part of the 2x oversampler's latency; 3 samples at every rate
      and block size), 0 until prepared.
    - prepareToPlay and construction run while no audio runs on this instance.
    - parameterChanged may run on any thread while process runs. It writes atomics only; the engine
      brings saturator amounts, gain laws and Scale redesigns to its blocks at the start of the next
      block, on the processing thread, so no block state is ever shared between threads.
    - process never allocates or locks. Blocks of any length (0 passes untouched; longer than prepared
      is served in prepared-size pieces), one or two channels (channels beyond the prepared count are
      left as they are).
    - A block with NaN or Inf comes out silent, and the recursive state it touched is cleared, so the
      next finite block comes out finite.
    - After prepareToPlay the first block starts every saturator at its amount and the polarity where
      it is (no glide from 0 or from a value sent before the first block), so the make-up gain has no
      fade-in to chase.
    - Main glides a Polarity switch over Globals::switchFadeSeconds (no click); Response, which measures
      an impulse, switches at once. */
class SubProcessor : public juce::MultiTimer
{
public:
    /** The editor's temporary-disable switches. */
    using ControlEnableFlags = ::ControlEnableFlags;

    using ParameterValue = juce::Atomic<float>;
    template <size_t N>
    using ParameterArray = std::array<ParameterValue, N>;

    SubProcessor (stk::Stk& sharedContext, Globals::ProcessorIDs id);
    ~SubProcessor() override;

    /** Prepares every block for the given rate, block size and channel count and recomputes
        latencySamples. Main: the host's spec; Response: {rate, block, 1} (its oversampler and delays
        then work on 2048-sample blocks). */
    void prepareToPlay (juce::dsp::ProcessSpec newSpec);

    /** Runs the whole chain over the block in place. Only after prepareToPlay. */
    void process (juce::AudioBuffer<double>& buffer);

    /** Stores a parameter's value (the tree's unnormalised value: dB, %, choice index, 0/1) and
        schedules its effect for the next block. Unknown identifiers are ignored. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Prepares one band's filter pair and records the band's Q in actualQ. */
    void prepareIIRFilters (juce::dsp::ProcessSpec bandSpec, std::unique_ptr<MSIIR>& a, std::unique_ptr<MSIIR>& b);

    /** Turns the band's stored gain into new targets for its two filters (gain-dependent Q law, Eq Multi,
        enable flags, Q offsets). Processing thread only. */
    void updateBandGain (std::unique_ptr<MSIIR>& a, std::unique_ptr<MSIIR>& b, float gainDb,
                         float qOffsetA, float qOffsetB, bool offsetGain);

    /** Flip Eq changed: the band gains are played mirrored from the next block on (every band is
        updated in that block, whatever its interval) until the parameters have been mirrored.
        Any thread. */
    void flipBandGains() noexcept
    {
        for (auto& gain : bandGain)
            gain.flip();

        bandGainFlips.fetch_add (1);
    }

    /** The band's gain parameter has been mirrored and now holds gainDb (plays the same). Any thread. */
    void storeMirroredBandGain (int band, float gainDb) noexcept
    {
        if (juce::isPositiveAndBelow (band, Globals::numBands))
            bandGain[(size_t) band].storeMirrored (gainDb);
    }

    /** A whole state brings its own band gains: a flip not yet mirrored is dropped. Any thread. */
    void forgetBandGainFlips() noexcept
    {
        for (auto& gain : bandGain)
            gain.forgetFlip();
    }

    /** The delay line through which the plug-in delays its bypassed audio (the third latency delay). */
    MDelayLine2& getBypassDelay() noexcept { return *latencyDelays[2]; }

    /** The meters the editor reads (posted by Main only). */
    IOMeterProcessor& getMeters() noexcept { return meters; }

    /** The control flag (ControlEnableFlags::Control) that the identifier names, compared ignoring
        case; -1 if none. */
    static int findControlFlag (const juce::String& parameterID) { return ControlEnableFlags::find (parameterID); }

    /** The identifier of the parameter that re-applies control flag i (Drive's for a drive engine). */
    static const juce::String& controlFlagParameter (int controlIndex)
    {
        return ControlEnableFlags::reapplyingParameter (controlIndex);
    }

    /** The drive engines' amounts for the given values (the drive law); exposed for the editor's
        display, the guide and tests. */
    static DriveLaw::Amounts computeDriveVolumes (float drive, float driveMulti, const DriveLaw::Amounts& driveSatValues) noexcept
    {
        return DriveLaw::volumes (drive, driveMulti, driveSatValues);
    }

    /** The voicing mapping of the Voicing parameter value through (-6, -6), (0, -1), (6, 6). */
    float mapVoicing (float v) const noexcept;

    /** The band gain law: linear G for gainDb after the Eq Multi value t (0 leaves it alone). */
    static float bandLinearGain (float gainDb, float eqMultiValue, bool gainEnabled, bool eqMultiEnabled) noexcept;

    /** The first band (counted from 0) that runs at twice the sample rate, as every band after it. */
    static constexpr int firstOversampledBand = 7;
    /** The Q a band takes while its Q pair is temporarily disabled. */
    static constexpr float plainQ = 0.707f;

    /** The band Q law: min-Q at 0 dB, max-Q at +-14 dB, linear in between. */
    static float bandQ (float gainDb, float minQValue, float maxQValue) noexcept;

    /** 10^(0.05 v) in single precision widened to double; 0 at -100 dB or below. */
    static double dbToGain (float v) noexcept;

    void timerCallback (int) override {}

    //==============================================================================
    // Identity, working buffer and the last preparation (rate, block size, channels).
    Globals::ProcessorIDs processorId;
    /** The piece the chain works on: a view of the caller's samples, or of silentBlock for a block
        marked clear. It never owns storage. */
    juce::AudioBuffer<double> workBuffer;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    // Parameter values, initialised to the parameters' defaults (the layout reads them from Main).
    ParameterValue infoDump { 0.0f };
    ParameterValue bypass { 0.0f };
    ParameterValue polarity { 0.0f };
    ParameterValue flipEq { 0.0f };
    ParameterValue mainOut { 0.0f };
    ParameterValue drive { 0.0f };
    ParameterValue scale { 0.0f };
    ParameterArray<Globals::numBands> bandActive;
    ParameterValue linkMin { 0.0f };
    ParameterValue linkMax { 0.0f };
    ParameterValue linkGain { 0.0f };
    ParameterArray<Globals::numDrives> driveSat;
    ParameterArray<Globals::numDrives> driveActive;
    ParameterArray<Globals::numBands> linkEq;
    ParameterArray<Globals::numBands> minQ;
    ParameterArray<Globals::numBands> maxQ;
    /** The band gains (dB) as played: mirrored while a flip is ahead of the parameters. */
    std::array<FlippableBandGain, Globals::numBands> bandGain;
    ParameterValue voicing { 0.0f };
    ParameterValue voicingSat { 0.0f };
    ParameterValue eqSat { 0.0f };
    ParameterValue eqMulti { 0.0f };
    ParameterValue driveMulti { 0.0f };
    ParameterValue matrix { 0.0f };
    ParameterValue matrixSolo { 0.0f };
    ParameterValue inGain { 0.0f };
    ParameterValue outGain { 0.0f };
    float voicingRangeMin = ParameterTable::rows[ParameterTable::positionOf (ParameterTable::Family::voicing)].range.start;
    float voicingRangeMax = ParameterTable::rows[ParameterTable::positionOf (ParameterTable::Family::voicing)].range.end;

    // Band update stamps, band filters and gains.
    std::array<juce::uint64, Globals::numBands> bandUpdateTime {};
    /** Each band's update interval (ms) for the gain it was last worked out for: the table is searched
        again only when the band's gain moved. */
    struct CachedInterval
    {
        float gainDb = std::numeric_limits<float>::quiet_NaN(); ///< NaN: not worked out yet
        double intervalMs = 0.0;
        /** The whole milliseconds a band surely waits: an elapsed count below it is below the interval
            (0 where the interval is no plain number of milliseconds, so the full check decides). */
        juce::uint64 wholeMs = 0;

        static CachedInterval of (float gain, double ms) noexcept
        {
            return { gain, ms, ms >= 0.0 && ms <= 0x1p52 ? static_cast<juce::uint64> (std::ceil (ms)) : 0 };
        }

        /** True only where the elapsed count, as a double, is below the interval: the count is whole,
            so below the interval rounded up it is below the interval itself. */
        bool surelyWaiting (juce::uint64 elapsedMs) const noexcept { return elapsedMs < wholeMs; }
    };
    std::array<CachedInterval, Globals::numBands> bandIntervals {};
    std::array<std::unique_ptr<MSIIR>, Globals::numBands> bandFilterA;
    std::array<std::unique_ptr<MSIIR>, Globals::numBands> bandFilterB;
    std::unique_ptr<MasterGain> mainOutGain, inputTrim, outputTrim;

    /** The Q each band last received (before the min-Q flag), band order; fixed storage the EQ page
        reads from the message thread. */
    std::array<juce::Atomic<float>, Globals::numBands> actualQ;

    // Drive bank with its make-up gain, voicing stage and parallel path.
    std::array<std::unique_ptr<R_515>, Globals::numDrives> driveSaturators;
    MakeUpGain makeUp;

    /** The relative lateness a band update may take in one block, from a number drawn in 0 ... 9999:
        0.0927 times the draw / 10000 / 100 (so below 0.0927 %). */
    static float updateJitter (int drawn) noexcept { return 0.0927f * (static_cast<float> (drawn) / 10000.0f / 100.0f); }

    Voicing voicingStage;
    SubFlow flowPath;

    // Latency, oversampling, meters and the editor's disable switches.
    std::array<std::unique_ptr<MDelayLine2>, 3> latencyDelays;
    std::unique_ptr<HalfBandOversampler> oversampler;
    juce::dsp::ProcessSpec oversamplingSpec { 44100.0, 512, 2 };

    /** The FIR oversampler kept prepared next to JUCE's; nothing selects it, so it changes neither the
        sound nor the latency. */
    OverSampling firOversampler;
    IOMeterProcessor meters;
    std::atomic<int> latencySamples { 0 };
    ControlEnableFlags controlEnableFlags;

    //==============================================================================
    /** Source of the band-update jitter (Main). Each engine owns its own; tests may seed it while no
        audio runs. */
    juce::Random random;

    /** Millisecond clock of the band update rule; tests may replace it while no audio runs. */
    std::function<juce::uint32()> millisecondCounter;

private:
    void applyPendingChanges() noexcept;
    void applyDriveVolumes() noexcept;
    void applyVoicing() noexcept;
    void applyScale() noexcept;
    void runBandUpdates() noexcept;
    void processBlockPiece (juce::AudioBuffer<double>& buffer, int start, int numSamples, int numChannels) noexcept;
    void postMeters (int firstRmsSlot) noexcept;
    void measureInput (int numChannels, int numSamples) noexcept;
    void processDriveBank (int numChannels, int numSamples) noexcept;
    void processVoicing (int numChannels, int numSamples) noexcept;
    void processBands (int numChannels, int numSamples) noexcept;
    void runBandFilters (int firstBand, int endBand, double* const* channels, int numChannels, int numSamples) noexcept;
    void processFlow (int numChannels, int numSamples) noexcept;
    void resetAfterNonFiniteInput() noexcept;
    void settleMixRamps() noexcept;
    void applyPolarity (int numChannels, int numSamples) noexcept;

    juce::AudioBuffer<double> flowBuffer;
    juce::AudioBuffer<double> silentBlock;  // what the chain works on for a block marked clear
    juce::AudioBuffer<double> keptInput;    // the input as measured, for ordered sums where quick ones leave doubt
    juce::AudioBuffer<double> crossScratch; // the driven and reference chains of the flow path, left and right
    juce::HeapBlock<double> cascadeScratch; // glide storage of the band filters' one-pass run, or a copy of its block
    int cascadeScratchSize = 0;
    /** The polarity's factor: 1 or -1 when settled, gliding between them after a switch (Main). */
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> polarityGain;
    /** Set by prepareToPlay: the first block starts every saturator's mix ramp and the polarity at
        their targets. */
    bool settleRampsInNextBlock = false;

    int lastAppliedLatency = 0;
    int preparedChannels = 0;
    int preparedBlockSize = 0;
    bool oversamplerReady = false;

    // The voicing stage's level compensation and the parallel path's output gain: powers of ten of a
    // setting, worked out again only when the setting has changed (NaN: not yet worked out).
    float voicingSatGainAmount = std::numeric_limits<float>::quiet_NaN();
    double voicingSatGain = 1.0;
    float flowGainAmount = std::numeric_limits<float>::quiet_NaN();
    double flowGain = 0.0;

    // Hand-over of parameter effects to the processing thread: parameterChanged stores the atomics and
    // raises a flag; the next block re-derives the blocks' settings from the atomics.
    std::atomic<bool> scaleDirty { false };
    std::atomic<bool> driveDirty { false };
    std::atomic<bool> voicingDirty { false };
    std::atomic<bool> voicingSatDirty { false };
    std::atomic<bool> eqSatDirty { false };
    /** Counts flipBandGains calls; the processing thread updates every band when it moves. */
    std::atomic<std::uint32_t> bandGainFlips { 0 };
    std::uint32_t bandGainFlipsHeard = 0;
    /** The band gains of the current block, read once in runBandUpdates (processing thread). */
    std::array<float, Globals::numBands> blockGainDb {};

    /** parameterChanged once the identifier is found. */
    void applyParameter (EngineParameterIndex::Target target, float value);

    /** Sets the setting's stored value to its parameter's default at construction. */
    void storeDefault (EngineParameterIndex::Target target, float value) noexcept;

    const EngineParameterIndex parameterIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubProcessor)
};
