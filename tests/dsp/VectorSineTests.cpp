#include <gtest/gtest.h>

#include "dsp/VectorSine.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace
{
/** Spacing of the floats around |v| (the ULP in which the error of a float result is counted). */
double ulpAt (double v)
{
    const auto magnitude = std::max (std::abs (v), (double) std::numeric_limits<float>::min());
    return std::ldexp (1.0, std::ilogb (magnitude) - 23);
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

struct Range
{
    const char* name;
    float low, high;
};
} // namespace

// The stated bound: within half a ULP of the true sine (double precision stands in for it, its own
// error is ten million times smaller), so at most one ULP from the C library's sinf.
TEST (VectorSine, StaysWithinHalfAnUlpOfTheTrueSine)
{
    const Range ranges[] { { "reduced interval", -1.5707963f, 1.5707963f },
                           { "sine stage arguments", -1.2f, 2.0f },
                           { "loud input", -100.0f, 100.0f },
                           { "up to the limit", -VectorSine::reducedLimit, VectorSine::reducedLimit } };
    std::mt19937 generator (7);

    for (const auto& range : ranges)
    {
        SCOPED_TRACE (range.name);
        std::uniform_real_distribution<float> distribution (range.low, range.high);
        std::vector<float> values (100000);

        for (auto& v : values)
            v = distribution (generator);

        // The same values through the vector path.
        auto vector = values;
        VectorSine::apply (vector.data(), (int) vector.size());

        auto worstUlps = 0.0, worstLibraryUlps = 0.0;

        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto truth = std::sin ((double) values[i]);
            const auto y = (double) vector[i];
            worstUlps = std::max (worstUlps, std::abs (y - truth) / ulpAt (truth));
            worstLibraryUlps = std::max (worstLibraryUlps, std::abs (y - (double) std::sin (values[i])) / ulpAt (truth));
        }

        EXPECT_LE (worstUlps, 0.5 + 1e-6);
        EXPECT_LE (worstLibraryUlps, 1.0);
    }
}

// Arguments next to multiples of pi, where the reduction loses the most digits.
TEST (VectorSine, KeepsItsBoundNextToMultiplesOfPi)
{
    for (int k = -20000; k <= 20000; k += 7)
    {
        const auto centre = (float) (k * juce::MathConstants<double>::pi);
        auto x = centre;

        for (int step = 0; step < 4; ++step, x = std::nextafter (x, std::numeric_limits<float>::infinity()))
        {
            const auto truth = std::sin ((double) x);
            ASSERT_LE (std::abs ((double) VectorSine::sine (x) - truth) / ulpAt (truth), 0.5 + 1e-6) << "x = " << x;
        }
    }
}

// Whatever the path (four lanes, the scalar tail, a group with a value beyond the limit), a value gives
// the same bits; beyond the limit and for non-finite values the C library's sinf decides.
TEST (VectorSine, EveryPathGivesTheSameBits)
{
    const float specials[] { 0.0f, -0.0f, 1.0e-30f, 3.1415927f, -65536.0f, 65536.0f, 65537.0f, -1.0e6f, 3.0e38f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() };
    // Within the small range every group takes the vector paths' short form (ranges of 4 mix both).
    const float smallSpecials[] { 0.0f, -0.0f, 1.0e-30f, -1.0e-45f, VectorSine::smallLimit, -VectorSine::smallLimit };
    std::mt19937 generator (11);

    for (const auto& [magnitude, special, numSpecials] :
         { std::tuple (4.0f, specials, std::size (specials)),
           std::tuple (VectorSine::smallLimit, smallSpecials, std::size (smallSpecials)) })
        for (int length = 0; length <= 200; length += length < 40 ? 1 : 23)
        {
            std::uniform_real_distribution<float> distribution (-magnitude, magnitude);
            std::vector<float> values ((size_t) length);

            for (size_t i = 0; i < values.size(); ++i)
                values[i] = i % 5 == 3 ? special[(size_t) (length + (int) i) % numSpecials] : distribution (generator);

            auto block = values;
            VectorSine::apply (block.data(), length);

            for (size_t i = 0; i < values.size(); ++i)
            {
                const auto single = VectorSine::sine (values[i]);
                ASSERT_TRUE (sameBits (block[i], single) || (std::isnan (block[i]) && std::isnan (single)))
                    << "length " << length << " index " << i << " x = " << values[i];

                if (! (std::abs (values[i]) <= VectorSine::reducedLimit))
                {
                    const auto library = std::sin (values[i]);
                    ASSERT_TRUE (sameBits (single, library) || (std::isnan (single) && std::isnan (library)))
                        << "x = " << values[i];
                }
            }
        }
}
