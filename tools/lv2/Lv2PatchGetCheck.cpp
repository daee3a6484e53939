// SkyloopLv2PatchCheck: what an LV2 host reads back from the built plug-in through its notify
// output, with the plug-in loaded under lilv as jalv or Ardour loads it.
//
//     SkyloopLv2PatchCheck <bundle.lv2>
//
// A host asks for the current values with patch:Get (for all properties, or for the one it names)
// and expects patch:Set answers; it also expects the values without asking after instantiation and
// after a state restore. Switches are declared atom:Bool, so their values travel as atom:Bool both
// ways. Prints one line per failed expectation and exits with 1 when any failed.

#include "processor/ParameterTable.h"

#include <lilv/lilv.h>

// The forge's helpers trip our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The rate is passed to instantiate and as the sampleRate option; the block size is the maximum
// block length offered and the frame count of every run.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** One patch:Set the plug-in sent: the property's URI, the value's type and the value. */
struct Sent
{
    std::string property;
    std::string type;
    // A float body is kept as it is and a bool becomes 0 or 1; any other type leaves 0.
    float value = 0.0f;
};

// A minimal LV2 host around one plug-in instance: it owns the lilv world, the URID table, the
// features and every port buffer, and runs blocks on request. Features and options point at its
// own members, and the map callbacks get this as handle, so a Host must stay where it was
// constructed.
class Host
{
public:
    explicit Host (const std::string& bundlePath)
    {
        world = lilv_world_new();
        // lilv expects a bundle directory's URI to end with a slash.
        const auto path = bundlePath.back() == '/' ? bundlePath : bundlePath + "/";
        auto* bundleUri = lilv_new_file_uri (world, nullptr, path.c_str());
        lilv_world_load_bundle (world, bundleUri);
        lilv_node_free (bundleUri);

        const auto* plugins = lilv_world_get_all_plugins (world);
        // The loop leaves plugin at the last plug-in the world lists, or null when there is none.
        LILV_FOREACH (plugins, it, plugins)
        plugin = lilv_plugins_get (plugins, it);

        // On failure instance stays null: isLoaded reports it, and the destructor still frees the
        // world.
        if (plugin == nullptr)
            return;

        pluginUri = lilv_node_as_uri (lilv_plugin_get_uri (plugin));
        // Captureless lambdas convert to the C callbacks; the handle carries this back to map and
        // unmap.
        mapData = { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<Host*> (h)->map (uri); } };
        unmapData = { this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<Host*> (h)->unmap (urid); } };

        // The first URIDs are handed out here: Int gets 1 and Float 2, then the three option keys
        // get 3, 4 and 5.
        const auto intType = map (LV2_ATOM__Int), floatType = map (LV2_ATOM__Float);
        // Each option points at a member for its value, and the list ends with an all-zero entry.
        options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maximumBlock },
                    { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minimumBlock },
                    { LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &rate },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        mapFeature = { LV2_URID__map, &mapData };
        unmapFeature = { LV2_URID__unmap, &unmapData };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        // The feature array is null-terminated, as instantiate and the state calls expect.
        features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

        if (instance == nullptr)
            return;

        // Atom buffers are held as 64-bit words so they keep the 8-byte alignment atoms need:
        // 65536 bytes is 8192 words each.
        atomIn.resize (capacity / sizeof (uint64_t));
        atomOut.resize (capacity / sizeof (uint64_t));
        for (auto& channel : audio)
            channel.assign (blockSize, 0.0f);

        // Fixed port indices: 0 to 3 are the audio buffers, 4 the atom input, 5 the notify output,
        // 6 latency, 7 free-wheeling and 8 enabled.
        for (uint32_t port = 0; port < 4; ++port)
            lilv_instance_connect_port (instance, port, audio[port].data());

        lilv_instance_connect_port (instance, 4, atomIn.data());
        lilv_instance_connect_port (instance, 5, atomOut.data());
        lilv_instance_connect_port (instance, 6, &latency);
        lilv_instance_connect_port (instance, 7, &freeWheeling);
        lilv_instance_connect_port (instance, 8, &enabled);
        lilv_instance_activate (instance);
    }

    ~Host()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }

        lilv_world_free (world);
    }

    bool isLoaded() const noexcept { return instance != nullptr; }

    // A property URI is the plug-in's URI, a colon and the parameter's id; the checks compare sent
    // properties with this form.
    std::string propertyUri (const char* id) const { return pluginUri + ":" + id; }
    const std::string& getPluginUri() const noexcept { return pluginUri; }

    /** Runs one block with the messages the writer forges into the input, and returns what the
        plug-in sent on its notify output. */
    std::vector<Sent> run (const std::function<void (LV2_Atom_Forge&)>& write = {})
    {
        // The forge writes a fresh sequence at the start of atomIn on every run, so no event
        // survives from the block before.
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &mapData);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), capacity);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        // The writer adds its events while the sequence is open; popping the frame fixes the
        // sequence's size.
        if (write)
            write (forge);

        lv2_atom_forge_pop (&forge, &sequence);

        auto* out = reinterpret_cast<LV2_Atom*> (atomOut.data());
        // Before each run, the notify buffer's header announces a Chunk of all the space after the
        // header, which tells the plug-in how much it may write.
        out->size = (uint32_t) (capacity - sizeof (LV2_Atom));
        out->type = map (LV2_ATOM__Chunk);
        lilv_instance_run (instance, blockSize);

        std::vector<Sent> sent;
        const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*> (atomOut.data());

        LV2_ATOM_SEQUENCE_FOREACH (notify, event)
        {
            // Only patch:Set objects with a URID property and a value are collected; anything else
            // on notify is skipped.
            if (event->body.type != map (LV2_ATOM__Object))
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (object->body.otype != map (LV2_PATCH__Set))
                continue;

            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);

            if (property == nullptr || property->type != map (LV2_ATOM__URID) || value == nullptr)
                continue;

            Sent s { unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body), unmap (value->type), 0.0f };

            if (value->type == map (LV2_ATOM__Float))
                s.value = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            else if (value->type == map (LV2_ATOM__Bool))
                s.value = reinterpret_cast<const LV2_Atom_Bool*> (value)->body != 0 ? 1.0f : 0.0f;

            sent.push_back (s);
        }

        return sent;
    }

    /** A patch:Get, with a subject and a property where given. */
    void forgeGet (LV2_Atom_Forge& forge, const std::optional<std::string>& subject, const std::optional<std::string>& property)
    {
        // Frame time 0 puts the message at the block's start.
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Get));

        // An absent subject or property leaves that key out of the message entirely.
        if (subject)
        {
            lv2_atom_forge_key (&forge, map (LV2_PATCH__subject));
            lv2_atom_forge_urid (&forge, map (subject->c_str()));
        }

        if (property)
        {
            lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, map (property->c_str()));
        }

        lv2_atom_forge_pop (&forge, &object);
    }

    /** A patch:Set with a float or a bool body. */
    void forgeSet (LV2_Atom_Forge& forge, const std::string& property, float value, bool asBool)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (property.c_str()));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));

        // As a bool, any value above 0.5 is sent as true.
        if (asBool)
            lv2_atom_forge_bool (&forge, value > 0.5f);
        else
            lv2_atom_forge_float (&forge, value);

        lv2_atom_forge_pop (&forge, &object);
    }

    /** The plug-in's state through its state interface, as a host saves it. */
    std::map<LV2_URID, std::pair<LV2_URID, std::string>> saveState()
    {
        std::map<LV2_URID, std::pair<LV2_URID, std::string>> stored;
        // Without a state interface nothing is saved, and the map comes back empty.
        const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        // Each value is copied as its bytes with its type, keyed by its URID; a key stored twice
        // keeps the last value, and the flags passed in are ignored.
        const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) {
            (*static_cast<std::map<LV2_URID, std::pair<LV2_URID, std::string>>*> (handle))[key] = { type, std::string (static_cast<const char*> (value), size) };
            return LV2_STATE_SUCCESS;
        };

        if (state != nullptr)
            state->save (lilv_instance_get_handle (instance), store, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());

        return stored;
    }

    // retrieve hands the plug-in pointers into stored's strings, so the map must stay alive and
    // unchanged during the call. The result is false without a state interface or when restore
    // does not succeed.
    bool restoreState (std::map<LV2_URID, std::pair<LV2_URID, std::string>>& stored)
    {
        const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
            auto& entries = *static_cast<std::map<LV2_URID, std::pair<LV2_URID, std::string>>*> (handle);
            const auto found = entries.find (key);

            // A key that was not saved reads as absent, with null.
            if (found == entries.end())
                return nullptr;

            *size = found->second.second.size();
            *type = found->second.first;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return found->second.second.data();
        };

        return state != nullptr
               && state->restore (lilv_instance_get_handle (instance), retrieve, &stored, 0, features.data()) == LV2_STATE_SUCCESS;
    }

    // URIDs count up from 1 in the order URIs are first seen, and a URI seen before keeps its
    // number; 0 is never handed out.
    LV2_URID map (const char* uri)
    {
        const auto found = uridOf.find (uri);
        if (found != uridOf.end())
            return found->second;

        uris.emplace_back (uri);
        return uridOf[uri] = (LV2_URID) uris.size();
    }

    // 0 and numbers never handed out read as an empty string.
    const char* unmap (LV2_URID urid) const { return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : ""; }

