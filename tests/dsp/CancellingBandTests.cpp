#include <gtest/gtest.h>

#include "dsp/CancellingBand.h"
#include "dsp/MSIIR.h"
#include "dsp/MSmoother.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr auto inf = std::numeric_limits<double>::infinity();
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();

/** One glide: working value, target, rate and snap distance. */
struct Glide
{
    double current, target, k, kMin;
};

/** The glides the lanes take, by letter. The vector forms step a block without the snap test and go
    back to the start of the block where a glide would have snapped, so the kinds cover glides that
    snap early, late (in a later block) or never, rest (where the snap fires but changes nothing, but
    for a -0 target), converge onto the target without snapping, or carry values that are not finite,
    denormal or huge. */
Glide glideOfKind (char kind)
{
    switch (kind)
    {
        case 'f': return { -1.957, -1.9, 0.001, 1.0e-6 };        // far: never within kMin here
        case 's': return { -0.9 + 3.0e-6, -0.9, 0.1, 1.0e-6 };   // snaps after about 11 steps
        case 'l': return { -0.5 - 1.0e-3, -0.5, 0.05, 1.0e-6 };  // snaps after about 135 steps
        case 'o': return { -1.0 - 1.0e-7, -1.0, 0.0, 1.0e-6 };   // does not move, snaps at once
        case 'r': return { -0.7, -0.7, 0.001, 1.0e-6 };          // at rest
        case 'z': return { -0.0, -0.0, 0.001, 1.0e-6 };          // at rest at -0: +0 but for the snap
        case 'q': return { 0.0, -0.0, 0.001, 1.0e-6 };           // +0 towards -0
        case 'p': return { -0.0, 0.0, 0.001, 1.0e-6 };           // -0 towards +0
        case 'c': return { -1.0 - 1.0e-12, -1.0, 0.5, 0.0 };     // converges, never snaps
        case 'i': return { -0.3, inf, 0.01, 1.0e-6 };            // infinite target
        case 'I': return { inf, inf, 0.01, 1.0e-6 };             // at rest at infinity
        case 'n': return { nan, -0.4, 0.01, 1.0e-6 };            // NaN working value
        case 'N': return { -0.4, -0.3, 0.01, nan };              // NaN snap distance
        case 'd': return { 3.0e-310, 1.0e-310, 0.25, 1.0e-311 }; // denormals, snaps
        case 'h': return { -1.0e300, -3.0e299, 0.01, 1.0e-6 };   // huge
        case 'm': return { -0.4 - 1.0e-9, -0.4, 0.1, -1.0e-6 };  // negative snap distance
        default: return { -1.0, -1.0, 0.0, 0.0 };
    }
}

// Mixes of glide kinds (glideOfKind), by name.
struct GlideMix
{
    const char* name;
    const char* kinds;
};

void PrintTo (const GlideMix& mix, std::ostream* out) { *out << mix.name; }

constexpr GlideMix glideMixes[] {
    { "farOnly", "f" },
    { "noneSnaps", "frpcIihnNm" },
    { "snapEarlyAndLate", "fsl" },
    { "snapsAmongRests", "rrsrlr" },
    { "negativeZeroTargets", "zfq" },
    { "awkwardSnaps", "odfh" },
    { "everything", "fslorzqpciInNdhm" },
};

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

std::string formName (CancellingBand::Form form)
{
    return form == CancellingBand::Form::avx ? "avx" : form == CancellingBand::Form::scalar ? "scalar"
                                                                                            : "widest";
}
} // namespace

static void PrintTo (CancellingBand::Form form, std::ostream* out)
{
    *out << formName (form);
}

// The glides of bands taken out of the cascade must step exactly as the filters' own smoothers would,
// sample by sample: b1 and b2 of both sections, a1 and a2 taking the same values. Every form runs on
// this machine. Lanes take the mix's kinds in turn; counts up to nine fill one vector partly, several,
// and more than one run of filters; blocks of odd lengths and single samples, one after another, so
// glides snap at the start, inside and at the end of blocks, or not at all.
class CancellingBandGlides : public ::testing::TestWithParam<std::tuple<GlideMix, int, int, CancellingBand::Form>>
{
};

TEST_P (CancellingBandGlides, StepAsTheFiltersOwnSmoothers)
{
    const auto [glideMix, count, blockLength, form] = GetParam();
    const std::string mix (glideMix.kinds);
    constexpr size_t positions[2] { 1, 2 };

    std::vector<std::unique_ptr<MSIIR>> filters;
    std::vector<MSIIR*> order;
    std::vector<MSmoother> reference; // per filter: section 0's b1, b2, section 1's b1, b2
    std::vector<double> targets;

    for (int f = 0; f < count; ++f)
    {
        filters.push_back (std::make_unique<MSIIR> (MSIIR::peak, f));
        filters.back()->prepare ({ 48000.0, 512, 2 });
        order.push_back (filters.back().get());

        for (size_t section = 0; section < 2; ++section)
        {
            auto& filter = filters.back()->filters[section];
            Glide glides[2];

            for (size_t p = 0; p < 2; ++p)
                glides[p] = glideOfKind (mix[(4 * (size_t) f + 2 * section + p) % mix.size()]);

            const double raw[6] { 1.0, glides[0].target, glides[1].target, 1.0, glides[0].target, glides[1].target };
            filter.coefficients.assignImpl<6> (raw);

            for (size_t p = 0; p < 2; ++p)
            {
                for (auto smoother : { positions[p], positions[p] + 3 })
                {
                    filter.smoothers[smoother].current = glides[p].current;
                    filter.smoothers[smoother].k = glides[p].k;
                    filter.smoothers[smoother].kMin = glides[p].kMin;
                }

                reference.push_back (filter.smoothers[positions[p]]);
                targets.push_back (glides[p].target);
            }
        }
    }

    for (int done = 0, block = 0; done < 200; done += blockLength, ++block)
    {
        CancellingBand::stepGlides (order.data(), count, blockLength, form);

        for (size_t g = 0; g < reference.size(); ++g)
        {
            for (int i = 0; i < blockLength; ++i)
                reference[g].getNextValue (targets[g]);

            const auto& smoothers = filters[g / 4]->filters[(g / 2) % 2].smoothers;
            const auto p = positions[g % 2];

            for (auto smoother : { p, p + 3 })
                ASSERT_PRED2 (sameBits, smoothers[smoother].current, reference[g].current)
                    << "block " << block << " filter " << g / 4 << " section " << (g / 2) % 2 << " smoother " << smoother;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Mixes, CancellingBandGlides,
                          ::testing::Combine (::testing::ValuesIn (glideMixes), ::testing::Range (1, 10),
                                              ::testing::Values (1, 3, 7, 64, 67),
                                              ::testing::Values (CancellingBand::Form::automatic, CancellingBand::Form::avx,
                                                                 CancellingBand::Form::scalar)),
                          [] (const auto& testInfo) {
                              return std::string (std::get<0> (testInfo.param).name) + "_count"
                                     + std::to_string (std::get<1> (testInfo.param)) + "_block"
                                     + std::to_string (std::get<2> (testInfo.param)) + "_"
                                     + formName (std::get<3> (testInfo.param));
                          });
