/*
 * Hosts one LV2 plug-in through lilv for benchmarking: the constructor builds the features,
 * options and buffers, connects every port once and activates the instance, and each later call
 * only refills those buffers and runs it. Atom inputs are reset to empty sequences and atom
 * outputs to free space before every run. A plug-in that asks for the worker schedules requests
 * into a fixed byte buffer. runWorker drains that buffer on the calling thread right after each
 * run, then drains the responses the work produced, then calls end_run.
 */
#include "LilvBenchPlugin.h"

// The forge's helpers trip our warning flags (GCC's and clang's).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#if defined(__clang__)
 #pragma clang diagnostic ignored "-Wcast-align"
 #pragma clang diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>

#include <cmath>
#include <cstring>

namespace
{
/** A lilv node made from a URI, freed with its scope. */
struct UriNode
{
    UriNode (LilvWorld* world, const char* uri) : node (lilv_new_uri (world, uri)) {}
    ~UriNode() { lilv_node_free (node); }
    UriNode (const UriNode&) = delete;
    UriNode& operator= (const UriNode&) = delete;
    LilvNode* node;
};

/** Appends one message (its size, then its bytes padded to 8) to a fixed buffer; false when full. */
bool append (std::vector<uint8_t>& buffer, size_t& used, uint32_t size, const void* data)
{
    // Rounds the length prefix plus payload up to a multiple of 8, e.g. size 5 gives 4+5+7=16,
    // masked to 16, and size 4 gives 15, masked to 8.
    const auto padded = (sizeof (uint32_t) + size + 7u) & ~size_t (7);
    // On overflow nothing is written and used stays as it was, so earlier messages are kept and
    // the caller reports no space.
    if (used + padded > buffer.size())
        return false;

    std::memcpy (buffer.data() + used, &size, sizeof (uint32_t));
    std::memcpy (buffer.data() + used + sizeof (uint32_t), data, size);
    used += padded;
    return true;
}

template <typename Each>
void forEachMessage (const std::vector<uint8_t>& buffer, size_t used, Each&& each)
{
    // Walks the layout append writes, stepping by the same padded size, so at lands exactly on
    // used when every message has been read.
    for (size_t at = 0; at < used;)
    {
        uint32_t size = 0;
        std::memcpy (&size, buffer.data() + at, sizeof (uint32_t));
        each (size, buffer.data() + at + sizeof (uint32_t));
        at += (sizeof (uint32_t) + size + 7u) & ~size_t (7);
    }
}
} // namespace

