#pragma once

#include "dsp/DSPClient.h"
#include "dsp/Stk.h"

#include <juce_core/juce_core.h>

/** One-pole low-pass whose state tracks the DC part of a signal; a saturator subtracts that state
    from its output to remove the offset its asymmetric curve produces.

        state := (1 - coefficient) * e + coefficient * state
*/
class OnePoleLP : public stk::DSPClient
{
public:
    explicit OnePoleLP (stk::Stk& sharedContext) : context (&sharedContext) {}

    /** Tunes the corner in Hz against the context's rate (divided by its rate factor). */
    void setCutoff (double cornerHz);

    /** One step on input e; returns the new state. */
    double tick (double e) noexcept
    {
        state = (1.0 - coefficient) * e + coefficient * state;
        return state;
    }

    /** Back to the state of a fresh filter (silentStageState); the corner stays. */
    void reset() noexcept { state = silentStageState; }

    /** The sine-stage output for silence, so a fresh stage outputs 0 for silence. */
    static constexpr double silentStageState = -0.2590427100658417;

    stk::Stk* context;
    double coefficient = 1.0;
    double state = silentStageState;
};
