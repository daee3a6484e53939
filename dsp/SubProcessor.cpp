#include "dsp/SubProcessor.h"

#include "dsp/BandCascade.h"
#include "dsp/BlockPasses.h"
#include "dsp/RandomSeedJump.h"

#include <cmath>
#include <utility>

namespace
{
// Fixed gains of the chain: single-precision values where the chain rounds them, double elsewhere.
const double headroomCut = static_cast<double> (std::pow (10.0f, -0.35f));
const double headroomRestore = static_cast<double> (std::pow (10.0f, 0.35f));
const double voicingDown = std::pow (10.0, -18.0 / 20.0);
const double voicingUp = std::pow (10.0, 18.0 / 20.0);
const double flowDown = std::pow (10.0, -1.15);
const double flowUp = std::pow (10.0, 1.15);

constexpr int responseOversamplerBlock = 2048;

/** The pair over channels 0 and 1 (or the one channel there is); further channels pass unchanged. */
void renderPair (V57MainSat& pair, juce::AudioBuffer<double>& buffer, int numChannels, int numSamples) noexcept
{
    if (numChannels >= 2)
        pair.renderStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    else if (numChannels == 1)
        pair.renderBlock (buffer.getWritePointer (0), numSamples, 0);
}

/** Takes a pending-change flag: true (and lowered) when it was raised. Nearly every block finds it
    lowered, and a plain read tells that without the locked exchange; a raise that races the read is
    taken in the next block, as one racing the exchange always was. */
bool takeFlag (std::atomic<bool>& flag) noexcept
{
    return flag.load (std::memory_order_acquire) && flag.exchange (false);
}

/** The draws of one band update in Main: two Q offsets and a jitter per band. */
constexpr auto bandUpdateDraws = RandomSeedJump::over (2 + Globals::numBands);

} // namespace

//==============================================================================
SubProcessor::SubProcessor (stk::Stk& sharedContext, Globals::ProcessorIDs id)
    : processorId (id), voicingStage (sharedContext), flowPath (sharedContext)
{
    // Every setting starts at its parameter's default, as the layout offers it to the host.
    for (const auto& row : ParameterTable::rows)
        if (const auto target = parameterIndex.find (Globals::hostParameterIds[(size_t) (&row - ParameterTable::rows)]))
            storeDefault (*target, row.defaultValue);

    for (auto& q : actualQ)
        q = 0.707f;

    for (int band = 0; band < Globals::numBands; ++band)
    {
        bandFilterA[(size_t) band] = std::make_unique<MSIIR> (MSIIR::peak, band);
        bandFilterB[(size_t) band] = std::make_unique<MSIIR> (MSIIR::peak, band);
    }

    mainOutGain = std::make_unique<MasterGain>();
    inputTrim = std::make_unique<MasterGain>();
    outputTrim = std::make_unique<MasterGain>();

    for (auto& saturator : driveSaturators)
        saturator = std::make_unique<R_515> (sharedContext);

    for (auto& delay : latencyDelays)
        delay = std::make_unique<MDelayLine2>();

    oversampler = std::make_unique<HalfBandOversampler> ((size_t) 2);
    oversampler->reset();

    millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };
    cascadeScratchSize = BandCascade::scratchSize (2 * Globals::numBands, 0);
    cascadeScratch.allocate ((size_t) cascadeScratchSize, true);
}

SubProcessor::~SubProcessor() = default;