LilvBenchPlugin::LilvBenchPlugin (LilvBenchWorld& w, const LilvPlugin* plugin, double sampleRate, int maxBlock,
                                  const std::vector<Control>& controls)
    : world (w), maximumBlock (maxBlock), rate ((float) sampleRate)
{
    // A null plug-in leaves instance null, so isLoaded reports false and the destructor frees
    // nothing.
    if (plugin == nullptr)
        return;

    auto* lilv = world.getWorld();
    uri = lilv_node_as_uri (lilv_plugin_get_uri (plugin));
    sequenceType = world.map (LV2_ATOM__Sequence);
    chunkType = world.map (LV2_ATOM__Chunk);

    const auto intType = world.map (LV2_ATOM__Int), floatType = world.map (LV2_ATOM__Float);
    // Each option points at a member, so those members must keep their address for the instance's
    // life; the nominal length reuses maximumBlock, and the all-zero last entry ends the list.
    options = { { LV2_OPTIONS_INSTANCE, 0, world.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maximumBlock },
                { LV2_OPTIONS_INSTANCE, 0, world.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minimumBlock },
                { LV2_OPTIONS_INSTANCE, 0, world.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &maximumBlock },
                { LV2_OPTIONS_INSTANCE, 0, world.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &rate },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    mapFeature = { LV2_URID__map, world.getMap() };
    unmapFeature = { LV2_URID__unmap, world.getUnmap() };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature };

    const UriNode scheduleNode (lilv, LV2_WORKER__schedule), workerNode (lilv, LV2_WORKER__interface);
    if (lilv_plugin_has_feature (plugin, scheduleNode.node) || lilv_plugin_has_extension_data (plugin, workerNode.node))
    {
        // A non-null handle here is what later marks the worker as requested, when the extension
        // data is fetched after instantiation.
        scheduleData = { this, scheduleWork };
        scheduleFeature = { LV2_WORKER__schedule, &scheduleData };
        features.push_back (&scheduleFeature);
        requests.resize (workerCapacity);
        responses.resize (workerCapacity);
    }

    // The null terminator must come last, after the optional schedule feature has been added.
    features.push_back (nullptr);
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

    if (instance == nullptr)
        return;

    if (scheduleData.handle != nullptr)
        worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (instance, LV2_WORKER__interface));

    const UriNode audioClass (lilv, LV2_CORE__AudioPort), cvClass (lilv, LV2_CORE__CVPort), controlClass (lilv, LV2_CORE__ControlPort),
        atomClass (lilv, LV2_ATOM__AtomPort), inputClass (lilv, LV2_CORE__InputPort), designation (lilv, LV2_CORE__designation),
        freeWheeling (lilv, LV2_CORE__freeWheeling);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    // lilv leaves NaN where a port gives no minimum, maximum or default, which the isfinite checks
    // below cover.
    std::vector<float> minimum (numPorts), maximum (numPorts), defaults (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, minimum.data(), maximum.data(), defaults.data());

    // Every vector that ports point into is sized before the first connection and never grows after.
    controlValues.assign (numPorts, 0.0f);
    audioStorage.reserve (numPorts);
    atomInputs.reserve (numPorts);
    atomOutputs.reserve (numPorts);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = lilv_port_is_a (plugin, port, inputClass.node);

        if (lilv_port_is_a (plugin, port, audioClass.node) || lilv_port_is_a (plugin, port, cvClass.node))
        {
            audioStorage.emplace_back ((size_t) maximumBlock, 0.0f);
            (isInput ? audioInputs : audioOutputs).push_back ({ index, audioStorage.back().data() });
            lilv_instance_connect_port (instance, index, audioStorage.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
            auto& value = controlValues[index];
            // Falls back from the default to the minimum, then to 0, e.g. no default but a minimum
            // of -1 gives -1.
            value = std::isfinite (defaults[index]) ? defaults[index] : (std::isfinite (minimum[index]) ? minimum[index] : 0.0f);

            auto* designated = lilv_port_get (plugin, port, designation.node);
            // A freewheeling port reads 0, whatever its default, so the plug-in runs as in real
            // time.
            if (designated != nullptr && lilv_node_equals (designated, freeWheeling.node))
                value = 0.0f;
            lilv_node_free (designated);

            const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
            // Only input ports take given values, and when a symbol appears twice the later entry
            // wins.
            for (const auto& control : controls)
                if (isInput && control.symbol == symbol)
                    value = control.value;

            lilv_instance_connect_port (instance, index, &value);
        }
        else if (lilv_port_is_a (plugin, port, atomClass.node))
        {
            auto& atoms = isInput ? atomInputs : atomOutputs;
            // 65536 bytes as 8192 64-bit words, which keeps the atom headers 8-byte aligned.
            atoms.push_back ({ index, std::vector<uint64_t> (atomCapacity / sizeof (uint64_t)) });
            lilv_instance_connect_port (instance, index, atoms.back().storage.data());
        }
        else
        {
            // A port of a kind this host does not know: connected to nothing, as lv2:connectionOptional allows.
            lilv_instance_connect_port (instance, index, nullptr);
        }
    }

    // The sequence headers are written before activation so the first run already sees a valid
    // input and output.
    clearSequences();
    lilv_instance_activate (instance);
}

