#include "dsp/DGSoul.h"

DGSoul::DGSoul (stk::Stk& sharedContext)
    : context (sharedContext), satA (sharedContext), satB (sharedContext)
{
}

void DGSoul::prepare (const juce::dsp::ProcessSpec& spec, float newControlMin)
{
    satA.prepare (spec.sampleRate);
    satB.prepare (spec.sampleRate);
    satA.setStageType (R_515::stageCascade);
    satB.setStageType (R_515::clipCascade);
    satA.setDCBlockerCutoff (dcCutoff);
    satB.setDCBlockerCutoff (dcCutoff);
    satA.setVolume (0.0f);
    satB.setVolume (0.0f);
    controlMin = newControlMin;
}

void DGSoul::reset() noexcept
{
    satA.reset();
    satB.reset();
}

void DGSoul::update (float x)
{
    controlValue.store (x);

    const auto t = (x - controlMin) / (0.0f - controlMin);
    float amountA, amountB;

    if (lightMode)
    {
        if (x <= 0.0f)
        {
            amountA = t * lightAmountA;
            amountB = t * (lightAmountB - 0.01f) + 0.01f;
            outputDb = -(1.6f * t + 0.1f);
        }
        else
        {
            amountA = lightAmountA;
            amountB = lightAmountB;
            outputDb = -1.7f;
        }
    }
    else
    {
        if (x <= 0.0f)
        {
            amountA = t * heavyAmountA;
            amountB = t * (heavyAmountB - 0.2f) + 0.2f;
            outputDb = -(2.4f * t + 1.8f);
        }
        else
        {
            amountA = heavyAmountA;
            amountB = heavyAmountB;
            outputDb = -4.2f;
        }
    }

    satA.setVolume (amountA);
    satB.setVolume (amountB);
}

float DGSoul::getOutputGain() const noexcept
{
    return outputDb > -100.0f ? std::pow (10.0f, outputDb / 20.0f) : 0.0f;
}

void DGSoul::process (juce::AudioBuffer<double>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    if (satB.isOn())
    {
        // Channels beyond the second pass unchanged.
        if (buffer.getNumChannels() >= 2)
            satB.renderStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
        else if (buffer.getNumChannels() == 1)
            satB.renderBlock (buffer.getWritePointer (0), numSamples, 0);
    }

    buffer.applyGain (static_cast<double> (getOutputGain()));
}