//==============================================================================
void SubProcessor::prepareToPlay (juce::dsp::ProcessSpec newSpec)
{
    spec = newSpec;
    const auto fs = spec.sampleRate;
    const auto hostBlock = static_cast<int> (spec.maximumBlockSize);
    const auto channels = static_cast<int> (spec.numChannels);

    // Drive bank: clip cascade, off until the Drive law is re-applied below.
    for (auto& saturator : driveSaturators)
    {
        saturator->prepare (fs);
        saturator->setStageType (R_515::clipCascade);
        saturator->setVolume (-1.0f);
    }

    makeUp.prepare (fs);

    driveDirty.store (false);
    applyDriveVolumes();

    // Voicing and flow end their preparation switched off; the plug-in re-sends every value next.
    voicingStage.prepare (spec, voicingRangeMin);
    flowPath.prepare (spec, voicingRangeMin);
    voicingDirty.store (false);
    voicingSatDirty.store (false);
    eqSatDirty.store (false);

    // A Scale change that arrived before preparing tunes the bands that are now designed.
    if (scaleDirty.exchange (false))
        applyScale();

    for (int band = 0; band < Globals::numBands; ++band)
    {
        const auto bandRate = band < firstOversampledBand ? fs : 2.0 * fs;
        prepareIIRFilters ({ bandRate, spec.maximumBlockSize, spec.numChannels }, bandFilterA[(size_t) band],
                           bandFilterB[(size_t) band]);
    }

    const auto oversamplerBlock = processorId == Globals::Response ? responseOversamplerBlock : hostBlock;
    oversamplingSpec = { fs, (juce::uint32) oversamplerBlock, spec.numChannels };

    for (auto& delay : latencyDelays)
        delay->prepare (oversamplingSpec);

    // The oversampler keeps the channel count it was built with.
    oversampler = std::make_unique<HalfBandOversampler> ((size_t) juce::jmax (1, channels));
    oversampler->initProcessing ((size_t) juce::jmax (1, oversamplerBlock));
    oversampler->reset();
    oversamplerReady = oversamplerBlock > 0 && channels > 0;
    firOversampler.prepare (oversamplingSpec);

    const auto latency = static_cast<int> (oversampler->getLatencyInSamples());

    if (latency != lastAppliedLatency)
    {
        for (auto& delay : latencyDelays)
            delay->setDelay (latency);

        lastAppliedLatency = latency;
    }

    latencySamples.store (latency);

    polarityGain.reset (juce::jmax (1, juce::roundToInt (fs * Globals::switchFadeSeconds)));
    settleRampsInNextBlock = true;

    // The chain works in pieces the oversampler can take: the host's block in Main, and in Response the
    // 2048 samples a measurement sends at once, whatever the host's block size.
    preparedChannels = channels;
    preparedBlockSize = oversamplerBlock;
    silentBlock.setSize (channels, preparedBlockSize);
    keptInput.setSize (juce::jmax (2, channels), preparedBlockSize);
    flowBuffer.setSize (channels, preparedBlockSize);
    crossScratch.setSize (4, preparedBlockSize);

    // The oversampled bands run twice the piece's samples.
    cascadeScratchSize = BandCascade::scratchSize (2 * Globals::numBands, 2 * preparedBlockSize);
    cascadeScratch.allocate ((size_t) cascadeScratchSize, true);

    if (processorId == Globals::Main)
    {
        const auto length = hostBlock > 0 ? static_cast<int> (2.0 * std::pow (1024.0 / hostBlock, 0.2)) : 0;
        meters.prepareHistory (length > 0 ? length : 16);
    }
}

void SubProcessor::prepareIIRFilters (juce::dsp::ProcessSpec bandSpec, std::unique_ptr<MSIIR>& a,
                                      std::unique_ptr<MSIIR>& b)
{
    a->prepare (bandSpec);
    b->prepare (bandSpec);
    actualQ[(size_t) a->index] = a->q[0];
}

//==============================================================================
void SubProcessor::parameterChanged (const juce::String& id, float value)
{
    // A value that is not a number never reaches the blocks; the plug-in maps such input to defaults.
    if (! std::isfinite (value))
        return;

    if (const auto target = parameterIndex.find (id))
        applyParameter (*target, value);
}

