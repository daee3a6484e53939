// SkyloopHostBench: the CPU the whole plug-in costs a host, measured from outside, beside two peer
// plug-ins in series (Calf Equalizer 12 Band with ten bands in use, then Calf Saturator), in one run
// that alternates between them. The built LV2 and the peers run in-process under a plain lilv host
// (LilvBenchPlugin: ports connected once, each block an empty input sequence and 64 KiB of output
// sequence); the built VST3 runs under JUCE's VST3 host (its processBlock, which includes JUCE's host
// side of the VST3 calls). 48 kHz stereo pink noise, at our defaults and at a busy setting, in blocks
// of 32, 64, 512 and 2048 samples.
//
//     SkyloopHostBench --lv2=<bundle.lv2> [--vst3=<bundle.vst3>] [--seconds=10] [--rounds=3]
//                      [--blocks=32,64] [--settings=defaults] [--no-peers]
//
// --blocks and --settings keep only the cases named (for a profiler run of one case); the peers count
// as the setting "peers". They come from the Debian package calf-plugins; without it they are skipped
// with a message.
// Each case plays the given seconds of audio through a fresh instance after half a second of warm-up;
// rounds alternate over every case and each case keeps its cheapest round (a preemption only makes a
// round dearer). Prints ms of thread CPU time per second of audio and ours/peers, and fails when a
// case's output is silent or not finite (a port left unconnected or misconnected shows so).

#include <juce_audio_processors/juce_audio_processors.h>

#include "LilvBenchPlugin.h"
#include "processor/ParameterTable.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSizes[] { 32, 64, 512, 2048 };
constexpr const char* peerEqUri = "http://calf.sourceforge.net/plugins/Equalizer12Band";
constexpr const char* peerSaturatorUri = "http://calf.sourceforge.net/plugins/Saturator";

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

