/*
 * Derives the one-pole coefficient from the corner frequency and the context's rate divided by its
 * rate factor.
 */
#include "dsp/OnePoleLP.h"

#include <cmath>

void OnePoleLP::setCutoff (double cornerHz)
{
    const auto factor = context->rateFactor > 0 ? context->rateFactor : 1u;
    const auto rate = context->sampleRate / static_cast<double> (factor);
    coefficient = std::exp (-juce::MathConstants<double>::twoPi * cornerHz / rate);
}
