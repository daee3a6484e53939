#include "processor/PluginProcessor.h"

#include "dsp/DryPathAligner.h"
#include "dsp/IRProcessor.h"
#include "dsp/Stk.h"
#include "dsp/SubProcessor.h"
#include "editor/PluginEditor.h"
#include "processor/ExtraSettings.h"
#include "processor/ParameterLayoutBuilder.h"
#include "processor/PlatformPaths.h"
#include "processor/StateBlob.h"
#include "processor/StateUpgrade.h"
#include "dsp/BlockPasses.h"

#include <thread>

#include <cmath>

namespace
{
/** A view of part of a buffer, made without allocating (up to 32 channels live inside the view). */
template <typename SampleType>
juce::AudioBuffer<SampleType> makeView (juce::AudioBuffer<SampleType>& buffer, int numChannels, int start, int length)
{
    return juce::AudioBuffer<SampleType> (buffer.getArrayOfWritePointers(), numChannels, start, length);
}

/** Copies the first numChannels channels of one buffer into another of at least that shape. */
template <typename Source, typename Destination>
void copyConverting (const juce::AudioBuffer<Source>& source, juce::AudioBuffer<Destination>& destination,
                     int numChannels, int numSamples) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* in = source.getReadPointer (channel);
        auto* out = destination.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            out[i] = static_cast<Destination> (in[i]);
    }
}

bool isOn (const juce::Atomic<float>& value) noexcept
{
    return value.get() != 0.0f;
}

/** A piece that holds a sample no real signal holds (NaN, Inf, or a number beyond
    Globals::largestInputMagnitude) becomes silence before anything hears it. Only the chain's output
    was checked, and only for non-finite numbers: 1e300 passed, turned into Inf where the mid part is
    rounded to float, and rang in every filter for a fifth of a second; a float of 3e38 came out as a
    block of Inf at MainOut +14 dB. Silence instead keeps every path (chain, aligned dry part, bypass
    delay) finite and at its level, so the next piece plays as usual. */
void silenceUnlessWithinInputRange (juce::AudioBuffer<double>& piece) noexcept
{
    if (! BlockPasses::allWithin (piece, piece.getNumChannels(), piece.getNumSamples(), Globals::largestInputMagnitude))
        for (int channel = 0; channel < piece.getNumChannels(); ++channel)
            juce::FloatVectorOperations::clear (piece.getWritePointer (channel), piece.getNumSamples());
}
} // namespace

//==============================================================================
struct PluginProcessor::Engines
{
    stk::Stk stk;
    SubProcessor main { stk, Globals::Main };
    SubProcessor response { stk, Globals::Response };
    DryPathAligner alignmentDelay;
};

//==============================================================================
PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      engines (std::make_unique<Engines>()),
      stkContext (engines->stk),
      mainProcessor (engines->main),
      responseProcessor (engines->response),
      apvts (holdMessageThreadWhileConstructing(), &undoManager, Globals::PluginNameInPresetFile,
             ParameterLayoutBuilder::create (parameterIds)),
      responseCalculator (std::make_unique<IRProcessor>()),
      irProcessor (*responseCalculator),
      alignmentDelay (engines->alignmentDelay)
{
    // Set once: it never changes, so a measurement can never meet it half assigned.
    irProcessor.processCallback = [this] (juce::AudioBuffer<double>& buffer) {
        // Only measure while nothing prepares the engine (the lock is ours when we came through
        // calculateImpulseResponse on this thread).
        const juce::ScopedTryLock guard (responseLock);

        if (guard.isLocked())
            responseProcessor.process (buffer);
    };

    wrapperTypeName = PlatformPaths::wrapperTypeName (wrapperType);
    osDescription = PlatformPaths::osDescription();

    for (const auto& id : parameterIds)
        apvts.addParameterListener (id, this);

    // JUCE's wrappers ask for it in every block; a look-up by name there cost more than the
    // processor's own per-block work outside the engine.
    bypassParameter = apvts.getParameter (Globals::pBypassBtn);

    // JUCE's LV2 build step constructs the plug-in to write its metadata; that is no reason to create
    // presets in the build user's documents folder.
    if (! wrapperTypeName.equalsIgnoreCase ("AAX") && ! PlatformPaths::isBuildHelperProcess())
    {
        presetManager.apvts = &apvts;
        presetManager.undoManager = &undoManager;
        presetManager.loadDefaultPreset (*this);
    }

    setProcessingPrecision (doublePrecision);
    constructionLock.reset();
}