void SubProcessor::applyParameter (EngineParameterIndex::Target target, float value)
{
    using Setting = EngineParameterIndex::Setting;
    const auto index = (size_t) target.index;

    switch (target.setting)
    {
        case Setting::infoDump: infoDump = value; break;
        case Setting::scale:
            scale = value;
            scaleDirty.store (true);
            break;
        case Setting::mainOut:
        {
            mainOut = value;
            const auto enabled = controlEnableFlags.controls[ControlEnableFlags::mainOut].load() != 0;
            mainOutGain->setTarget (dbToGain (enabled ? value : 0.0f));
            break;
        }
        case Setting::drive:
            drive = value;
            driveDirty.store (true);
            break;
        case Setting::bypass: bypass = value; break;
        case Setting::polarity: polarity = value; break;
        case Setting::flipEq: flipEq = value; break;
        case Setting::voicing:
            voicing = mapVoicing (value);
            voicingDirty.store (true);
            break;
        case Setting::voicingSat:
            voicingSat = value;
            voicingSatDirty.store (true);
            break;
        case Setting::eqSat:
            eqSat = value;
            eqSatDirty.store (true);
            break;
        case Setting::linkMin: linkMin = value; break;
        case Setting::linkMax: linkMax = value; break;
        case Setting::linkGain: linkGain = value; break;
        case Setting::driveSat:
            driveSat[index] = value;
            driveDirty.store (true);
            break;
        case Setting::bandActive: bandActive[index] = value; break;
        case Setting::eqMulti: eqMulti = value; break; // the band gains pick the new law up at their next update
        case Setting::driveMulti:
            driveMulti = value;
            driveDirty.store (true);
            break;
        case Setting::driveActive:
            driveActive[index] = value;
            driveDirty.store (true);
            break;
        case Setting::matrix: matrix = value; break;
        case Setting::matrixSolo: matrixSolo = value; break;
        case Setting::inGain:
            inGain = value;
            inputTrim->setTarget (dbToGain (value));
            break;
        case Setting::outGain:
            outGain = value;
            outputTrim->setTarget (dbToGain (value));
            break;
        case Setting::minQ: minQ[index] = value; break;
        case Setting::maxQ: maxQ[index] = value; break;
        case Setting::bandGain: bandGain[index].store (value); break;
        case Setting::linkEq: linkEq[index] = value; break;
    }
}

void SubProcessor::storeDefault (EngineParameterIndex::Target target, float value) noexcept
{
    using Setting = EngineParameterIndex::Setting;
    const auto index = (size_t) target.index;

    // What applyParameter stores, without scheduling anything: no block is prepared yet.
    switch (target.setting)
    {
        case Setting::infoDump: infoDump = value; break;
        case Setting::bypass: bypass = value; break;
        case Setting::polarity: polarity = value; break;
        case Setting::flipEq: flipEq = value; break;
        case Setting::bandGain: bandGain[index].store (value); break;
        case Setting::scale: scale = value; break;
        case Setting::mainOut: mainOut = value; break;
        case Setting::drive: drive = value; break;
        case Setting::minQ: minQ[index] = value; break;
        case Setting::maxQ: maxQ[index] = value; break;
        case Setting::voicing: break; // held mapped, and read only once the plug-in forwards Voicing: stays 0
        case Setting::voicingSat: voicingSat = value; break;
        case Setting::eqSat: eqSat = value; break;
        case Setting::linkMin: linkMin = value; break;
        case Setting::linkMax: linkMax = value; break;
        case Setting::linkGain: linkGain = value; break;
        case Setting::driveSat: driveSat[index] = value; break;
        case Setting::driveActive: driveActive[index] = value; break;
        case Setting::linkEq: linkEq[index] = value; break;
        case Setting::bandActive: bandActive[index] = value; break;
        case Setting::eqMulti: eqMulti = value; break;
        case Setting::driveMulti: driveMulti = value; break;
        case Setting::matrix: matrix = value; break;
        case Setting::matrixSolo: matrixSolo = value; break;
        case Setting::inGain: inGain = value; break;
        case Setting::outGain: outGain = value; break;
    }
}

//==============================================================================
double SubProcessor::dbToGain (float v) noexcept
{
    return v > -100.0f ? static_cast<double> (std::pow (10.0f, 0.05f * v)) : 0.0;
}

float SubProcessor::mapVoicing (float v) const noexcept
{
    const auto m = voicingRangeMin;
    const auto r = voicingRangeMax;

    if (v > 0.0f)
        return (1.0f + r) * v / r - 1.0f;

    if (v < 0.0f)
        return (v - m) * (-1.0f - m) / (0.0f - m) + m;

    return -1.0f;
}

float SubProcessor::bandQ (float gainDb, float minQValue, float maxQValue) noexcept
{
    if (gainDb > 0.0f)
        return minQValue + (maxQValue - minQValue) * gainDb / 14.0f;

    return maxQValue + (gainDb + 14.0f) * (minQValue - maxQValue) / 14.0f;
}

