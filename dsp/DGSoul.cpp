#include "dsp/DGSoul.h"

#include "dsp/BlockPasses.h"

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

    // Up to 0 the amounts and the trim move with t (0 at the control's minimum, 1 at 0); above 0 they
    // hold the curve's end values.
    struct Curve
    {
        float amountA, amountB, amountBAtMin, trimDbPerT, trimDbAtMin, trimDbAbove;
    };

    const auto curve = lightMode ? Curve { lightAmountA, lightAmountB, 0.01f, 1.6f, 0.1f, 1.7f }
                                 : Curve { heavyAmountA, heavyAmountB, 0.2f, 2.4f, 1.8f, 4.2f };
    const auto t = (x - controlMin) / (0.0f - controlMin);
    float amountA, amountB;

    if (x <= 0.0f)
    {
        amountA = t * curve.amountA;
        amountB = t * (curve.amountB - curve.amountBAtMin) + curve.amountBAtMin;
        outputDb = -(curve.trimDbPerT * t + curve.trimDbAtMin);
    }
    else
    {
        amountA = curve.amountA;
        amountB = curve.amountB;
        outputDb = -curve.trimDbAbove;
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

    // The trim moves only with the control: its power is worked out again only when outputDb moved.
    if (! (outputDb == trimGainDb))
    {
        trimGainDb = outputDb;
        trimGain = static_cast<double> (getOutputGain());
    }

    // AudioBuffer's rules and products at the widest vector (JUCE's own pass takes two at a time).
    BlockPasses::applyGain (buffer, trimGain);
}
