/*
 * Checks that LinearRamp gives exactly the values of JUCE's linear SmoothedValue<double>. Each
 * case drives both through the same sequence of targets, alternating single getNextValue calls
 * with fillNext block fills, and compares the values, the smoothing flag and the current value
 * after every call. A final reset through setCurrentAndTargetValue is checked as well.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "dsp/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The saturators' mix ramp must give JUCE's linear SmoothedValue's values bit for bit, through single
// calls and through block fills of any length, across retargeting in mid-ramp.
namespace
{
// One parameterised case: the ramp length in steps handed to reset, and the number of values each
// fillNext call writes.
struct RampCase
{
    const char* name;
    int steps;
    // Zero is allowed. A fill then writes nothing and adds nothing to the count of values done.
    int fillLength;
};
} // namespace

class LinearRampMatchesSmoothedValue : public ::testing::TestWithParam<RampCase>
{
};

TEST_P (LinearRampMatchesSmoothedValue, ValueForValue)
{
    const auto c = GetParam();
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> reference;
    LinearRamp ramp;
    reference.reset (c.steps);
    ramp.reset (c.steps);

    // The list repeats 0.3 to retarget to the value already being approached, and ends on a step
    // of 1e-7 from 0.7, so very small ramps are covered too.
    const double targets[] { 0.3, 0.3, 0.0001, 1.0, -0.25, 0.7, 0.7000001 };
    std::vector<float> block ((size_t) c.fillLength);
    int call = 0;

    for (const auto target : targets)
    {
        reference.setTargetValue (target);
        ramp.setTargetValue (target);

        // About two ramp lengths, alternating single values and block fills.
        for (int done = 0; done < 2 * c.steps + 3; ++call)
        {
            // Even calls take one value and odd calls fill a block. With 7 steps and fills of 64,
            // the count goes 1 then 65, past 2 * 7 + 3 = 17, so each target gets two calls.
            if (call % 2 == 0)
            {
                ASSERT_EQ (ramp.getNextValue(), reference.getNextValue()) << "call " << call;
                ++done;
            }
            else
            {
                ramp.fillNext (block.data(), c.fillLength);

                // fillNext writes floats, so each reference double is cast to float before the
                // exact comparison.
                for (int i = 0; i < c.fillLength; ++i)
                    ASSERT_EQ (block[(size_t) i], static_cast<float> (reference.getNextValue())) << "call " << call << " value " << i;

                done += c.fillLength;
            }

            ASSERT_EQ (ramp.isSmoothing(), reference.isSmoothing());
            ASSERT_EQ (ramp.getCurrentValue(), reference.getCurrentValue());
        }
    }

    ramp.setCurrentAndTargetValue (0.5);
    reference.setCurrentAndTargetValue (0.5);
    EXPECT_EQ (ramp.getNextValue(), reference.getNextValue());
}

// A step count of 0 means no ramp: the first value is already the target.
INSTANTIATE_TEST_SUITE_P (Lengths, LinearRampMatchesSmoothedValue,
                          ::testing::Values (RampCase { "NoRamp", 0, 5 }, RampCase { "OneStep", 1, 3 },
                                             RampCase { "ShortRampLongFills", 7, 64 },
                                             RampCase { "LongRampShortFills", 2205, 13 },
                                             RampCase { "FillsOfOne", 50, 1 }, RampCase { "EmptyFills", 9, 0 }),
                          skyloop::test::CaseName());