float SubProcessor::bandLinearGain (float gainDb, float eqMultiValue, bool gainEnabled, bool eqMultiEnabled) noexcept
{
    auto g = gainDb > -100.0f ? std::pow (10.0f, 0.05f * gainDb) : 0.0f;

    if (! gainEnabled)
        g = 1.0f;

    const auto t = eqMultiValue;

    if (t != 0.0f && eqMultiEnabled)
    {
        if (t > 0.0f)
        {
            if (g > 1.0f)
                g *= 1.0f + t / 200.0f;
            else if (g < 1.0f)
                g *= 1.0f - t / 200.0f;
        }
        else
        {
            if (g > 1.0f)
                g *= (t + 100.0f) / 200.0f + 0.5f;
            else if (g < 1.0f)
                g *= 1.5f - (t + 100.0f) / 200.0f;
        }
    }

    return g;
}

void SubProcessor::updateBandGain (std::unique_ptr<MSIIR>& a, std::unique_ptr<MSIIR>& b, float gainDb,
                                   float qOffsetA, float qOffsetB, bool offsetGain)
{
    const auto band = a->index;
    const auto g = gainDb;
    const auto inRange = juce::isPositiveAndBelow (band, Globals::numBands);
    const auto index = (size_t) juce::jlimit (0, Globals::numBands - 1, band);

    auto q = bandQ (g, minQ[index].get(), maxQ[index].get());

    if (inRange)
        actualQ[index] = q;

    if (! inRange || controlEnableFlags.minQ[index].load() == 0)
        q = plainQ;

    const auto gainEnabled = inRange && controlEnableFlags.bandGain[index].load() != 0;
    const auto eqMultiEnabled = controlEnableFlags.controls[ControlEnableFlags::eqMulti].load() != 0;
    const auto G = bandLinearGain (g, eqMulti.get(), gainEnabled, eqMultiEnabled);

    if (offsetGain)
    {
        a->gain[0] = (1.0f + qOffsetA) * G;
        const auto gain1 = (1.0f + qOffsetB) * G;
        a->gain[1] = gain1 > 0.0f ? gain1 : a->gain[0];
    }
    else
    {
        a->gain[0] = G;
        a->gain[1] = G;
    }

    a->q[0] = (1.0f + qOffsetA) * q;
    const auto q1 = (1.0f + qOffsetB) * q;
    a->q[1] = q1 > 0.0f ? q1 : a->q[0];
    a->updateCoefficients();

    b->gain[0] = 1.0f;
    b->gain[1] = 1.0f;
    b->q[0] = 2.0f * a->q[0];
    const auto bq1 = 2.0f * a->q[1];
    b->q[1] = bq1 > 0.0f ? bq1 : b->q[0];
    b->updateCoefficients();
}

//==============================================================================
void SubProcessor::applyPendingChanges() noexcept
{
    if (takeFlag (scaleDirty))
        applyScale();

    if (takeFlag (driveDirty))
        applyDriveVolumes();

    if (takeFlag (voicingDirty))
        applyVoicing();

    if (takeFlag (voicingSatDirty))
    {
        const auto enabled = controlEnableFlags.controls[ControlEnableFlags::voicingSat].load() != 0;
        const auto s = enabled ? voicingSat.get() : 0.0f;
        voicingStage.update (Globals::MainSat, 0.09f * s / 100.0f + 0.01f);
    }

    if (takeFlag (eqSatDirty))
    {
        const auto enabled = controlEnableFlags.controls[ControlEnableFlags::eqSat].load() != 0;
        const auto e = enabled ? eqSat.get() : 0.0f;
        flowPath.update (Globals::MainSat, e / 100.0f);
    }
}

void SubProcessor::applyDriveVolumes() noexcept
{
    const auto& flags = controlEnableFlags.controls;
    const auto d = flags[ControlEnableFlags::drive].load() != 0 ? drive.get() : 0.0f;
    const auto dm = flags[ControlEnableFlags::driveMulti].load() != 0 ? driveMulti.get() : 0.0f;
    std::array<float, Globals::numDrives> s {};

    for (size_t k = 0; k < s.size(); ++k)
    {
        const auto enabled = flags[(size_t) ControlEnableFlags::drive1 + k].load() != 0;
        s[k] = enabled && driveActive[k].get() != 0.0f ? driveSat[k].get() : 0.0f;
    }

    const auto volumes = computeDriveVolumes (d, dm, s);

    for (size_t k = 0; k < volumes.size(); ++k)
        driveSaturators[k]->setVolume (volumes[k]);
}

