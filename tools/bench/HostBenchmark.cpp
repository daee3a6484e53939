// SkyloopHostBench: the CPU the whole plug-in costs a host, measured from outside. The built LV2 runs
// in-process under lilv (the host's own run call and nothing else is timed) and the built VST3 under
// JUCE's VST3 host (its processBlock, which includes JUCE's host side of the VST3 calls), at 48 kHz,
// at the defaults and at a busy setting, in blocks of 32, 64, 512 and 2048 samples.
//
//     SkyloopHostBench --lv2=<bundle.lv2> [--vst3=<bundle.vst3>] [--seconds=10] [--rounds=3]
//                      [--blocks=32,64] [--settings=defaults]
//
// --blocks and --settings keep only the cases named (for a profiler run of one case).
// Each case plays the given seconds of stereo noise; rounds alternate over every case and each case
// keeps its cheapest round (a preemption only makes a round dearer). Prints ms of thread CPU time per
// second of audio.

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterTable.h"

#include <lilv/lilv.h>

// The forge's helpers (from the LV2 headers JUCE ships) trip our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <ctime>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSizes[] { 32, 64, 512, 2048 };

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** A parameter's identifier and its value in its own unit (dB, %, index, 0/1). */
struct Value
{
    const char* id;
    float plain;
};

struct Setting
{
    const char* name;
    std::vector<Value> values;
};

/** The engine benchmark's busy setting (tests/dsp/EngineTestHelpers.h): every drive stage, both
    saturation amounts, every band boosted or cut. */
std::vector<Setting> settings()
{
    return { { "defaults", {} },
             { "busy",
               { { "kx_t226_drive_sldr", 70.0f }, { "kx_t226_sat1_sldr", 80.0f }, { "kx_t226_sat2_sldr", 60.0f }, { "kx_t226_sat3_sldr", 40.0f }, { "kx_t226_sat4_sldr", 55.0f }, { "kx_t226_sat5_sldr", 30.0f }, { "kx_t226_sat6_sldr", 65.0f }, { "kx_t226_voi_sldr", 2.5f }, { "kx_t226_voisat_sldr", 60.0f }, { "kx_t226_eqsat_sldr", 70.0f }, { "kx_t226_eqgain31_sldr", 4.0f }, { "kx_t226_eqgain63_sldr", -3.0f }, { "kx_t226_eqgain125_sldr", 6.5f }, { "kx_t226_eqgain250_sldr", -7.0f }, { "kx_t226_eqgain500_sldr", 2.0f }, { "kx_t226_eqgain1k_sldr", -1.5f }, { "kx_t226_eqgain2k_sldr", 9.0f }, { "kx_t226_eqgain4k_sldr", -4.5f }, { "kx_t226_eqgain8k_sldr", 3.0f }, { "kx_t226_eqgain16k_sldr", -10.0f }, { "kx_t226_eqmul_sldr", 20.0f }, { "kx_t226_drivemulti_sldr", -15.0f } } } };
}