namespace
{
/** The message thread runs, and this thread is not it and does not hold it already. */
bool mustHoldMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && ! mm->isThisTheMessageThread() && ! mm->currentThreadHasLockedMessageManager()
           && ! mm->hasStopMessageBeenSent();
}
} // namespace

// JUCE's LV2 and VST3 wrappers on Linux run their own message thread, while hosts create and free
// plug-ins on theirs. Timers call back into members on the message thread: the parameter state starts
// its timer before it fills its parameter table (which the timer walks), and ours must not run while
// members go. So a constructing or destroying thread other than the message thread holds the message
// manager's lock around the parameter state's life (see constructionLock and teardownLock); JUCE's
// VST3 wrapper already destroys under that lock.
PluginProcessor& PluginProcessor::holdMessageThreadWhileConstructing()
{
    if (mustHoldMessageThread())
        constructionLock.emplace();

    return *this;
}

PluginProcessor::~PluginProcessor()
{
    if (mustHoldMessageThread())
        teardownLock.emplace();

    MultiTimer::stopTimer (fifoTimerId);
    MultiTimer::stopTimer (modifiedTimerId);

    for (const auto& id : parameterIds)
        apvts.removeParameterListener (id, this);
}

const juce::String PluginProcessor::getName() const
{
    return Globals::ProjectName;
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host that reports no usable rate or block size still gets a working engine.
    const auto rate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
    const auto maxBlock = juce::jmax (1, samplesPerBlock);

    const juce::ScopedLock responseGuard (responseLock);

    hostSampleRate = rate;
    hostBlockSize = maxBlock;
    numInputChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    stkContext.setSampleRate (rate);
    stkContext.rateFactor = 1;

    mainProcessor.prepareToPlay ({ rate, (juce::uint32) maxBlock, (juce::uint32) juce::jmax (1, numInputChannels) });
    setLatencySamples (mainProcessor.latencySamples.load());

    MultiTimer::startTimer (fifoTimerId, fifoTimerIntervalMs);

    irProcessor.prepare ({ rate, (juce::uint32) maxBlock, 1 });
    responseProcessor.prepareToPlay ({ rate, (juce::uint32) maxBlock, 1 });
    if (juce::MessageManager::existsAndIsCurrentThread())
        prepareFifos();
    else
        fifoPrepareRequested.store (true); // the analyser reads them on the message thread

    {
        const juce::ScopedLock analyserGuard (analyserLock);
        snapshots.prepare (maxBlock);
    }

    const auto numChannels = juce::jmax (2, getTotalNumInputChannels(), getTotalNumOutputChannels());

    for (auto* buffer : { &doubleBuffer, &workCopy, &alignedInput, &bypassedInput, &midBuffer, &sideBuffer })
    {
        buffer->setSize (numChannels, maxBlock, false, false, false);
        buffer->clear();
    }

    alignmentDelay.prepare (2, maxBlock);

    bypassMix.reset (juce::jmax (1, juce::roundToInt (rate * Globals::switchFadeSeconds)));
    bypassMix.setCurrentAndTargetValue (isOn (mainProcessor.bypass) ? 1.0 : 0.0);

    for (const auto& id : parameterIds)
        parameterChanged (id, currentValueOrDefault (id));

    matrixFade.prepare (rate);
}

void PluginProcessor::prepareFifos()
{
    preFifo.prepare (hostBlockSize.load());
    postFifo.prepare (hostBlockSize.load());
}

//==============================================================================
void PluginProcessor::startTimer (int timerID, int intervalInMilliseconds) noexcept
{
    if (timerID == modifiedTimerId)
        modifiedWatchRunning.store (intervalInMilliseconds > 0);

    MultiTimer::startTimer (timerID, intervalInMilliseconds);
}

void PluginProcessor::stopTimer (int timerID) noexcept
{
    if (timerID == modifiedTimerId)
        modifiedWatchRunning.store (false);

    MultiTimer::stopTimer (timerID);
}

