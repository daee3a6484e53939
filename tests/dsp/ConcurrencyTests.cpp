#include <gtest/gtest.h>

#include "EngineTestHelpers.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace skyloop::test;

// Parameter changes, flag switches and meter reads from other threads while the audio thread runs
// blocks: the engine hands everything over through atomics, so this is race-free (run it under
// ThreadSanitizer) and every block comes out finite. Fixed amounts of work, no timing.
TEST (ConcurrencySubProcessor, ParameterChangesWhileBlocksRun)
{
    Engine engine (Globals::Main, 48000.0, 256, 2);
    const auto ids = defaultParameterValues();
    std::atomic<bool> running { true };
    std::atomic<int> changes { 0 };

    std::thread automation ([&] {
        juce::Random random (1);
        while (running.load())
        {
            const auto& id = ids[(size_t) random.nextInt ((int) ids.size())].first;
            auto value = random.nextFloat();
            if (id == Globals::pScaleBox)
                value = (float) random.nextInt (15);
            else if (id.contains ("eqgain"))
                value = 28.0f * value - 14.0f;
            else if (id == Globals::pMainOutSldr)
                value = 38.0f * value - 24.0f;
            else if (id.endsWith ("_sldr"))
                value *= 100.0f;
            engine->parameterChanged (id, value);
            ++changes;
        }
    });

    std::thread editor ([&] {
        juce::Random random (2);
        while (running.load())
        {
            const auto control = random.nextInt (SubProcessor::ControlEnableFlags::numControls);
            engine->controlEnableFlags.controls[(size_t) control] = random.nextInt (2);
            engine->controlEnableFlags.minQ[(size_t) random.nextInt (Globals::numBands)] = random.nextInt (2);
            engine->parameterChanged (SubProcessor::controlFlagParameter (control), random.nextFloat() * 10.0f);
            const auto q = engine->actualQ[(size_t) random.nextInt (Globals::numBands)].get();
            const auto level = engine->meters.takeAndReset (0, 1) + engine->meters.takeAndReset (6, 7);
            ASSERT_TRUE (std::isfinite (q) && std::isfinite (level));
        }
    });

    juce::AudioBuffer<double> block (2, 256);
    juce::int64 position = 0;

    for (int b = 0; b < 1500; ++b)
    {
        fillSine (block, 440.0, 48000.0, 0.5, position);
        position += 256;
        engine->process (block);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (c, i))) << "block " << b;
    }

    running = false;
    automation.join();
    editor.join();
    EXPECT_GT (changes.load(), 0);
}

// The Response engine is processed on the message thread while host automation reaches it from the
// audio thread; Scale redesigns in particular must never be seen half-written.
TEST (ConcurrencySubProcessor, ScaleChangesDuringMeasurement)
{
    Engine engine (Globals::Response, 48000.0, 512, 1);
    std::atomic<bool> running { true };

    std::thread automation ([&] {
        juce::Random random (4);
        while (running.load())
        {
            engine->parameterChanged (Globals::pScaleBox, (float) random.nextInt (15));
            engine->parameterChanged (Globals::pEqGainArray[random.nextInt (Globals::numBands)], 28.0f * random.nextFloat() - 14.0f);
        }
    });

    juce::AudioBuffer<double> impulse (1, 2048);

    for (int m = 0; m < 60; ++m)
    {
        impulse.clear();
        impulse.setSample (0, 0, 1.0);
        engine->process (impulse);

        for (int i = 0; i < 2048; ++i)
            ASSERT_TRUE (std::isfinite (impulse.getSample (0, i)));
    }

    running = false;
    automation.join();
}
