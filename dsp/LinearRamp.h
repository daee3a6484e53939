#pragma once

/** A linear ramp with the behaviour of juce::SmoothedValue<double, Linear> (same members, same
    operations in the same order, so the same values), plus fillNext, which hands out the next values
    of a block in one tight loop instead of one branching call per sample.

        setTargetValue (v): countdown := steps, step := (v - current) / countdown
        each next value:    current += step; the last step of a ramp lands on the target exactly

    Thread: owned by the thread that renders (the saturators hand targets over at block starts). */
class LinearRamp
{
public:
    /** Ramp length in samples for the next targets; jumps to the current target. */
    void reset (int numSteps) noexcept;

    /** Jumps to newValue (a resting saturator does this for both ramps in every block, so it is
        inline). */
    void setCurrentAndTargetValue (double newValue) noexcept
    {
        target = current = newValue;
        countdown = 0;
    }

    /** Ramps from the current value to newValue over the set number of steps (at once when none). */
    void setTargetValue (double newValue) noexcept;

    double getNextValue() noexcept;

    /** out[i] := the next n values rounded to float, exactly as n getNextValue calls give them. */
    void fillNext (float* out, int numValues) noexcept;

    bool isSmoothing() const noexcept { return countdown > 0; }
    double getCurrentValue() const noexcept { return current; }
    double getTargetValue() const noexcept { return target; }

    /** True when both ramps hand out the same values from here on, given the same targets. */
    bool operator== (const LinearRamp& other) const noexcept
    {
        return current == other.current && target == other.target && step == other.step
               && countdown == other.countdown && stepsToTarget == other.stepsToTarget;
    }

private:
    double current = 0.0;
    double target = 0.0;
    double step = 0.0;
    int countdown = 0;
    int stepsToTarget = 0;
};