void PluginProcessor::timerCallback (int timerID)
{
    if (timerID == fifoTimerId)
    {
        feedAnalyser();

        // Host automation writes every parameter change into the tree through the undo manager;
        // closing a transaction on every tick keeps its history bounded (nothing in the product
        // undoes). A host's save or restore on its own thread writes through the same manager, which
        // is not thread-safe, and replaces the gains the pending flips (automated on the host's
        // thread) would mirror: a tick that finds the state lock taken leaves both for the next one.
        // A restore drops the flips pending for the state it replaces; a save carries them out.
        const juce::ScopedTryLock guard (stateLock);

        if (guard.isLocked())
        {
            bandGainFlip.applyPending();
            undoManager.beginNewTransaction();
        }
    }
    else if (timerID == modifiedTimerId)
    {
        if (parametersTouched.exchange (false))
        {
            setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
            redDotShown = true;
        }

        if (mainProcessor.latencySamples.load() != getLatencySamples())
            setLatencySamples (mainProcessor.latencySamples.load());
    }
}

void PluginProcessor::feedAnalyser()
{
    if (fifoPrepareRequested.exchange (false))
        prepareFifos();

    const juce::ScopedTryLock guard (analyserLock);

    if (! guard.isLocked())
        return;

    snapshots.fetchLatest();
    const auto length = snapshots.getReadLength();

    if (length < 2)
        return;

    if (! hostIsPlaying.load())
        snapshots.clearHeld();

    const auto* before = snapshots.getReadPointer (0);
    const auto* after = snapshots.getReadPointer (1);

    for (int i = 0; i < length; ++i)
        preFifo.pushNextSampleIntoFifo (before[i]);

    for (int i = 0; i < length; ++i)
        postFifo.pushNextSampleIntoFifo (after[i]);
}

void PluginProcessor::calculateImpulseResponse()
{
    const juce::ScopedTryLock guard (responseLock);

    if (guard.isLocked() && irProcessor.isPrepared())
        irProcessor.calculateImpulseResponse();
}

bool PluginProcessor::isResponseCalculatorPrepared()
{
    const juce::ScopedTryLock guard (responseLock);
    return guard.isLocked() && irProcessor.isPrepared();
}

float PluginProcessor::getCurrentBandQ (int band) const noexcept
{
    const auto& actualQ = mainProcessor.actualQ;
    return juce::isPositiveAndBelow (band, (int) actualQ.size()) ? actualQ[(size_t) band].get() : 0.0f;
}

int PluginProcessor::getScaleIndex() const noexcept
{
    return juce::jlimit (0, Globals::scaleWraperArray.size() - 1, (int) mainProcessor.scale.get());
}

bool PluginProcessor::isEngineBypassed() const noexcept
{
    return mainProcessor.bypass.get() != 0.0f;
}

std::vector<double> PluginProcessor::readResponseMagnitudes()
{
    // The copy the last measurement left: a preparation on the host's thread never touches it.
    return irProcessor.readMagnitudes();
}

float PluginProcessor::takeMeterLevel (int leftSlot, int rightSlot) noexcept
{
    return mainProcessor.getMeters().takeAndReset (leftSlot, rightSlot);
}