void SubProcessor::applyVoicing() noexcept
{
    const auto enabled = controlEnableFlags.controls[ControlEnableFlags::voicing].load() != 0;
    const auto u = enabled ? voicing.get() : 0.0f;
    const auto m = voicingRangeMin;
    const auto r = voicingRangeMax;

    voicingStage.soul.update (u);
    flowPath.update (Globals::Soul, u);
    flowPath.update (Globals::Flow, (u - m) * 100.0f / (r - m));
}

void SubProcessor::applyScale() noexcept
{
    const auto& tables = Globals::scaleWraperArray;
    // Limited before the conversion: a float beyond the int range has no defined int value.
    const auto index = static_cast<int> (juce::jlimit (0.0f, static_cast<float> (tables.size() - 1), scale.get()));
    const auto& table = tables.getReference (index);

    for (size_t band = 0; band < (size_t) Globals::numBands; ++band)
    {
        auto f = table[(int) band];

        if (f <= 0.0f)
            f = 5.0f;

        auto& a = *bandFilterA[band];
        auto& b = *bandFilterB[band];
        a.frequency[0] = a.frequency[1] = f;
        a.updateCoefficients();
        b.frequency[0] = a.frequency[0];
        b.frequency[1] = a.frequency[1];
        b.updateCoefficients();
    }
}

void SubProcessor::runBandUpdates() noexcept
{
    // One reading of the clock serves the whole block: the intervals are milliseconds, a block's
    // bands run within microseconds, and each reading is a call into the system clock.
    const auto now = static_cast<juce::uint64> (millisecondCounter());

    // A flip is heard in the block it arrives in, however fast the host renders: every band is due.
    const auto flips = bandGainFlips.load();
    const auto flipped = flips != std::exchange (bandGainFlipsHeard, flips);
    auto anyBandDue = flipped;

    for (int band = 0; band < Globals::numBands; ++band)
    {
        const auto k = (size_t) band;
        const auto gainDb = blockGainDb[k] = bandGain[k].get();
        auto& cached = bandIntervals[k];

        if (! (cached.gainDb == gainDb))
            cached = CachedInterval::of (gainDb, static_cast<double> (Globals::bandUpdateIntervalMs (band, gainDb)));

        // A jitter is never negative, so a band whose plain interval has not passed is not due; told
        // in whole milliseconds, without turning each count into a double.
        anyBandDue = anyBandDue || ! cached.surelyWaiting (now - bandUpdateTime[k]);
    }

    // Main draws its offsets and jitters in every block. In a block where no band is due nothing
    // reads them, and the generator is only moved on by as many draws.
    if (processorId == Globals::Main && ! anyBandDue)
    {
        random.setSeed (bandUpdateDraws.from (random.getSeed()));
        return;
    }

    float qOffsetA = 0.0f, qOffsetB = 0.0f;
    std::array<float, Globals::numBands> jitter {};

    if (processorId == Globals::Main)
    {
        auto draw = [this] { return static_cast<float> (random.nextInt (10000)) / 10000.0f / 100.0f; };
        qOffsetA = 0.15f * draw();
        qOffsetB = 0.2f * draw();

        for (auto& j : jitter)
            j = updateJitter (random.nextInt (10000));
    }

    for (int band = 0; band < Globals::numBands; ++band)
    {
        const auto k = (size_t) band;
        const auto elapsed = static_cast<double> (now - bandUpdateTime[k]);

        if (flipped || elapsed >= (1.0 + static_cast<double> (jitter[k])) * bandIntervals[k].intervalMs)
        {
            updateBandGain (bandFilterA[k], bandFilterB[k], blockGainDb[k], qOffsetA, qOffsetB, band >= firstOversampledBand);
            bandUpdateTime[k] = now;
        }
    }
}