/** Stereo noise at -12 dBFS, the same every run. */
juce::AudioBuffer<float> noise (int numSamples)
{
    juce::AudioBuffer<float> signal (2, numSamples);
    juce::Random random (226);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            signal.setSample (c, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

    return signal;
}

//==============================================================================
/** One instance of the LV2 under lilv, with the features and ports a host gives it. */
class Lv2Host
{
public:
    Lv2Host (const juce::File& bundle, int maxBlock) : maximumBlock (maxBlock)
    {
        world = lilv_world_new();
        auto bundlePath = bundle.getFullPathName();
        if (! bundlePath.endsWithChar ('/'))
            bundlePath << "/";
        auto* bundleUri = lilv_new_file_uri (world, nullptr, bundlePath.toRawUTF8());
        lilv_world_load_bundle (world, bundleUri);
        lilv_node_free (bundleUri);

        const auto* plugins = lilv_world_get_all_plugins (world);
        LILV_FOREACH (plugins, it, plugins)
        {
            const auto* candidate = lilv_plugins_get (plugins, it);
            if (juce::String (lilv_node_as_uri (lilv_plugin_get_uri (candidate))).contains ("t226-skyloop"))
                plugin = candidate;
        }

        if (plugin == nullptr)
            return;

        pluginUri = lilv_node_as_uri (lilv_plugin_get_uri (plugin));
        mapFeatureData = { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<Lv2Host*> (h)->map (uri); } };
        unmapFeatureData = { this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<Lv2Host*> (h)->unmap (urid); } };

        const auto intType = map (LV2_ATOM__Int), floatType = map (LV2_ATOM__Float);
        static const float rate = (float) sampleRate;
        options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maximumBlock },
                    { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minimumBlock },
                    { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &maximumBlock },
                    { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &rate },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

        mapFeature = { LV2_URID__map, &mapFeatureData };
        unmapFeature = { LV2_URID__unmap, &unmapFeatureData };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
        if (instance == nullptr)
            return;

        atomIn.resize (atomCapacity / sizeof (uint64_t));
        atomOut.resize (atomCapacity / sizeof (uint64_t));
        silence.assign ((size_t) maximumBlock, 0.0f);
        lilv_instance_connect_port (instance, 4, atomIn.data());
        lilv_instance_connect_port (instance, 5, atomOut.data());
        lilv_instance_connect_port (instance, 6, &latency);
        lilv_instance_connect_port (instance, 7, &freeWheeling);
        lilv_instance_connect_port (instance, 8, &enabled);
        clearInput();
        lilv_instance_activate (instance);
    }

    ~Lv2Host()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }

        lilv_world_free (world);
    }

    bool isLoaded() const noexcept { return instance != nullptr; }

    /** Sends the values as patch:Set messages in one block. */
    void apply (const std::vector<Value>& values, const float* const* input, float* const* output)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &mapFeatureData);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), atomCapacity);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        for (const auto& value : values)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, map ((pluginUri + ":" + value.id).c_str()));
            lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value.plain);
            lv2_atom_forge_pop (&forge, &object);
        }

        lv2_atom_forge_pop (&forge, &sequence);
        run (input, output, maximumBlock);
        clearInput();
    }

    /** One block as a host runs it: ports connected to the block's audio, the output atom port
        given its full capacity, then the plug-in's run. */
    void run (const float* const* input, float* const* output, int numSamples) noexcept
    {
        lilv_instance_connect_port (instance, 0, const_cast<float*> (input[0]));
        lilv_instance_connect_port (instance, 1, const_cast<float*> (input[1]));
        lilv_instance_connect_port (instance, 2, output[0]);
        lilv_instance_connect_port (instance, 3, output[1]);

        auto* out = reinterpret_cast<LV2_Atom*> (atomOut.data());
        out->size = (uint32_t) (atomCapacity - sizeof (LV2_Atom));
        out->type = map (LV2_ATOM__Chunk);
        lilv_instance_run (instance, (uint32_t) numSamples);
    }

private:
    LV2_URID map (const char* uri)
    {
        const auto found = uridOf.find (uri);
        if (found != uridOf.end())
            return found->second;

        uris.emplace_back (uri);
        return uridOf[uri] = (LV2_URID) uris.size();
    }

    const char* unmap (LV2_URID urid) const { return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr; }

    void clearInput()
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (atomIn.data());
        sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
        sequence->atom.type = map (LV2_ATOM__Sequence);
        sequence->body.unit = 0;
        sequence->body.pad = 0;
    }

    static constexpr size_t atomCapacity = 65536;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string pluginUri;
    std::map<std::string, LV2_URID> uridOf;
    std::vector<std::string> uris;

    int32_t maximumBlock = 0, minimumBlock = 1;
    LV2_URID_Map mapFeatureData {};
    LV2_URID_Unmap unmapFeatureData {};
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;

    std::vector<uint64_t> atomIn, atomOut;
    std::vector<float> silence;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};

//==============================================================================
/** One instance of the VST3 under JUCE's VST3 host. */
class Vst3Host
{
public:
    Vst3Host (const juce::File& bundle, int blockSize)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());

        if (types.isEmpty())
            return;

        juce::String error;
        instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

        if (instance == nullptr)
            return;

        instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
    }

    ~Vst3Host()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    bool isLoaded() const noexcept { return instance != nullptr; }

    /** Sets each value through the hosted parameter of the same name (VST3 identifiers are hashes). */
    void apply (const std::vector<Value>& values)
    {
        for (const auto& value : values)
            for (const auto& row : ParameterTable::rows)
                if (juce::String (row.id) == value.id)
                    for (auto* parameter : instance->getParameters())
                        if (parameter->getName (128) == juce::String (row.name))
                            parameter->setValueNotifyingHost (normalised (row, value.plain));
    }

    void run (juce::AudioBuffer<float>& block) { instance->processBlock (block, midi); }

private:
    static float normalised (const ParameterTable::Row& row, float plain)
    {
        if (row.kind != ParameterTable::Kind::floating)
            return (float) ((plain - row.range.start) / (row.range.end - row.range.start));

        const juce::NormalisableRange<float> range ((float) row.range.start, (float) row.range.end, (float) row.range.interval,
                                                    (float) row.range.skew, row.range.symmetricSkew);
        return range.convertTo0to1 (plain);
    }

    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
};