//==============================================================================
float PluginProcessor::currentValueOrDefault (const juce::String& parameterID) const
{
    if (auto* value = apvts.getRawParameterValue (parameterID))
    {
        const auto v = value->load();

        if (std::isfinite (v))
            return v;

        if (auto* parameter = apvts.getParameter (parameterID))
            return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    return 0.0f;
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (modifiedWatchRunning.load() && parameterID != Globals::pBypassBtn && parameterID != Globals::pInfoDump)
        parametersTouched.store (true);

    // The engines already play this band mirrored; the flip hands them the value itself.
    if (bandGainFlip.isMirroring (parameterID))
        return;

    // The tree hands over the value it has just stored, so a host that automates every parameter in
    // every block pays no look-up by identifier; only a value that is not a number is looked up, to be
    // replaced by the parameter's default.
    const auto value = std::isfinite (newValue) ? newValue : currentValueOrDefault (parameterID);
    mainProcessor.parameterChanged (parameterID, value);
    responseProcessor.parameterChanged (parameterID, value);
}

bool PluginProcessor::getParam (const juce::String& parameterID)
{
    const auto* flag = mainProcessor.controlEnableFlags.flagFor (parameterID);
    return flag == nullptr || flag->load() != 0;
}

void PluginProcessor::setParam (const juce::String& parameterID, int enabled)
{
    for (auto* engine : { &mainProcessor, &responseProcessor })
        if (auto* flag = engine->controlEnableFlags.flagFor (parameterID))
            flag->store (enabled);

    if (const auto control = SubProcessor::findControlFlag (parameterID); control >= 0)
    {
        const auto& reapplied = SubProcessor::controlFlagParameter (control);
        parameterChanged (reapplied, currentValueOrDefault (reapplied));
        parameterChanged (reapplied, currentValueOrDefault (reapplied));
    }
}

//==============================================================================
// Audio road

void PluginProcessor::updateHostIsPlaying()
{
    // The stand-alone application has no transport (its play head never reports playing), yet the
    // audio it passes is live and the analyser should show it.
    if (wrapperType == wrapperType_Standalone)
    {
        hostIsPlaying.store (true);
        return;
    }

    auto* currentPlayHead = getPlayHead();

    if (currentPlayHead == nullptr)
    {
        hostIsPlaying.store (false);
        return;
    }

    // JUCE's LV2 client knows a position only in the blocks that carry one, and hosts send it when
    // the transport changes; in between, the transport is as it was last reported.
    if (const auto position = currentPlayHead->getPosition())
        hostIsPlaying.store (position->getIsPlaying());
}

template <typename SampleType, typename Render>
void PluginProcessor::renderInPieces (juce::AudioBuffer<SampleType>& buffer, Render&& render)
{
    constexpr auto inPlace = std::is_same_v<SampleType, double>;
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = inPlace ? buffer.getNumChannels() : juce::jmin (buffer.getNumChannels(), doubleBuffer.getNumChannels());
    const auto capacity = doubleBuffer.getNumSamples();

    if (numSamples == 0 || numChannels == 0 || capacity == 0)
        return;

    for (int start = 0; start < numSamples; start += capacity)
    {
        const auto length = juce::jmin (capacity, numSamples - start);
        auto hostPiece = makeView (buffer, numChannels, start, length);

        if constexpr (inPlace)
        {
            silenceUnlessWithinInputRange (hostPiece);
            render (hostPiece);
        }
        else
        {
            // The widening's own range check serves, as silenceUnlessWithinInputRange's would.
            auto piece = makeView (doubleBuffer, numChannels, 0, length);
            auto allWithin = true;

            for (int channel = 0; channel < numChannels; ++channel)
                allWithin = BlockPasses::widenCheckingWithin (hostPiece.getReadPointer (channel), piece.getWritePointer (channel),
                                                              length, (float) Globals::largestInputMagnitude)
                            && allWithin;

            if (! allWithin)
                for (int channel = 0; channel < numChannels; ++channel)
                    juce::FloatVectorOperations::clear (piece.getWritePointer (channel), length);

            render (piece);

            for (int channel = 0; channel < numChannels; ++channel)
                BlockPasses::narrow (piece.getReadPointer (channel), hostPiece.getWritePointer (channel), length);
        }
    }
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    updateHostIsPlaying();
    renderInPieces (buffer, [this, &midi] (juce::AudioBuffer<double>& piece) { renderPiece (piece, midi); });
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    updateHostIsPlaying();
    renderInPieces (buffer, [this, &midi] (juce::AudioBuffer<double>& piece) { renderPiece (piece, midi); });
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    renderInPieces (buffer, [this] (juce::AudioBuffer<double>& piece) { renderHostBypassedPiece (piece); });
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    renderInPieces (buffer, [this] (juce::AudioBuffer<double>& piece) { renderHostBypassedPiece (piece); });
}

void PluginProcessor::renderPiece (juce::AudioBuffer<double>& piece, juce::MidiBuffer& midi)
{
    renderAcrossBypass (piece, midi, isOn (mainProcessor.bypass));
}

void PluginProcessor::renderHostBypassedPiece (juce::AudioBuffer<double>& piece)
{
    // The host switches its own bypass (and may fade it itself): this path is the delayed input at
    // once, while the chain stays fed so that processing resumes from the current signal.
    bypassMix.setCurrentAndTargetValue (1.0);
    juce::MidiBuffer noMidi;
    renderAcrossBypass (piece, noMidi, true);

    // Both snapshots show the delayed block's left channel, the one the analyser reads.
    const auto snapshotLength = juce::jmin (piece.getNumSamples(), snapshots.getCapacity());
    const auto* left = piece.getReadPointer (0);
    auto* before = snapshots.getWritePointer (0);
    auto* after = snapshots.getWritePointer (1);

    for (int i = 0; i < snapshotLength; ++i)
        before[i] = after[i] = static_cast<float> (left[i]);

    snapshots.setWriteLength (snapshotLength);
    snapshots.publish();
}

void PluginProcessor::renderAcrossBypass (juce::AudioBuffer<double>& piece, juce::MidiBuffer& midi, bool bypassed)
{
    // Both paths run in every block: the bypass delay always holds the last samples of the input and
    // the chain's filters and ramps always follow it, so either path can be heard at once. A switch
    // crossfades between the two, which are in step (both delayed by the latency).
    const auto numChannels = juce::jmin (piece.getNumChannels(), bypassedInput.getNumChannels());
    const auto numSamples = piece.getNumSamples();
    auto dry = makeView (bypassedInput, numChannels, 0, numSamples);

    // Nothing below changes the crossfade: it knows now whether the delayed input is heard in this
    // block. When it is not, the delay is only fed, which leaves it as the full pass would.
    bypassMix.setTargetValue (bypassed ? 1.0 : 0.0);

    if (bypassMix.isSmoothing() || bypassMix.getCurrentValue() == 1.0)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            dry.copyFrom (channel, 0, piece, channel, 0, numSamples);

        runBypassDelay (dry);
    }
    else
    {
        mainProcessor.getBypassDelay().push (makeView (piece, numChannels, 0, numSamples));
    }

    if (bypassed)
        routeBlock (piece); // fed, but the analyser keeps the last processed block
    else
        processBlockInDouble (piece, midi);

    if (! bypassMix.isSmoothing())
    {
        if (bypassMix.getCurrentValue() == 1.0)
            for (int channel = 0; channel < numChannels; ++channel)
                piece.copyFrom (channel, 0, dry, channel, 0, numSamples);

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto w = bypassMix.getNextValue();

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* wet = piece.getWritePointer (channel);
            wet[i] += w * (dry.getSample (channel, i) - wet[i]);
        }
    }
}