private:
    static constexpr size_t capacity = 65536;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::string pluginUri;
    std::map<std::string, LV2_URID> uridOf;
    std::vector<std::string> uris;

    // The values the options point at.
    int32_t maximumBlock = blockSize, minimumBlock = 1;
    float rate = (float) sampleRate;
    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;

    std::vector<uint64_t> atomIn, atomOut;
    std::vector<float> audio[4];
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};

// Counts every failed expectation across all checks; main's exit code depends on it.
int failures = 0;

void expect (bool passed, const std::string& what)
{
    if (! passed)
    {
        ++failures;
        std::cout << "FAILED: " << what << std::endl;
    }
}

/** The value a parameter shows for its default: snapped to its steps within its range, as the
    plug-in holds it (the link range's default lies below its start). */
float legalDefault (const ParameterTable::Row& row)
{
    // The default moves to the nearest step from the range's start and is then clamped to the
    // range. With a start of 1, a step of 1 and a default of 0, the step count rounds to −1,
    // giving 0, which the clamp raises to 1.
    const auto onSteps = row.range.start + row.range.interval * std::round ((row.defaultValue - row.range.start) / row.range.interval);
    return std::min (row.range.end, std::max (row.range.start, onSteps));
}

/** Every parameter once, each with the value and type expected, or a note of what is wrong. */
void expectEveryValue (Host& host, const std::vector<Sent>& sent, const std::string& when, const std::map<std::string, float>& changed = {})
{
    // Counts the parameters sent exactly once, for the summary line.
    auto found = 0;

    for (const auto& row : ParameterTable::rows)
    {
        const auto uri = host.propertyUri (row.id);
        const auto isSwitch = row.kind == ParameterTable::Kind::toggle;
        // A value the caller changed replaces the default.
        const auto expected = changed.count (row.id) != 0 ? changed.at (row.id) : legalDefault (row);
        auto count = 0;

        for (const auto& s : sent)
            if (s.property == uri)
            {
                ++count;
                // Switches must arrive as atom:Bool and every other parameter as atom:Float, each
                // within 1e-4 of the expected value.
                expect (s.type == (isSwitch ? LV2_ATOM__Bool : LV2_ATOM__Float), when + ": " + row.name + " is sent as " + s.type);
                expect (std::abs (s.value - expected) < 1.0e-4f,
                        when + ": " + row.name + " is sent as " + std::to_string (s.value) + ", expected " + std::to_string (expected));
            }

        // A parameter that is missing or sent more than once fails here, once per parameter.
        expect (count == 1, when + ": " + row.name + " is sent " + std::to_string (count) + " times, expected once");
        found += count == 1 ? 1 : 0;
    }

    // The total also catches a patch:Set about a property that is no parameter.
    expect (sent.size() == (size_t) ParameterTable::numParameters,
            when + ": " + std::to_string (sent.size()) + " values sent for " + std::to_string (ParameterTable::numParameters) + " parameters");
    std::cout << when << ": " << found << " of " << ParameterTable::numParameters << " values sent once, as expected" << std::endl;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: SkyloopLv2PatchCheck <bundle.lv2>" << std::endl;
        return 2;
    }

    Host host (argv[1]);

    if (! host.isLoaded())
    {
        std::cout << "FAILED: the plug-in in " << argv[1] << " does not load" << std::endl;
        return 1;
    }

    // Three parameter ids, named Q1 Max, EQ1 Actv and MainOut in the cases below.
    const auto qMax = host.propertyUri ("kx_t226_maxq0_sldr");
    const auto bandOn = host.propertyUri ("kx_t226_eq0actv_btn");
    const auto mainOut = host.propertyUri ("kx_t226_mainout_sldr");

    // The first block must send every value unasked; the next, with nothing asked or changed, must
    // send nothing.
    expectEveryValue (host, host.run(), "first block after instantiation");
    expect (host.run().empty(), "a block without messages or changes sends nothing");

    // A patch:Get with neither subject nor property asks for every value.
    expectEveryValue (host, host.run ([&] (LV2_Atom_Forge& f) { host.forgeGet (f, std::nullopt, std::nullopt); }), "patch:Get for all");

    struct GetCase
    {
        const char* what;
        // An empty subject is replaced below with the plug-in's URI; no subject leaves the key
        // out.
        std::optional<std::string> subject;
        std::string property;
        // The number of patch:Set answers the block must bring.
        size_t answers;
    };

    // A Get about another subject, or about a property the plug-in lacks, must go unanswered.
    const GetCase gets[] {
        { "patch:Get for Q1 Max", std::nullopt, qMax, 1 },
        { "patch:Get for EQ1 Actv with the plug-in as subject", std::string(), bandOn, 1 },
        { "patch:Get for MainOut about another subject", std::string ("urn:elsewhere"), mainOut, 0 },
        { "patch:Get for a property the plug-in lacks", std::nullopt, host.propertyUri ("no_such_parameter"), 0 },
    };

    for (const auto& c : gets)
    {
        const auto subject = c.subject && c.subject->empty() ? std::optional<std::string> (host.getPluginUri()) : c.subject;
        const auto sent = host.run ([&] (LV2_Atom_Forge& f) { host.forgeGet (f, subject, c.property); });
        expect (sent.size() == c.answers, std::string (c.what) + ": " + std::to_string (sent.size()) + " answers, expected " + std::to_string (c.answers));

        // The answer's property is checked only when exactly one answer was expected and one came.
        if (c.answers == 1 && sent.size() == 1)
            expect (sent[0].property == c.property, std::string (c.what) + ": the answer is about " + sent[0].property);
    }

    // A host that reads the description sends switches as atom:Bool; older hosts send numbers.
    struct SetCase
    {
        const char* what;
        std::string property;
        float value;
        bool asBool;
        // The value a following patch:Get must return.
        float readBack;
    };

    // The cases run in order and leave EQ1 Actv off and MainOut at −6 dB, the values the restore
    // check below expects.
    const SetCase sets[] {
        { "EQ1 Actv off as atom:Bool", bandOn, 0.0f, true, 0.0f },
        { "EQ1 Actv on as atom:Bool", bandOn, 1.0f, true, 1.0f },
        { "EQ1 Actv off as atom:Float", bandOn, 0.0f, false, 0.0f },
        { "MainOut -6 dB as atom:Float", mainOut, -6.0f, false, -6.0f },
    };

    for (const auto& c : sets)
    {
        // The Set goes in one block and the Get in the next; whatever the first block sends is
        // ignored.
        host.run ([&] (LV2_Atom_Forge& f) { host.forgeSet (f, c.property, c.value, c.asBool); });
        const auto sent = host.run ([&] (LV2_Atom_Forge& f) { host.forgeGet (f, std::nullopt, c.property); });
        expect (sent.size() == 1 && std::abs (sent[0].value - c.readBack) < 1.0e-4f,
                std::string (c.what) + ": reads back " + (sent.size() == 1 ? std::to_string (sent[0].value) : std::to_string (sent.size()) + " answers"));
    }

    // A restore sends every value of the restored state in the next block.
    auto saved = host.saveState();
    // The saved state holds MainOut at −6 dB and EQ1 Actv off, from the cases above.
    expect (! saved.empty(), "the plug-in saves a state");
    // Both values are changed before the restore, so the read-back shows whether the restore took
    // effect; the empty block after it takes in whatever the changes send.
    host.run ([&] (LV2_Atom_Forge& f) { host.forgeSet (f, mainOut, 3.0f, false); host.forgeSet (f, bandOn, 1.0f, true); });
    host.run();
    expect (host.restoreState (saved), "the plug-in restores its saved state");
    // The two parameters the cases changed are expected at their saved values, every other
    // parameter at its default.
    expectEveryValue (host, host.run(), "first block after a restore", { { "kx_t226_mainout_sldr", -6.0f }, { "kx_t226_eq0actv_btn", 0.0f } });

    std::cout << (failures == 0 ? "all LV2 read-back checks passed" : std::to_string (failures) + " LV2 read-back checks failed") << std::endl;
    // Exits with 1 when any check failed and 0 when all passed; a wrong argument count gave 2, and
    // a plug-in that does not load gave 1.
    return failures == 0 ? 0 : 1;
}