//==============================================================================
void SubProcessor::process (juce::AudioBuffer<double>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    applyPendingChanges();

    // The mix ramps start at 0 when prepared; gliding up from there over 50 ms made the sound swell
    // after every prepare, because the make-up gain follows the bank's level a block late. The host
    // re-sends every value before the first block, so the amounts are known here.
    if (std::exchange (settleRampsInNextBlock, false))
    {
        settleMixRamps();
        polarityGain.setCurrentAndTargetValue (polarity.get() != 0.0f ? -1.0 : 1.0);
    }

    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    const auto totalSamples = buffer.getNumSamples();

    // An empty block passes through untouched; nothing below divides by its length.
    if (numChannels == 0 || totalSamples == 0 || preparedBlockSize == 0)
        return;

    // A host that exceeds the prepared block size is served in prepared-size pieces.
    for (int start = 0; start < totalSamples; start += preparedBlockSize)
        processBlockPiece (buffer, start, juce::jmin (preparedBlockSize, totalSamples - start), numChannels);
}

void SubProcessor::processBlockPiece (juce::AudioBuffer<double>& buffer, int start, int numSamples,
                                      int numChannels) noexcept
{
    const auto isMain = processorId == Globals::Main;

    // The chain works in place, on a view of the piece: every stage reads and writes the samples where
    // the caller holds them, without a copy in and out. A block marked clear is worked on prepared
    // silence instead (its memory need not hold zeros), and copied out as before. The view owns no
    // storage, so taking another one never frees or allocates.
    const auto cleared = buffer.hasBeenCleared();
    workBuffer = cleared ? juce::AudioBuffer<double> (silentBlock.getArrayOfWritePointers(), numChannels, 0, numSamples)
                         : juce::AudioBuffer<double> (buffer.getArrayOfWritePointers(), numChannels, start, numSamples);

    if (cleared)
        workBuffer.clear();

    // Trim IN, input meters, then headroom for the saturators and the make-up gain's measurement.
    inputTrim->process (workBuffer);
    measureInput (numChannels, numSamples);

    // The band targets move before any band filter runs in this block.
    runBandUpdates();
    processDriveBank (numChannels, numSamples);
    processVoicing (numChannels, numSamples);
    processBands (numChannels, numSamples);
    processFlow (numChannels, numSamples);

    mainOutGain->process (workBuffer);
    BlockPasses::applyGain (workBuffer, headroomRestore);
    outputTrim->process (workBuffer);
    applyPolarity (numChannels, numSamples);

    // Non-finite input leaves NaN in recursive state; clear it so finite input brings finite output.
    // Main on two channels takes the answer from the output meters' own pass (the same levels
    // postMeters would post) instead of a pass of its own.
    if (isMain && numChannels == 2 && ! workBuffer.hasBeenCleared())
    {
        const auto* left = workBuffer.getReadPointer (0);
        const auto* right = workBuffer.getReadPointer (1);
        const auto levels = BlockPasses::measurePairQuickly (left, right, numSamples);

        if (levels.allFinite())
        {
            meters.postQuickLevels (levels, left, right, numSamples, 2);
        }
        else
        {
            resetAfterNonFiniteInput();
            workBuffer.clear();
            postMeters (2);
        }
    }
    else
    {
        if (! workBuffer.hasBeenCleared() && ! BlockPasses::allFinite (workBuffer, numChannels, numSamples))
        {
            resetAfterNonFiniteInput();
            workBuffer.clear();
        }

        if (isMain)
            postMeters (2);
    }

    // Worked in place, the samples are where they belong (a view that was cleared has zeroed them).
    if (workBuffer.hasBeenCleared())
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.clear (channel, start, numSamples);
    else if (cleared)
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, start, workBuffer, channel, 0, numSamples);
}

void SubProcessor::applyPolarity (int numChannels, int numSamples) noexcept
{
    const auto sign = polarity.get() != 0.0f ? -1.0 : 1.0;

    // Flipping the sign at once steps by twice the signal; Main glides through the two polarities
    // instead. The response measurement is an impulse at the start of its block: a glide there would
    // spoil the curve, and nobody hears it.
    if (processorId == Globals::Main)
        polarityGain.setTargetValue (sign);
    else
        polarityGain.setCurrentAndTargetValue (sign);

    if (! polarityGain.isSmoothing())
    {
        if (sign < 0.0)
            BlockPasses::applyGain (workBuffer, -1.0);

        return;
    }

    if (workBuffer.hasBeenCleared())
    {
        polarityGain.skip (numSamples);
        return;
    }

    auto* const* channels = workBuffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = polarityGain.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] *= gain;
    }
}