void PluginProcessor::runBypassDelay (juce::AudioBuffer<double>& buffer) noexcept
{
    mainProcessor.getBypassDelay().process (buffer);
}

void PluginProcessor::processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (isOn (mainProcessor.bypass))
        return;

    processFIFO (buffer, 0);
    routeBlock (buffer);
    processFIFO (buffer, 1);
    snapshots.publish();
}

void PluginProcessor::routeBlock (juce::AudioBuffer<double>& buffer)
{
    const auto stereo = numInputChannels >= 2 && buffer.getNumChannels() >= 2;
    const auto mode = matrixModeOf (mainProcessor.matrix.get());

    if (stereo && matrixFade.follow (mode, isOn (mainProcessor.matrixSolo)))
    {
        routeAcrossMatrixSwitch (buffer);
        return;
    }

    if (! stereo || mode == MatrixMode::stereo)
    {
        // Nothing hears the aligned copy in Stereo: it only holds the input, so that a switch to
        // another mode finds the unprocessed part's history (the filters catch up then).
        if (stereo)
            alignmentDelay.hold (buffer);

        mainProcessor.process (buffer);
    }
    else
    {
        const auto solo = isOn (mainProcessor.matrixSolo);
        routeThroughMatrix (buffer, mode, solo);
    }
}

