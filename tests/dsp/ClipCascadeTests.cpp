#include <gtest/gtest.h>

#include "dsp/ClipCascade.h"
#include "dsp/R515.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Form = ClipCascade::Form;

/** A chain of clip-cascade saturators. An amount of 0 leaves one off; a negative amount -a stands at
    twice a (at most 1) and is then sent a, so its mix still moves when the chain renders. Prepared
    at 1 kHz, so that a mix ramp lasts 50 samples and ends within the blocks the test renders. */
struct Chain
{
    explicit Chain (const std::vector<float>& amounts)
    {
        for (const auto amount : amounts)
        {
            saturators.push_back (std::make_unique<R_515> (context));
            auto& sat = *saturators.back();
            sat.prepare (1000.0);
            sat.setStageType (R_515::clipCascade);
            sat.setVolume (amount < 0.0f ? -2.0f * amount : amount);
            sat.settle();

            if (amount < 0.0f)
                sat.setVolume (-amount);

            list.push_back (&sat);
        }
    }

    stk::Stk context;
    std::vector<std::unique_ptr<R_515>> saturators;
    std::vector<R_515*> list;
};

/** Random samples of +-3, every fifth one a value that a vector form could treat apart from the
    scalar render: signed zeros, NaN, infinities, denormal doubles, values that become denormal floats
    in the first product, values beyond float range, the clip's edges. */
std::vector<double> awkwardSamples (int length, juce::Random& random)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const double awkward[] { -0.0, 0.0, std::numeric_limits<double>::quiet_NaN(), infinity, -infinity, 4.9e-324,
                             -1.0e-310, 1.0e-40, -1.0e-45, 1.0e300, -3.5e38, 1.0, -1.0, 0.99999994 };
    std::vector<double> samples ((size_t) length);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 5 == 3 ? awkward[(i / 5) % std::size (awkward)] : 6.0 * (random.nextDouble() - 0.5);

    return samples;
}

bool sameBits (double x, double y)
{
    return std::memcmp (&x, &y, sizeof (double)) == 0;
}

struct ChainCase
{
    const char* name;
    std::vector<float> amounts;
};

void PrintTo (const ChainCase& chainCase, std::ostream* out)
{
    *out << chainCase.name;
}

std::string formName (Form form)
{
    return form == Form::avx ? "avx" : form == Form::sse2 ? "sse2"
                                                          : "widest";
}
} // namespace

// The drive bank and the saturator pairs render as one chain (R_515::renderChain): saturators on the
// clip cascade whose mixes stand still take each sample through all of them in registers, at the
// vector width chosen (every width runs on this machine), with the stereo channels side by side.
// Every bit must be what each saturator gives on its own, sample by sample, in list order: for every
// block length up to 70 and two long ones, one and two channels, denormals flushed or not, while a
// mix moves and after it has settled, with saturators off in between and more saturators than one
// run takes. The caller's step must hear of every listed saturator once per block, in order.
class SaturatorChain : public ::testing::TestWithParam<std::tuple<ChainCase, Form, int>>
{
};

TEST_P (SaturatorChain, GivesEachSaturatorsOwnBits)
{
    const auto& [chainCase, form, numChannels] = GetParam();
    const auto count = (int) chainCase.amounts.size();
    std::vector<int> lengths;

    for (int length = 1; length <= 70; ++length)
        lengths.push_back (length);

    lengths.push_back (127);
    lengths.push_back (511);

    for (const auto flushDenormals : { false, true })
    {
        std::optional<juce::ScopedNoDenormals> flush;

        if (flushDenormals)
            flush.emplace();

        for (const auto length : lengths)
        {
            Chain chain (chainCase.amounts), reference (chainCase.amounts);
            juce::Random random (length);

            for (int block = 0; block < 4; ++block)
            {
                std::vector<double> channels[2] { awkwardSamples (length, random), awkwardSamples (length, random) };
                const std::vector<double> input[2] { channels[0], channels[1] };
                std::vector<int> steps;
                const auto record = [] (void* context, int saturator) noexcept {
                    static_cast<std::vector<int>*> (context)->push_back (saturator);
                };

                R_515::renderChain (chain.list.data(), count, channels[0].data(),
                                    numChannels == 2 ? channels[1].data() : nullptr, length, record, &steps, form);

                for (int c = 0; c < numChannels; ++c)
                {
                    for (int i = 0; i < length; ++i)
                    {
                        auto expected = input[c][(size_t) i];

                        for (auto* saturator : reference.list)
                            saturator->renderSample (expected, c);

                        ASSERT_PRED2 (sameBits, channels[c][(size_t) i], expected)
                            << "length " << length << " block " << block << " channel " << c << " sample " << i
                            << " input " << input[c][(size_t) i] << (flushDenormals ? " flushed" : "");
                    }
                }

                ASSERT_EQ ((int) steps.size(), count) << "length " << length << " block " << block;

                for (int k = 0; k < count; ++k)
                    ASSERT_EQ (steps[(size_t) k], k) << "length " << length << " block " << block;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Chains, SaturatorChain,
    ::testing::Combine (::testing::Values (ChainCase { "driveBankAtDefaults", { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f } },
                                           ChainCase { "driveBankBusy", { 0.62f, 0.41f, 0.33f, 0.5f, 0.3f, 0.58f } },
                                           ChainCase { "offBetween", { 0.3f, 0.0f, 0.8f, 0.0f, 0.2f } },
                                           ChainCase { "fullAndFaint", { 1.0f, 0.00011f, 1.0f } },
                                           ChainCase { "movingFirst", { -0.4f, 0.2f, 0.7f } },
                                           ChainCase { "movingBetween", { 0.2f, -0.6f, 0.9f, -0.1f, 0.1f } },
                                           ChainCase { "longerThanOneRun", { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f } },
                                           ChainCase { "single", { 0.6f } }),
                        ::testing::Values (Form::automatic, Form::avx, Form::sse2), ::testing::Values (1, 2)),
    [] (const auto& testInfo) {
        return std::string (std::get<0> (testInfo.param).name) + "_" + formName (std::get<1> (testInfo.param)) + "_"
               + std::to_string (std::get<2> (testInfo.param)) + "ch";
    });