void SubProcessor::settleMixRamps() noexcept
{
    for (auto& saturator : driveSaturators)
        saturator->settle();

    for (auto* saturator : { &voicingStage.soul.satA, &voicingStage.soul.satB, &voicingStage.mainSat.firstSat,
                             &voicingStage.mainSat.secondSat, &flowPath.soul.satA, &flowPath.soul.satB,
                             &flowPath.mainSat.firstSat, &flowPath.mainSat.secondSat, &flowPath.referenceFirst,
                             &flowPath.drivenFirst, &flowPath.referenceSecond, &flowPath.drivenSecond })
        saturator->settle();
}

void SubProcessor::postMeters (int firstRmsSlot) noexcept
{
    meters.postLevels (workBuffer, firstRmsSlot);
}

void SubProcessor::measureInput (int numChannels, int numSamples) noexcept
{
    const auto isMain = processorId == Globals::Main;

    // Main on two channels: the input meters, the headroom gain and the make-up gain's measurement in
    // one pass (the same values as the three passes one after the other).
    if (isMain && numChannels == 2 && ! workBuffer.hasBeenCleared())
    {
        auto* const* kept = keptInput.getArrayOfWritePointers();
        const auto m = BlockPasses::measureAndScaleQuickly (workBuffer.getWritePointer (0), workBuffer.getWritePointer (1),
                                                            numSamples, headroomCut, kept[0], kept[1]);
        meters.postQuickLevels (m.input, kept[0], kept[1], numSamples, 0);
        makeUp.beginQuickly (m.scaledSums, m.scaledPeak, kept[0], kept[1], headroomCut, driveSaturators, numSamples);
        return;
    }

    if (isMain)
        postMeters (0);

    BlockPasses::applyGain (workBuffer, headroomCut);
    makeUp.begin (workBuffer, driveSaturators, numChannels, numSamples);
}

void SubProcessor::processDriveBank (int numChannels, int numSamples) noexcept
{
    // The make-up gain measured the block in measureInput; the mix ramps still stand at its start.
    // Each saturator's state is its own, so running the whole block through one saturator before the
    // next gives the same samples as the sample-by-sample cascade, without its long dependency chain.
    // A block marked clear is rendered too: its silence moves the mix ramps like any other.
    if (numChannels >= 1)
    {
        std::array<R_515*, Globals::numDrives> bank;

        for (size_t k = 0; k < bank.size(); ++k)
            bank[k] = driveSaturators[k].get();

        R_515::renderChain (bank.data(), (int) bank.size(), workBuffer.getWritePointer (0),
                            numChannels >= 2 ? workBuffer.getWritePointer (1) : nullptr, numSamples);
    }

    makeUp.apply (workBuffer, numChannels, numSamples);
}

void SubProcessor::processVoicing (int numChannels, int numSamples) noexcept
{
    BlockPasses::applyGain (workBuffer, voicingDown);
    voicingStage.soul.process (workBuffer);

    auto& pair = voicingStage.mainSat;

    if (pair.firstSat.isOn() || pair.secondSat.isOn())
        renderPair (pair, workBuffer, numChannels, numSamples);

    if (voicingStage.satAmount != voicingSatGainAmount)
    {
        voicingSatGainAmount = voicingStage.satAmount;
        const auto x = (voicingStage.satAmount - 0.01f) * 0.8f / 0.09f;
        voicingSatGain = static_cast<double> (std::pow (10.0f, -x / 20.0f));
    }

    BlockPasses::applyTwoGains (workBuffer, voicingUp, voicingSatGain);
}

void SubProcessor::runBandFilters (int firstBand, int endBand, double* const* channels, int numChannels,
                                   int numSamples) noexcept
{
    // The filters that run, in chain order: a band that is on runs filter A, and filter B after it
    // when its gain is below 0 dB.
    MSIIR* order[2 * Globals::numBands];
    int count = 0;

    for (auto band = (size_t) firstBand; band < (size_t) endBand; ++band)
    {
        if (bandActive[band].get() != 0.0f)
        {
            order[count++] = bandFilterA[band].get();

            if (blockGainDb[band] < 0.0f)
                order[count++] = bandFilterB[band].get();
        }
    }

    if (count == 0)
        return;

    if (numChannels >= 2
        && BandCascade::processStereo (order, count, channels[0], channels[1], numSamples, cascadeScratch.get(),
                                       cascadeScratchSize))
        return;

    juce::dsp::AudioBlock<double> block (channels, (size_t) numChannels, (size_t) numSamples);

    for (int f = 0; f < count; ++f)
        order[f]->process (block);
}