void PluginProcessor::routeThroughMatrix (juce::AudioBuffer<double>& buffer, std::optional<MatrixMode> mode, bool solo)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // The part the chain leaves alone is taken from the input delayed as the chain delays (latency and
    // filter phase), so the two parts meet again in step.
    auto aligned = makeView (alignedInput, 2, 0, numSamples);
    copyConverting (buffer, aligned, 2, numSamples);
    alignmentDelay.process (aligned);

    // A value that names no choice leaves the block dry (Stereo never comes here: routeBlock runs the
    // whole chain for it).
    if (! mode.has_value() || *mode == MatrixMode::stereo)
        return;

    if (*mode == MatrixMode::left || *mode == MatrixMode::right)
    {
        const auto processed = *mode == MatrixMode::left ? 0 : 1;
        const auto dry = 1 - processed;

        workCopy.setSize (numChannels, numSamples, false, false, true);
        copyConverting (buffer, workCopy, numChannels, numSamples);
        mainProcessor.process (workCopy);

        buffer.copyFrom (processed, 0, workCopy, processed, 0, numSamples);

        if (solo)
            buffer.clear (dry, 0, numSamples);
        else
            buffer.copyFrom (dry, 0, aligned, dry, 0, numSamples);

        return;
    }

    midBuffer.setSize (numChannels, numSamples, false, false, true);
    sideBuffer.setSize (numChannels, numSamples, false, false, true);

    const auto processMidHere = *mode == MatrixMode::mid;
    copyConverting (processMidHere ? buffer : aligned, midBuffer, 2, numSamples);
    copyConverting (processMidHere ? aligned : buffer, sideBuffer, 2, numSamples);

    for (int channel = 2; channel < numChannels; ++channel)
    {
        midBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);
        sideBuffer.copyFrom (channel, 0, buffer, channel, 0, numSamples);
    }

    processMid (midBuffer);

    {
        auto* left = sideBuffer.getWritePointer (0);
        auto* right = sideBuffer.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
            left[i] = right[i] = (left[i] - right[i]) * 0.5;
    }

    mainProcessor.process (processMidHere ? midBuffer : sideBuffer);
    mixMidAndSide (midBuffer, sideBuffer, buffer, *mode, solo);
}

void PluginProcessor::routeAcrossMatrixSwitch (juce::AudioBuffer<double>& buffer)
{
    // One chain can hear only one input: it hears the two routings' inputs crossfaded, and the output
    // blends the two routings' uses of its output and of the aligned dry input alike.
    const auto numSamples = buffer.getNumSamples();
    auto aligned = makeView (alignedInput, 2, 0, numSamples);
    copyConverting (buffer, aligned, 2, numSamples);
    alignmentDelay.process (aligned);

    auto chainPart = makeView (workCopy, 2, 0, numSamples);
    matrixFade.formChainInput (buffer.getArrayOfReadPointers(), chainPart.getArrayOfWritePointers(), numSamples);
    mainProcessor.process (chainPart);
    matrixFade.mixOutput (chainPart.getArrayOfReadPointers(), aligned.getArrayOfReadPointers(),
                          buffer.getArrayOfWritePointers(), numSamples);
}

void PluginProcessor::processFIFO (const juce::AudioBuffer<double>& buffer, int snapshotChannel) noexcept
{
    const auto length = juce::jmin (buffer.getNumSamples(), snapshots.getCapacity());
    auto* out = snapshots.getWritePointer (snapshotChannel);
    const auto* left = buffer.getReadPointer (0);

    if (numInputChannels >= 2 && buffer.getNumChannels() >= 2)
    {
        BlockPasses::averageToFloat (left, buffer.getReadPointer (1), out, length);
    }
    else
    {
        for (int i = 0; i < length; ++i)
            out[i] = static_cast<float> (left[i]);
    }

    snapshots.setWriteLength (length);
}

void PluginProcessor::processMid (juce::AudioBuffer<double>& buffer) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        left[i] = right[i] = static_cast<double> (static_cast<float> ((left[i] + right[i]) * 0.5));
}

void PluginProcessor::mixMidAndSide (const juce::AudioBuffer<double>& mid, const juce::AudioBuffer<double>& side,
                                     juce::AudioBuffer<double>& out, MatrixMode mode, bool solo) noexcept
{
    out.clear();

    // Solo plays the processed part alone: Side as an anti-phase pair, Mid on both channels.
    const auto sideAlone = solo && mode == MatrixMode::side;
    const auto midAlone = solo && mode == MatrixMode::mid;

    const auto* m = mid.getReadPointer (0);
    const auto* s = side.getReadPointer (0);
    auto* left = out.getWritePointer (0);
    auto* right = out.getWritePointer (1);

    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        if (sideAlone)
        {
            left[i] = s[i];
            right[i] = -s[i];
        }
        else if (midAlone)
        {
            left[i] = right[i] = m[i];
        }
        else
        {
            left[i] = m[i] + s[i];
            right[i] = m[i] - s[i];
        }
    }
}