std::string loadAverage()
{
    std::ifstream file ("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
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

/** The equaliser peer with ten bands doing work, as many as ours has: both shelves and the eight
    peaks on, at their default frequencies, with the busy setting's band gains (a band at 0 dB could
    be skipped). The high- and low-pass filters stay off. */
std::vector<LilvBenchPlugin::Control> peerEqControls()
{
    const char* bands[] { "ls", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "hs" };
    const float gainsDb[] { 4.0f, -3.0f, 6.5f, -7.0f, 2.0f, -1.5f, 9.0f, -4.5f, 3.0f, -10.0f };
    std::vector<LilvBenchPlugin::Control> controls;

    for (size_t band = 0; band < std::size (bands); ++band)
    {
        controls.push_back ({ std::string (bands[band]) + "_active", 1.0f });
        controls.push_back ({ std::string (bands[band]) + "_level", juce::Decibels::decibelsToGain (gainsDb[band]) });
    }

    return controls;
}

/** The saturation peer at a moderate drive: its own default, the middle of its 0.1 to 10 range. */
std::vector<LilvBenchPlugin::Control> peerSaturatorControls() { return { { "drive", 5.0f }, { "mix", 1.0f } }; }

/** Stereo pink noise at -20 dBFS RMS, the same every run: white noise through Paul Kellett's
    pinking filter (within 0.05 dB of -3 dB per octave above 10 Hz), each channel its own. */
juce::AudioBuffer<float> pinkNoise (int numSamples)
{
    juce::AudioBuffer<float> signal (2, numSamples);
    juce::Random random (226);
    const auto settle = juce::roundToInt (sampleRate);

    for (int c = 0; c < 2; ++c)
    {
        double b[7] {};
        double sumOfSquares = 0.0;

        for (int i = -settle; i < numSamples; ++i)
        {
            const auto white = 2.0 * random.nextDouble() - 1.0;
            b[0] = 0.99886 * b[0] + white * 0.0555179;
            b[1] = 0.99332 * b[1] + white * 0.0750759;
            b[2] = 0.96900 * b[2] + white * 0.1538520;
            b[3] = 0.86650 * b[3] + white * 0.3104856;
            b[4] = 0.55000 * b[4] + white * 0.5329522;
            b[5] = -0.7616 * b[5] - white * 0.0168980;
            const auto pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
            b[6] = white * 0.115926;

            if (i >= 0)
            {
                signal.setSample (c, i, (float) pink);
                sumOfSquares += pink * pink;
            }
        }

        signal.applyGain (c, 0, numSamples, (float) (0.1 / std::sqrt (sumOfSquares / numSamples)));
    }

    return signal;
}

/** What a case's last block left: it must be finite and not silent. */
bool healthy (const float* const* channels, int numChannels, int numSamples)
{
    float peak = 0.0f;

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            if (! std::isfinite (channels[c][i]))
                return false;
            peak = std::max (peak, std::abs (channels[c][i]));
        }

    return peak > 1.0e-4f;
}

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
enum class Subject
{
    oursLv2,
    oursVst3,
    peers
};

struct Case
{
    Subject subject;
    const Setting* setting; // ours only
    int blockSize;
    double cheapest = 1.0e9;
};

/** What the cases play through: our two bundles and, where installed, the two peers. */
struct Plugins
{
    LilvBenchWorld world;
    const LilvPlugin* ours = nullptr;
    const LilvPlugin* peerEq = nullptr;
    const LilvPlugin* peerSaturator = nullptr;
    juce::File vst3;
};

enum class Outcome
{
    measured,
    notLoaded,
    badOutput
};

/** Plays the seconds of input through fresh instances in blocks; cost in ms CPU per second of audio. */
Outcome measure (const Case& c, Plugins& plugins, const juce::AudioBuffer<float>& input, double seconds, double& cost)
{
    const auto total = juce::roundToInt (seconds * sampleRate);
    const auto warmUp = juce::roundToInt (0.5 * sampleRate);
    const auto block = c.blockSize;
    auto at = [&] (int sample) { return sample % (input.getNumSamples() - block); };
    const float* in[2] { input.getReadPointer (0), input.getReadPointer (1) };

    // Each block's input is copied into the first plug-in's input ports, as a host fills its port
    // buffers; the copy is the same for every subject.
    auto timed = [&] (auto&& playBlock) {
        auto play = [&] (int numSamples) {
            for (int done = 0; done < numSamples; done += block)
                playBlock (at (done));
        };

        play (warmUp);
        const auto start = threadCpuSeconds();
        play (total);
        cost = 1000.0 * (threadCpuSeconds() - start) / seconds;
    };

    if (c.subject == Subject::oursLv2)
    {
        LilvBenchPlugin host (plugins.world, plugins.ours, sampleRate, block);
        if (! host.isLoaded() || host.getNumAudioInputs() != 2 || host.getNumAudioOutputs() != 2)
            return Outcome::notLoaded;

        std::vector<LilvBenchPlugin::PatchValue> values;
        for (const auto& value : c.setting->values)
            values.push_back ({ host.getUri() + ":" + value.id, value.plain });
        host.sendPatchSets (values, block);

        timed ([&] (int position) {
            std::copy_n (in[0] + position, block, host.audioInput (0));
            std::copy_n (in[1] + position, block, host.audioInput (1));
            host.run (block);
        });

        const float* out[2] { host.audioOutput (0), host.audioOutput (1) };
        return healthy (out, 2, block) ? Outcome::measured : Outcome::badOutput;
    }

    if (c.subject == Subject::peers)
    {
        LilvBenchPlugin eq (plugins.world, plugins.peerEq, sampleRate, block, peerEqControls());
        LilvBenchPlugin saturator (plugins.world, plugins.peerSaturator, sampleRate, block, peerSaturatorControls());
        if (! eq.isLoaded() || ! saturator.isLoaded() || eq.getNumAudioInputs() != 2 || eq.getNumAudioOutputs() != 2
            || saturator.getNumAudioInputs() != 2 || saturator.getNumAudioOutputs() != 2)
            return Outcome::notLoaded;

        // In series, connected once: the equaliser's outputs are the saturator's inputs.
        for (int channel = 0; channel < 2; ++channel)
            saturator.connectAudioInput (channel, eq.audioOutput (channel));

        timed ([&] (int position) {
            std::copy_n (in[0] + position, block, eq.audioInput (0));
            std::copy_n (in[1] + position, block, eq.audioInput (1));
            eq.run (block);
            saturator.run (block);
        });

        const float* out[2] { saturator.audioOutput (0), saturator.audioOutput (1) };
        return healthy (out, 2, block) ? Outcome::measured : Outcome::badOutput;
    }

    Vst3Host host (plugins.vst3, block);
    if (! host.isLoaded())
        return Outcome::notLoaded;

    host.apply (c.setting->values);
    juce::AudioBuffer<float> output (2, input.getNumSamples());

    timed ([&] (int position) {
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, position, input, ch, position, block);
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, position, block);
        host.run (view);
    });

    const auto last = at (total - block);
    const float* out[2] { output.getReadPointer (0, last), output.getReadPointer (1, last) };
    return healthy (out, 2, block) ? Outcome::measured : Outcome::badOutput;
}

const char* nameOf (Subject subject)
{
    switch (subject)
    {
        case Subject::oursLv2: return "LV2";
        case Subject::oursVst3: return "VST3";
        case Subject::peers: return "peers";
    }

    return "";
}

