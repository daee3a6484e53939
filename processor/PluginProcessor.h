#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "pages/SingleChannelSampleFifo.h"
#include "presets/PresetManager.h"
#include "processor/BandGainFlip.h"
#include "processor/Globals.h"
#include "processor/MatrixCrossfade.h"
#include "processor/MatrixMode.h"
#include "processor/ParameterText.h"
#include "processor/SnapshotExchange.h"
#include "processor/StateRestoreTracker.h"

#include <atomic>
#include <memory>
#include <vector>

// The DSP objects are only named here: the editor includes this header, and a change in a DSP header
// should rebuild the code that uses the engines, not the editor.
class DryPathAligner;
class IRProcessor;
class SubProcessor;

namespace stk
{
class Stk;
}

/** The plug-in object the host creates, one per instance.

    It declares a stereo (or mono) bus pair, owns the two signal engines (Main processes the audio,
    Response is measured by the response graph), the 81 host parameters and their tree, the state blob
    with its EXTRA settings, the Default preset, the analyser snapshots and FIFOs and the A/B slots.

    Threads:
    - processBlock and its siblings run on the host's audio thread: no allocation, no locks.
    - parameterChanged runs on whatever thread changed a parameter; it forwards the tree's value to
      both engines and touches only atomics.
    - The state operations run wherever the host calls them (never on the audio thread); the EXTRA
      operations on the message thread. One lock keeps them from overlapping.
    - Both timers, the editor, the analyser and the response measurement run on the message thread.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    /** No host program list: the presets live in the plug-in's own browser. A one-entry list would
        show hosts a program that selecting changes nothing (JUCE's VST3 wrapper offers no program
        change for a single program, and JUCE's LV2 manifest would declare it as a preset). */
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /** Replaces the block's content with the state blob (also the content of every preset file).
        Every save names the version that wrote it (or the newer version the state came from). */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores a state blob whole or not at all (restoreState). */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Restores a state blob whole or not at all, and says which. Anything that is not a complete
        state of this plug-in as StateBlob::read() takes it, and a state whose saves could grow past
        the blob reader's limit (StateBlob::largestSaveBytes), changes nothing and gives false;
        non-finite parameter values in it become the parameters' defaults, and a parameter it lacks
        takes its default. */
    bool restoreState (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Timer 8 feeds the analyser FIFOs, timer 0 watches for modifications (see the identifiers). */
    void timerCallback (int timerID) override;

    /** Forwards the tree's current value of the parameter to Main, then Response. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Starts one of the processor's timers. The preset browser arms the modified-state watch
        (modifiedTimerId) with these; they keep an atomic copy of its state for the audio thread. */
    void startTimer (int timerID, int intervalInMilliseconds) noexcept;
    void stopTimer (int timerID) noexcept;

    //==============================================================================
    /** Writes one EXTRA entry (every child of type tag whose "id" equals key, both ignoring case), or
        appends one; through the undo manager, without notifying the host. Message thread. */
    void setEXTRAState (juce::var value, juce::String key, juce::String tag);

    /** Reads one EXTRA entry (the first whose type and "id" match, both ignoring case); the text
        "Invalid Tree!!" when there is none. Message thread. */
    juce::var getEXTRAState (juce::String key, juce::String tag);

    /** Writes one EXTRA entry into the Default preset file of the presets folder; nothing happens when
        that file is missing or not a state of this plug-in. Message thread. */
    void setDefaultPresetParam (juce::var value, juce::String key, juce::String tag);

    /** The Main engine's temporary-enable flag for a control (identifiers compared ignoring case);
        true for identifiers without a flag. */
    bool getParam (const juce::String& parameterID);

    /** Sets a control's temporary-enable flag (1 enabled, 0 disabled) in both engines and re-applies
        the control's value at once; a band's min-Q and gain flags take effect at its next update. */
    void setParam (const juce::String& parameterID, int enabled);

    /** Runs one response measurement unless the engines are being prepared at that moment, in which
        case the previous measurement stays. Message thread; use instead of calling irProcessor directly. */
    void calculateImpulseResponse();

    /** The response calculator is prepared; false while the engines are being prepared. Message thread. */
    bool isResponseCalculatorPrepared();

    //==============================================================================
    // What the editor's views read from the engines: their small sources (pages/EngineSources.h)
    // are wired to these, so no view reaches into an engine.

    /** The Q (no unit) the Main engine's band (0-based) last received, before the min-Q flag; 0 for an
        index outside the bands. Any thread: reads an atomic the parameter thread writes. */
    float getCurrentBandQ (int band) const noexcept;

    /** The index of the Main engine's frequency scale in Globals::scaleWraperArray, limited to the
        table. Any thread: reads an atomic. */
    int getScaleIndex() const noexcept;

    /** The Main engine's Bypass parameter is on. Any thread: reads an atomic. */
    bool isEngineBypassed() const noexcept;

    /** The magnitudes of the last response measurement's first half of bins, linear (none before
        the first one); clears the calculator's busy flag. Message thread; returns a copy. */
    std::vector<double> readResponseMagnitudes();

    /** The louder of a left/right pair of the Main engine's meter slots in dB, resetting both to the
        floor (the last reading again when nothing new was posted). Message thread; no allocation. */
    float takeMeterLevel (int leftSlot, int rightSlot) noexcept;

    //==============================================================================
    /** The engine with the given identifier. */
    SubProcessor& getSubProcessor (Globals::ProcessorIDs id) noexcept { return id == Globals::Main ? mainProcessor : responseProcessor; }

    static constexpr int fifoTimerId = 8;
    static constexpr int modifiedTimerId = 0;
    static constexpr int fifoTimerIntervalMs = 50;
    static constexpr int modifiedTimerIntervalMs = 1000;

    //==============================================================================
    // Members, in construction order.
    /** The engines and the dry path's delay, defined beside the processor's code; the references
        below name them (set once, valid for the processor's life). */
    struct Engines;
    std::unique_ptr<Engines> engines;
    stk::Stk& stkContext;
    SubProcessor& mainProcessor;
    SubProcessor& responseProcessor;

    juce::String wrapperTypeName;
    juce::String osDescription;
    juce::String previousVersion;
    PresetManager presetManager;

    /** A parameter changed while the modified-state watch runs (set from any thread). */
    std::atomic<bool> parametersTouched { false };
    /** EXTRA settings changed that the host should save again (message thread). */
    bool extraStateChanged = false;

    /** The host's rate and maximum block size (written by prepareToPlay, read by the editor's pages). */
    std::atomic<double> hostSampleRate { 44100.0 };
    std::atomic<int> hostBlockSize { 512 };
    int numInputChannels = 2;

    juce::MemoryBlock compareStateSlot0, compareStateSlot1;
    int compareSlot = 0;

    juce::Array<juce::String> parameterIds;

    juce::UndoManager undoManager;
    /** Held by a thread other than the message thread while it destroys the processor, from the
        destructor's start until the parameter state below is gone: declared before it, released
        after it. Only plain members are destroyed under it. */
    std::optional<juce::MessageManagerLock> teardownLock;
    /** Held by a thread other than the message thread while it constructs the processor, from before
        the parameter state until the constructor ends: the state starts its timer before it fills its
        parameter table, and that timer runs on the plug-in's message thread. */
    std::optional<juce::MessageManagerLock> constructionLock;
    juce::AudioProcessorValueTreeState apvts;
    /** The response calculator (a component: it goes while the teardown lock is held, before apvts). */
    std::unique_ptr<IRProcessor> responseCalculator;
    IRProcessor& irProcessor;

    SingleChannelSampleFifo<juce::AudioBuffer<float>> preFifo { 0 };
    SingleChannelSampleFifo<juce::AudioBuffer<float>> postFifo { 0 };

    /** The host transport plays (written every block): a block without a position keeps the last
        reported state; no play head means not playing; the stand-alone application always plays. */
    std::atomic<bool> hostIsPlaying { false };

    juce::AudioBuffer<double> midBuffer, sideBuffer;

    /** The main panel stores the EQ graph type here. */
    std::atomic<float> graphTypeMirror { 0.0f };

    /** The modified-state dot is shown (message thread). */
    bool redDotShown = false;

    /** Marks every whole-state restore (setStateInformation) begun and finished, from any thread. */
    StateRestoreTracker stateRestores;

    /** Mirrors the band gains when Flip Eq changes, with or without an editor. */
    BandGainFlip bandGainFlip { apvts, stateRestores, { &mainProcessor, &responseProcessor } };

private:
    /** Takes constructionLock when this thread must keep the message thread still; returns the
        processor, for the parameter state's initialiser. */
    PluginProcessor& holdMessageThreadWhileConstructing();

    /** The Bypass parameter, found once: the tree never replaces its parameters. */
    juce::AudioProcessorParameter* bypassParameter = nullptr;

private:
    //==============================================================================
    /** Runs render over the block in pieces no longer than the prepared size, in double precision:
        a float block passes through the prepared double buffer, a double block is worked in place.
        Longer blocks than prepared are split rather than let any storage grow on the audio thread. */
    template <typename SampleType, typename Render>
    void renderInPieces (juce::AudioBuffer<SampleType>& buffer, Render&& render);

    void renderPiece (juce::AudioBuffer<double>& piece, juce::MidiBuffer& midi);
    void renderHostBypassedPiece (juce::AudioBuffer<double>& piece);

    void processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    void routeBlock (juce::AudioBuffer<double>& buffer);
    void renderAcrossBypass (juce::AudioBuffer<double>& piece, juce::MidiBuffer& midi, bool bypassed);
    void processChunk (juce::AudioBuffer<double>& buffer);
    void routeThroughMatrix (juce::AudioBuffer<double>& buffer, std::optional<MatrixMode> mode, bool solo);
    void routeAcrossMatrixSwitch (juce::AudioBuffer<double>& buffer);
    void processFIFO (const juce::AudioBuffer<double>& buffer, int snapshotChannel) noexcept;
    static void processMid (juce::AudioBuffer<double>& buffer) noexcept;
    void mixMidAndSide (const juce::AudioBuffer<double>& mid, const juce::AudioBuffer<double>& side,
                        juce::AudioBuffer<double>& out, MatrixMode mode, bool solo) noexcept;
    void runBypassDelay (juce::AudioBuffer<double>& buffer) noexcept;
    void updateHostIsPlaying();
    void feedAnalyser();
    void prepareFifos();
    float currentValueOrDefault (const juce::String& parameterID) const;

    //==============================================================================
    // Preallocated work storage of the audio thread (sized in prepareToPlay).
    juce::AudioBuffer<double> doubleBuffer;
    juce::AudioBuffer<double> workCopy;
    juce::AudioBuffer<double> alignedInput;
    /** Delays the part of the signal the chain does not process in the L, R, Mid and Side modes as
        the chain delays the part it does (its latency and its filters' phase), so they stay aligned. */
    DryPathAligner& alignmentDelay;
    /** The input through the bypass delay, formed for every block so that a switch finds it current. */
    juce::AudioBuffer<double> bypassedInput;
    /** 0 = processed, 1 = bypassed; glides between the two aligned paths when Bypass switches. */
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> bypassMix;
    /** Glides between two matrix routings after a switch of Matrix or its Solo. */
    MatrixCrossfade matrixFade;
    SnapshotExchange snapshots;

    std::atomic<bool> modifiedWatchRunning { false };
    std::atomic<bool> fifoPrepareRequested { false };

    /** Held while the engines and the response calculator are prepared, and while a measurement runs. */
    juce::CriticalSection responseLock;
    /** Held while prepareToPlay resizes the snapshots and while timer 8 reads them. */
    juce::CriticalSection analyserLock;
    /** Keeps the host's state calls and the EXTRA operations from overlapping. */
    juce::CriticalSection stateLock;
    /** Enters stateLock and returns true, or, on the message thread while a restore holds the lock,
        returns false without waiting (see the definition for why). */
    bool enterStateLockUnlessRestoring();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
