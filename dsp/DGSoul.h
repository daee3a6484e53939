#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/R515.h"

#include <atomic>
#include <limits>

/** A saturator pair with an output trim whose two amounts follow one control value along a light or a
    heavy curve. Only satB is rendered; satA's amount is read by the parallel path's cross stage.

    Below control value 0 the amounts rise linearly from the bottom of the range (t = 0) to their
    values at 0 (t = 1); above 0 they hold the values at 0. */
class DGSoul
{
public:
    explicit DGSoul (stk::Stk& sharedContext);

    /** Prepares both saturators for the rate, satA on the sine-stage and satB on the clip cascade, DC
        corners at dcCutoff, both off; newControlMin becomes the bottom of the control range. */
    void prepare (const juce::dsp::ProcessSpec& spec, float newControlMin);

    /** Clears both saturators' signal history (R_515::reset); amounts and trim stay. */
    void reset() noexcept;

    /** Sets satA, satB and outputDb for control value x along the selected curve. */
    void update (float x);

    /** Renders satB over every channel of the buffer, then applies the output trim. */
    void process (juce::AudioBuffer<double>& buffer);

    /** 10^(outputDb / 20) in single precision, 0 at -100 dB or below. */
    float getOutputGain() const noexcept;

    stk::Stk& context;
    R_515 satA;
    R_515 satB;
    float outputDb = 0.0f;
    float lightAmountA = 0.015f, lightAmountB = 0.19f;
    float heavyAmountA = 0.045f, heavyAmountB = 0.57f;
    float dcCutoff = 15.0f;
    std::atomic<float> controlValue { 0.0f };
    float controlMin = -6.0f;
    float controlMax = 6.0f;
    bool lightMode = false;

private:
    /** getOutputGain() for the outputDb it was last worked out for (NaN: not yet). */
    float trimGainDb = std::numeric_limits<float>::quiet_NaN();
    double trimGain = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DGSoul)
};