void SubProcessor::processBands (int numChannels, int numSamples) noexcept
{
    runBandFilters (0, firstOversampledBand, workBuffer.getArrayOfWritePointers(), numChannels, numSamples);

    if (! oversamplerReady)
        return;

    juce::dsp::AudioBlock<double> block (workBuffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
    auto upsampled = oversampler->processSamplesUp (block);

    double* upsampledChannels[2] { upsampled.getChannelPointer (0),
                                   upsampled.getNumChannels() > 1 ? upsampled.getChannelPointer (1) : nullptr };
    runBandFilters (firstOversampledBand, Globals::numBands, upsampledChannels, (int) upsampled.getNumChannels(),
                    (int) upsampled.getNumSamples());

    oversampler->processSamplesDown (block);
}

void SubProcessor::processFlow (int numChannels, int numSamples) noexcept
{
    // At an amount of 0 the path's output is scaled to exact zeros, so it is not run at all. It holds
    // what a long silence leaves instead of the history of the signal it did not hear: when the
    // amount leaves 0 the path starts as after silence, the same whatever played before.
    if (flowPath.amount == 0.0f)
    {
        flowPath.rest();
        return;
    }

    flowBuffer.setSize (numChannels, numSamples, false, false, true);

    // The path's copy of the block with its input gain, in one pass (the copy is exact, so the same
    // samples as a copy and a gain pass).
    if (workBuffer.hasBeenCleared())
        flowBuffer.clear();
    else
        for (int channel = 0; channel < numChannels; ++channel)
            BlockPasses::scale (flowBuffer.getWritePointer (channel), workBuffer.getReadPointer (channel), numSamples,
                                flowDown);

    flowPath.soul.process (flowBuffer);

    if (numChannels >= 2)
        flowPath.renderCrossStereo (flowBuffer.getWritePointer (0), flowBuffer.getWritePointer (1),
                                    crossScratch.getArrayOfWritePointers(), numSamples);
    else
        flowPath.renderCrossBlock (flowBuffer.getWritePointer (0), crossScratch.getWritePointer (0),
                                   crossScratch.getWritePointer (1), numSamples, 0);

    auto& pair = flowPath.mainSat;

    if (pair.firstSat.isOn() || pair.secondSat.isOn())
        renderPair (pair, flowBuffer, numChannels, numSamples);

    if (flowPath.amount != flowGainAmount)
    {
        flowGainAmount = flowPath.amount;
        const auto f = static_cast<double> (flowPath.amount);
        flowGain = f * std::pow (10.0, (-12.0 * f - 30.0) / 20.0);
    }

    // The two output gains and the sum in one pass where nothing in them is treated apart: neither
    // buffer marked clear, no gain of exactly 0 or 1.
    if (! flowBuffer.hasBeenCleared() && ! workBuffer.hasBeenCleared() && flowGain != 0.0 && flowGain != 1.0)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            BlockPasses::addScaledTwice (workBuffer.getWritePointer (channel), flowBuffer.getReadPointer (channel),
                                         numSamples, flowUp, flowGain);

        return;
    }

    BlockPasses::applyGain (flowBuffer, flowUp);
    BlockPasses::applyGain (flowBuffer, flowGain);

    if (! flowBuffer.hasBeenCleared())
        for (int channel = 0; channel < numChannels; ++channel)
            workBuffer.addFrom (channel, 0, flowBuffer, channel, 0, numSamples);
}

void SubProcessor::resetAfterNonFiniteInput() noexcept
{
    for (auto* filters : { &bandFilterA, &bandFilterB })
        for (auto& filter : *filters)
            filter->reset();

    oversampler->reset();

    for (auto& saturator : driveSaturators)
        saturator->reset();

    voicingStage.reset();
    flowPath.reset();
    makeUp.recoverFromNonFiniteInput();
}