//==============================================================================
// State

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A flip the host set on its own thread is carried out before the save, not after it: a host
    // that saves right after automating Flip Eq stores the gains it will hear.
    bandGainFlip.applyPending();

    const juce::ScopedLock guard (stateLock);
    auto state = apvts.copyState();

    // Whoever saves, with or without an editor ever opened, the state says which version wrote it,
    // so a later version knows which upgrade steps it still needs.
    const auto stored = ExtraSettings::read (state, Globals::pVersion, Globals::pEXTRATree);
    ExtraSettings::write (state, StateUpgrade::thisBuild().versionToRecord (stored), Globals::pVersion, Globals::pEXTRATree, nullptr);

    if (auto xml = state.createXml())
        StateBlob::write (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool PluginProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Marked before the lock is taken, so an editor call that finds the lock held can tell a restore
    // (which it must not wait for) from a short read or write.
    const StateRestoreTracker::Scope restoring (stateRestores);
    const juce::ScopedLock guard (stateLock);

    auto xml = StateBlob::read (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return false;

    auto newState = juce::ValueTree::fromXml (*xml);

    if (! newState.isValid())
        return false;

    // Another version's state is first brought into the form this version reads.
    StateUpgrade::thisBuild().upgrade (newState);
    StateBlob::sanitiseParameterValues (newState, apvts);

    // Whatever is applied must save into a blob that restores again, with room for what the
    // plug-in still writes into it: a state accepted today and refused on the next reload would
    // lose the whole project's settings.
    if (StateBlob::largestSaveBytes (newState, apvts) > StateBlob::maxTextBytes)
        return false;

    // A flip not yet carried out into the parameters was for the gains this state replaces: the
    // state brings its own, already as its Flip Eq wants them.
    bandGainFlip.forgetPending();

    // Parameter changes on this thread now come from the state (the Flip Eq rule leaves them alone).
    const StateRestoreTracker::SweepScope sweeping (stateRestores);
    apvts.replaceState (newState);

    // The tree tells the host only of the values that changed. A host that set another value after
    // the save, which the plug-in took as the same one (a stepped value, a switch), or whose value
    // has not reached the plug-in yet, went on showing its own number; every parameter is therefore
    // announced with the value it holds now. A VST3 host's restore resyncs its controller anyway
    // (the wrapper keeps these quiet meanwhile); an LV2 host learns them in its next run.
    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getValue());

    return true;
}

void PluginProcessor::setEXTRAState (juce::var value, juce::String key, juce::String tag)
{
    // A state is accepted only when its saves stay within the reader's limit, counting every entry
    // the plug-in writes at its longest: an entry not counted there could outgrow it.
    jassert (StateBlob::isPluginEntry (key) || ! tag.equalsIgnoreCase (Globals::pEXTRATree));

    if (! enterStateLockUnlessRestoring())
        return;

    ExtraSettings::write (apvts.state, value, key, tag, &undoManager);
    stateLock.exit();
}

juce::var PluginProcessor::getEXTRAState (juce::String key, juce::String tag)
{
    if (! enterStateLockUnlessRestoring())
        return ExtraSettings::missingEntryText;

    auto value = ExtraSettings::read (apvts.state, key, tag);
    stateLock.exit();
    return value;
}

bool PluginProcessor::enterStateLockUnlessRestoring()
{
    // The editor reads and writes EXTRA entries from control callbacks, some of which run inside a
    // parameter's listener callback and so hold that parameter's listener lock. A restore on the host's
    // thread holds stateLock and, while the tree sweeps the new values into the parameters, waits for
    // the same listener locks: waiting here would deadlock. The message thread therefore gives way to a
    // restore (which replaces what it would have read or written anyway); every other caller waits.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        stateLock.enter();
        return true;
    }

    while (! stateLock.tryEnter())
    {
        if (stateRestores.isApplying())
            return false;

        std::this_thread::yield();
    }

    return true;
}

void PluginProcessor::setDefaultPresetParam (juce::var value, juce::String key, juce::String tag)
{
    presetManager.writeExtraIntoDefaultPreset (value, key, tag);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