/** One row per block: the peers' cost, then ours per format and setting with ours/peers beside it. */
void printTable (const std::vector<Case>& cases, int rounds, double seconds)
{
    std::cout << "\nms CPU per s of stereo audio at 48 kHz (pink noise), cheapest of " << rounds << " rounds of " << seconds
              << " s; ours/peers in brackets\n\n";

    std::vector<const Case*> columns;
    for (const auto& c : cases)
        if (c.subject != Subject::peers && c.blockSize == cases.front().blockSize)
            columns.push_back (&c);

    std::cout << "| block | peers |";
    for (const auto* column : columns)
        std::cout << " " << nameOf (column->subject) << " " << column->setting->name << " |";
    std::cout << "\n|---:|---:|" << juce::String::repeatedString ("---:|", (int) columns.size()) << "\n";

    for (const auto block : blockSizes)
    {
        const Case* peers = nullptr;
        std::vector<const Case*> row;

        for (const auto& c : cases)
        {
            if (c.blockSize != block)
                continue;

            if (c.subject == Subject::peers)
                peers = &c;
            else
                row.push_back (&c);
        }

        if (row.empty() && peers == nullptr)
            continue;

        std::cout << "| " << block << " | " << (peers != nullptr ? juce::String (peers->cheapest, 2) : juce::String ("-")) << " |";
        for (const auto* c : row)
        {
            std::cout << " " << juce::String (c->cheapest, 2);
            if (peers != nullptr)
                std::cout << " (" << juce::String (c->cheapest / peers->cheapest, 2) << ")";
            std::cout << " |";
        }
        std::cout << "\n";
    }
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
                     " [--blocks=32,64,512,2048] [--settings=defaults,busy,peers] [--no-peers]\n";
        return 2;
    }

    Plugins plugins;
    plugins.vst3 = vst3;

    if (lv2 != juce::File())
    {
        plugins.ours = plugins.world.pluginInBundle (lv2.getFullPathName().toStdString(), "t226-skyloop");
        if (plugins.ours == nullptr)
        {
            std::cerr << "LV2: no plug-in of ours in " << lv2.getFullPathName() << "\n";
            return 1;
        }
    }

    // Looked up after our bundle, so that an installed copy of ours cannot take its place.
    if (! args.containsOption ("--no-peers"))
    {
        plugins.peerEq = plugins.world.installedPlugin (peerEqUri);
        plugins.peerSaturator = plugins.world.installedPlugin (peerSaturatorUri);

        if (plugins.peerEq == nullptr || plugins.peerSaturator == nullptr)
            std::cout << "The peers (" << peerEqUri << ", " << peerSaturatorUri << ") are not installed (Debian package "
                      << "calf-plugins): measuring ours alone.\n";
    }

    const auto havePeers = plugins.peerEq != nullptr && plugins.peerSaturator != nullptr;
    const auto allSettings = settings();
    std::vector<Case> cases;

    auto listed = [&args] (const juce::String& option, const juce::String& item) {
        return ! args.containsOption (option)
               || juce::StringArray::fromTokens (args.getValueForOption (option), ",", {}).contains (item);
    };

    // Grouped by block, so that a round passes from ours to the peers and back within each block size.
    for (const auto block : blockSizes)
    {
        if (! listed ("--blocks", juce::String (block)))
            continue;

        for (const auto subject : { Subject::oursLv2, Subject::oursVst3 })
            if ((subject == Subject::oursLv2 ? lv2 : vst3) != juce::File())
                for (const auto& setting : allSettings)
                    if (listed ("--settings", setting.name))
                        cases.push_back ({ subject, &setting, block });

        if (havePeers && listed ("--settings", "peers"))
            cases.push_back ({ Subject::peers, nullptr, block });
    }

    if (cases.empty())
    {
        std::cerr << "no case left by --blocks and --settings\n";
        return 2;
    }

    std::cout << "load average at the start: " << loadAverage() << "\n";
    const auto input = pinkNoise (juce::roundToInt (sampleRate) + 4096);

    for (int round = 0; round < rounds; ++round)
        for (auto& c : cases)
        {
            double cost = 0.0;
            const auto outcome = measure (c, plugins, input, seconds, cost);
            const auto name = juce::String (nameOf (c.subject)) + (c.setting != nullptr ? juce::String (" ") + c.setting->name : juce::String())
                              + " at block " + juce::String (c.blockSize);

            if (outcome == Outcome::notLoaded)
            {
                std::cerr << name << ": the plug-in could not be loaded\n";
                return 1;
            }

            if (outcome == Outcome::badOutput)
            {
                std::cerr << name << ": the output was silent or not finite\n";
                return 1;
            }

            c.cheapest = juce::jmin (c.cheapest, cost);
        }

    std::cout << "load average at the end: " << loadAverage() << "\n"
              << "format | setting | block | ms/s\n";

    for (const auto& c : cases)
        std::cout << nameOf (c.subject) << " | " << (c.setting != nullptr ? c.setting->name : "Calf EQ 12 + Saturator") << " | "
                  << c.blockSize << " | " << juce::String (c.cheapest, 2) << "\n";

    printTable (cases, rounds, seconds);
    return 0;
}
