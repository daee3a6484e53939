#include "dsp/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

void LinearRamp::reset (int numSteps) noexcept
{
    stepsToTarget = numSteps;
    setCurrentAndTargetValue (target);
}

void LinearRamp::setTargetValue (double newValue) noexcept
{
    if (newValue == target)
        return;

    if (stepsToTarget <= 0)
    {
        setCurrentAndTargetValue (newValue);
        return;
    }

    target = newValue;
    countdown = stepsToTarget;
    step = (target - current) / static_cast<double> (countdown);
}

double LinearRamp::getNextValue() noexcept
{
    if (! isSmoothing())
        return target;

    --countdown;

    if (isSmoothing())
        current += step;
    else
        current = target;

    return current;
}

void LinearRamp::fillNext (float* out, int numValues) noexcept
{
    // While moving: countdown - 1 steps of += step, then the target itself; after that the target.
    const auto moving = std::min (numValues, countdown);
    const auto adds = std::min (moving, countdown - 1);
    auto value = current;
    int i = 0;

    for (; i < adds; ++i)
    {
        value += step;
        out[i] = static_cast<float> (value);
    }

    countdown -= moving;
    current = countdown == 0 && moving > 0 ? target : value;
    // JUCE's fill is vectorised; GCC leaves std::fill here a loop of single stores, and a settled ramp
    // fills every chunk of every saturator this way.
    if (numValues > i)
        juce::FloatVectorOperations::fill (out + i, static_cast<float> (target), numValues - i);
}