LilvBenchPlugin::~LilvBenchPlugin()
{
    if (instance != nullptr)
    {
        // Deactivation comes before freeing, as activation came after instantiation.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

void LilvBenchPlugin::connectAudioInput (int index, float* buffer)
{
    // index must be below getNumAudioInputs(); afterwards audioInput returns the caller's buffer,
    // which must hold every later block's samples.
    auto& port = audioInputs[(size_t) index];
    port.buffer = buffer;
    lilv_instance_connect_port (instance, port.index, buffer);
}

void LilvBenchPlugin::sendPatchSets (const std::vector<PatchValue>& values, int numSamples)
{
    // Without an atom input there is nowhere to send the messages, and no block is run.
    if (atomInputs.empty())
        return;

    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, world.getMap());
    // The messages go to the first atom input only, overwriting its empty sequence.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomInputs.front().storage.data()), atomCapacity);
    LV2_Atom_Forge_Frame sequence;
    // Unit 0 means event times are in audio frames.
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& value : values)
    {
        // Every message is stamped at frame 0, so all of them arrive before the first sample of
        // the block.
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, world.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, world.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, world.map (value.property.c_str()));
        lv2_atom_forge_key (&forge, world.map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value.value);
        lv2_atom_forge_pop (&forge, &object);
    }

    // Closing the sequence frame writes its final size into the header.
    lv2_atom_forge_pop (&forge, &sequence);

    for (auto& output : atomOutputs)
    {
        auto* atom = reinterpret_cast<LV2_Atom*> (output.storage.data());
        atom->size = (uint32_t) (atomCapacity - sizeof (LV2_Atom));
        atom->type = chunkType;
    }

    // The worker runs after the block, so any work the messages trigger is included; the inputs
    // are then emptied so the messages are not replayed.
    lilv_instance_run (instance, (uint32_t) numSamples);
    runWorker();
    clearSequences();
}

void LilvBenchPlugin::run (int numSamples) noexcept
{
    // Emptying first means the previous block's events are not seen again, and the outputs get
    // back their full space.
    clearSequences();
    lilv_instance_run (instance, (uint32_t) numSamples);
    runWorker();
}

void LilvBenchPlugin::clearSequences() noexcept
{
    for (auto& input : atomInputs)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (input.storage.data());
        // A size of just the body header describes a sequence with no events.
        sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
        sequence->atom.type = sequenceType;
        sequence->body.unit = 0;
        sequence->body.pad = 0;
    }

    for (auto& output : atomOutputs)
    {
        auto* atom = reinterpret_cast<LV2_Atom*> (output.storage.data());
        // The size an output atom carries is the space left for the plug-in to write in,
        // 65536-8=65528 bytes, under the Chunk type.
        atom->size = (uint32_t) (atomCapacity - sizeof (LV2_Atom));
        atom->type = chunkType;
    }
}

LV2_Worker_Status LilvBenchPlugin::scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    auto& self = *static_cast<LilvBenchPlugin*> (handle);
    // Called by the plug-in during run; the handle is the this set in scheduleData.
    return append (self.requests, self.requestBytes, size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

LV2_Worker_Status LilvBenchPlugin::respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    auto& self = *static_cast<LilvBenchPlugin*> (handle);
    // Called from work during runWorker, with this passed as the respond handle.
    return append (self.responses, self.responseBytes, size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

void LilvBenchPlugin::runWorker() noexcept
{
    if (worker == nullptr)
        return;

    auto* handle = lilv_instance_get_handle (instance);

    // work may call respond, so responses made during this pass are delivered in the same pass
    // below.
    if (worker->work != nullptr)
        forEachMessage (requests, requestBytes, [&] (uint32_t size, const void* data) { worker->work (handle, respond, this, size, data); });
    // The buffer is emptied whether or not work exists, so requests never build up.
    requestBytes = 0;

    if (worker->work_response != nullptr)
        forEachMessage (responses, responseBytes, [&] (uint32_t size, const void* data) { worker->work_response (handle, size, data); });
    responseBytes = 0;

    // end_run comes after every response, marking the end of this block's worker cycle.
    if (worker->end_run != nullptr)
        worker->end_run (handle);
}