//==============================================================================
struct Case
{
    juce::String format;
    const Setting* setting;
    int blockSize;
    double cheapest = 1.0e9;
};

/** Plays the seconds of input through a fresh instance in blocks; returns ms CPU per second of audio. */
double measure (const Case& c, const juce::File& lv2, const juce::File& vst3, const juce::AudioBuffer<float>& input,
                double seconds)
{
    const auto total = juce::roundToInt (seconds * sampleRate);
    const auto warmUp = juce::roundToInt (0.5 * sampleRate);
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    const auto block = c.blockSize;
    auto at = [&] (int sample) { return sample % (input.getNumSamples() - block); };

    if (c.format == "LV2")
    {
        Lv2Host host (lv2, block);
        if (! host.isLoaded())
            return -1.0;

        const float* in[2] { input.getReadPointer (0), input.getReadPointer (1) };
        float* out[2] { output.getWritePointer (0), output.getWritePointer (1) };
        host.apply (c.setting->values, in, out);

        auto play = [&] (int numSamples) {
            for (int done = 0; done < numSamples; done += block)
            {
                const auto position = at (done);
                const float* blockIn[2] { in[0] + position, in[1] + position };
                float* blockOut[2] { out[0] + position, out[1] + position };
                host.run (blockIn, blockOut, block);
            }
        };

        play (warmUp);
        const auto start = threadCpuSeconds();
        play (total);
        return 1000.0 * (threadCpuSeconds() - start) / seconds;
    }

    Vst3Host host (vst3, block);
    if (! host.isLoaded())
        return -1.0;

    host.apply (c.setting->values);

    auto play = [&] (int numSamples) {
        for (int done = 0; done < numSamples; done += block)
        {
            const auto position = at (done);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, position, input, ch, position, block);
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, position, block);
            host.run (view);
        }
    };

    play (warmUp);
    const auto start = threadCpuSeconds();
    play (total);
    return 1000.0 * (threadCpuSeconds() - start) / seconds;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::ArgumentList args (argc, argv);

    auto bundleFor = [&args] (const juce::String& option) {
        return args.containsOption (option) ? juce::File::getCurrentWorkingDirectory().getChildFile (args.getValueForOption (option))
                                            : juce::File();
    };
    const auto lv2 = bundleFor ("--lv2");
    const auto vst3 = bundleFor ("--vst3");
    const auto seconds = args.containsOption ("--seconds") ? args.getValueForOption ("--seconds").getDoubleValue() : 10.0;
    const auto rounds = args.containsOption ("--rounds") ? args.getValueForOption ("--rounds").getIntValue() : 3;

    if (lv2 == juce::File() && vst3 == juce::File())
    {
        std::cerr << "usage: SkyloopHostBench --lv2=<bundle.lv2> [--vst3=<bundle.vst3>] [--seconds=10] [--rounds=3]"
                     " [--blocks=32,64,512,2048] [--settings=defaults,busy]\n";
        return 2;
    }

    const auto allSettings = settings();
    std::vector<Case> cases;

    auto listed = [&args] (const juce::String& option, const juce::String& item) {
        return ! args.containsOption (option)
               || juce::StringArray::fromTokens (args.getValueForOption (option), ",", {}).contains (item);
    };

    for (const auto* format : { "LV2", "VST3" })
        if ((juce::String (format) == "LV2" ? lv2 : vst3) != juce::File())
            for (const auto& setting : allSettings)
                for (const auto block : blockSizes)
                    if (listed ("--blocks", juce::String (block)) && listed ("--settings", setting.name))
                        cases.push_back ({ format, &setting, block });

    const auto input = noise (juce::roundToInt (sampleRate) + 4096);

    for (int round = 0; round < rounds; ++round)
        for (auto& c : cases)
        {
            const auto cost = measure (c, lv2, vst3, input, seconds);
            if (cost < 0.0)
            {
                std::cerr << c.format << ": the plug-in could not be loaded\n";
                return 1;
            }
            c.cheapest = juce::jmin (c.cheapest, cost);
        }

    std::cout << "ms CPU per s of stereo audio at 48 kHz, cheapest of " << rounds << " rounds of " << seconds << " s\n"
              << "format | setting | block | ms/s\n";

    for (const auto& c : cases)
        std::cout << c.format << " | " << c.setting->name << " | " << c.blockSize << " | "
                  << juce::String (c.cheapest, 2) << "\n";

    return 0;
}
