#pragma once

#include "LilvBenchWorld.h"

#include <lv2/options/options.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <string>
#include <vector>

/** One LV2 plug-in instance as a plain host runs it: every port is connected once, before
    activation, and each block then only refills what a host refills.

    - Audio ports get buffers of the largest block, owned here (an input may be given another
      instance's output instead, for plug-ins in series).
    - Control inputs take their default, or the value given by symbol; a freewheeling port reads 0.
      Control outputs write into slots nobody reads.
    - Atom inputs hold an empty sequence, atom outputs 64 KiB of space, restored before every run.
    - A plug-in that asks for the worker gets one, run on the calling thread after each block, as
      an offline host does; its work is part of the block's cost.

    Everything is made in the constructor; run() touches only what was made there. */
class LilvBenchPlugin
{
public:
    struct Control
    {
        std::string symbol;
        float value;
    };

    LilvBenchPlugin (LilvBenchWorld& world, const LilvPlugin* plugin, double sampleRate, int maximumBlock,
                     const std::vector<Control>& controls = {});
    ~LilvBenchPlugin();

    LilvBenchPlugin (const LilvBenchPlugin&) = delete;
    LilvBenchPlugin& operator= (const LilvBenchPlugin&) = delete;

    bool isLoaded() const noexcept { return instance != nullptr; }
    const std::string& getUri() const noexcept { return uri; }

    /** The buffers of the audio ports, in port order; an input's buffer is where the host writes. */
    int getNumAudioInputs() const noexcept { return (int) audioInputs.size(); }
    int getNumAudioOutputs() const noexcept { return (int) audioOutputs.size(); }
    float* audioInput (int index) noexcept { return audioInputs[(size_t) index].buffer; }
    float* audioOutput (int index) noexcept { return audioOutputs[(size_t) index].buffer; }

    /** Connects an audio input to a buffer of the caller's (another plug-in's output), once. */
    void connectAudioInput (int index, float* buffer);

    /** Sends the values as patch:Set messages (property = URI prefix + ":" + id) in one block. */
    struct PatchValue
    {
        std::string property;
        float value;
    };
    void sendPatchSets (const std::vector<PatchValue>& values, int numSamples);

    /** One block: the output sequences' space restored, the plug-in's run, then its worker. */
    void run (int numSamples) noexcept;

private:
    struct AudioPort
    {
        uint32_t index;
        float* buffer;
    };

    struct AtomPort
    {
        uint32_t index;
        std::vector<uint64_t> storage;
    };

    static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle, uint32_t size, const void* data);
    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle, uint32_t size, const void* data);
    void runWorker() noexcept;
    void clearSequences() noexcept;

    static constexpr size_t atomCapacity = 65536;
    static constexpr size_t workerCapacity = 65536;

    LilvBenchWorld& world;
    LilvInstance* instance = nullptr;
    std::string uri;

    std::vector<std::vector<float>> audioStorage;
    std::vector<AudioPort> audioInputs, audioOutputs;
    std::vector<float> controlValues;
    std::vector<AtomPort> atomInputs, atomOutputs;
    LV2_URID sequenceType = 0, chunkType = 0;

    int32_t maximumBlock = 0, minimumBlock = 1;
    float rate = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Worker_Schedule scheduleData {};
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {}, scheduleFeature {};
    std::vector<const LV2_Feature*> features;

    // The worker's requests and answers, each as a size and its bytes, in fixed buffers.
    const LV2_Worker_Interface* worker = nullptr;
    std::vector<uint8_t> requests, responses;
    size_t requestBytes = 0, responseBytes = 0;
};
