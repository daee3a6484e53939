#pragma once

#include "dsp/SubProcessor.h"
#include "processor/Globals.h"
#include "processor/ParameterTable.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace skyloop::test
{
/** Every parameter with the value the plug-in's parameter tree holds by default, in host order, as
    the plug-in re-sends them after preparing an engine. */
inline std::vector<std::pair<juce::String, float>> defaultParameterValues()
{
    // Taken from the table, so that a parameter added there is sent here too.
    std::vector<std::pair<juce::String, float>> values;

    for (const auto& row : ParameterTable::rows)
        values.emplace_back (row.id, row.defaultValue);

    return values;
}

/** A "busy" setting: every drive and both saturation amounts engaged, every band boosted or cut. */
inline std::vector<std::pair<juce::String, float>> busyParameterValues()
{
    using namespace Globals;
    auto values = defaultParameterValues();
    auto set = [&values] (const juce::String& id, float v) {
        for (auto& entry : values)
            if (entry.first == id)
                entry.second = v;
    };

    set (pDriveSldr, 70.0f);
    const float drives[] { 80.0f, 60.0f, 40.0f, 55.0f, 30.0f, 65.0f };
    static_assert (std::size (drives) == numDrives, "an amount per drive engine");
    for (int i = 0; i < numDrives; ++i)
        set (pDriveSatSliderArray[i], drives[i]);
    set (pVoiSldr, 2.5f);
    set (pVoiSatSldr, 60.0f);
    set (pEqSatSldr, 70.0f);
    const float gains[] { 4.0f, -3.0f, 6.5f, -7.0f, 2.0f, -1.5f, 9.0f, -4.5f, 3.0f, -10.0f };
    static_assert (std::size (gains) == numBands, "a gain per band");
    for (int i = 0; i < numBands; ++i)
        set (pEqGainArray[i], gains[i]);
    set (pEqMultiSldr, 20.0f);
    set (pDriveMultiSldr, -15.0f);
    return values;
}

inline void send (SubProcessor& engine, const std::vector<std::pair<juce::String, float>>& values)
{
    for (const auto& [id, v] : values)
        engine.parameterChanged (id, v);
}

/** A controllable clock for the band update rule. */
struct ManualClock
{
    juce::uint32 now = 1000;
    std::function<juce::uint32()> function()
    {
        return [this] { return now; };
    }
};

/** One engine with its own context, prepared and given the default values (as the plug-in does). */
struct Engine
{
    explicit Engine (Globals::ProcessorIDs id = Globals::Main, double rate = 48000.0, int block = 512,
                     int channels = 2)
        : engine (std::make_unique<SubProcessor> (context, id))
    {
        engine->random.setSeed (1234);
        prepare (rate, block, channels);
    }

    void prepare (double rate, int block, int channels)
    {
        context.setSampleRate (rate);
        context.rateFactor = 1;
        engine->prepareToPlay ({ rate, (juce::uint32) block, (juce::uint32) channels });
        send (*engine, defaultParameterValues());
    }

    SubProcessor* operator->() { return engine.get(); }
    SubProcessor& operator*() { return *engine; }

    stk::Stk context;
    std::unique_ptr<SubProcessor> engine;
};

inline void fillSine (juce::AudioBuffer<double>& buffer, double frequency, double rate, double amplitude,
                      juce::int64 firstSample = 0)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (firstSample + i) / rate));
}

inline double rms (const juce::AudioBuffer<double>& buffer, int channel, int from = 0, int to = -1)
{
    if (to < 0)
        to = buffer.getNumSamples();
    auto sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / (to - from));
}
} // namespace skyloop::test
