#include <gtest/gtest.h>

#include "dsp/BandCascade.h"
#include "dsp/MSIIR.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** The same filters twice: one set run by the cascade, one by each filter's own process in turn. */
struct CascadeAndReference
{
    std::vector<std::unique_ptr<MSIIR>> fast, reference;
    std::vector<MSIIR*> order;
    int scratchSize; ///< room for a copy of the longest block, so filters can be taken out of the middle
    juce::HeapBlock<double> scratch;

    /** The reference filters' own process over the buffer's two channels, one filter after another. */
    void runReference (juce::AudioBuffer<double>& buffer, int numSamples)
    {
        for (auto& filter : reference)
        {
            for (int c = 0; c < 2; ++c)
            {
                auto& section = filter->filters[(size_t) c];
                section.processInternal (buffer.getReadPointer (c), buffer.getWritePointer (c), numSamples,
                                         section.coefficients.data());
                section.snapStateToZero();
            }
        }
    }

    /** design (f, filter) sets filter f's type, frequency, q and gain before it is prepared. */
    CascadeAndReference (int numFilters, double fs, const std::function<void (int, MSIIR&)>& design)
        : scratchSize (BandCascade::scratchSize (numFilters, 4096)), scratch ((size_t) scratchSize, true)
    {
        for (int f = 0; f < numFilters; ++f)
        {
            for (auto* list : { &fast, &reference })
            {
                list->push_back (std::make_unique<MSIIR> (MSIIR::peak, f));
                design (f, *list->back());
                list->back()->prepare ({ fs, 512, 2 });
            }

            order.push_back (fast.back().get());
        }
    }

    /** Sets filter which's q and gain in both sets (each section its own) and redesigns it. */
    void redesign (int which, float q0, float q1, float g0, float g1)
    {
        for (auto* list : { &fast, &reference })
        {
            auto& filter = *(*list)[(size_t) which];
            filter.q[0] = q0;
            filter.q[1] = q1;
            filter.gain[0] = g0;
            filter.gain[1] = g1;
            filter.updateCoefficients();
        }
    }

    /** One block of noise through both sets; the samples must be the same. */
    void runBlock (juce::Random& random, int blockLength, BandCascade::Form form, int block)
    {
        juce::AudioBuffer<double> a (2, blockLength), b (2, blockLength);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                a.setSample (c, i, random.nextDouble() - 0.5);
        b.makeCopyOf (a);

        ASSERT_TRUE (BandCascade::processStereo (order.data(), (int) order.size(), a.getWritePointer (0),
                                                 a.getWritePointer (1), blockLength, scratch.get(), scratchSize, form));

        runReference (b, blockLength);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "block " << block << " channel " << c << " sample " << i;
    }

    /** The prepared block a through the cascade, and a copy of it through the reference filters:
        every sample must keep the same bits (NaN payloads and the sign of zero included). */
    void expectSameBitsOnBlock (juce::AudioBuffer<double>& a, int blockLength, BandCascade::Form form, int block)
    {
        juce::AudioBuffer<double> b;
        b.makeCopyOf (a);

        ASSERT_TRUE (BandCascade::processStereo (order.data(), (int) order.size(), a.getWritePointer (0),
                                                 a.getWritePointer (1), blockLength, scratch.get(), scratchSize, form));

        runReference (b, blockLength);

        const auto sameBits = [] (double x, double y) { return std::memcmp (&x, &y, sizeof (double)) == 0; };

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                ASSERT_PRED2 (sameBits, a.getSample (c, i), b.getSample (c, i))
                    << "block " << block << " channel " << c << " sample " << i;
    }

    /** Working coefficients and states must be the same too. */
    void expectSameGlidesAndStates() const
    {
        for (size_t f = 0; f < fast.size(); ++f)
        {
            for (size_t c = 0; c < 2; ++c)
            {
                for (size_t s = 0; s < 7; ++s)
                    EXPECT_EQ (fast[f]->filters[c].smoothers[s].current, reference[f]->filters[c].smoothers[s].current);
                EXPECT_EQ (fast[f]->filters[c].state, reference[f]->filters[c].state);
            }
        }
    }
};

std::string formName (BandCascade::Form form)
{
    return form == BandCascade::Form::avx ? "avx" : form == BandCascade::Form::sse2 ? "sse2"
                                                                                    : "widest";
}
} // namespace

// The one-pass run of a series of band filters is the equaliser's fast path. It must give exactly
// what running each filter over the block in turn gives: samples, working coefficients and states,
// while filters glide, after redesigns, with settled filters mixed in and for odd block lengths.
// The filter counts fill the vectors of the wide forms fully and partly (idle lanes), and blocks
// shorter than the chain leave every step partly outside the block; a shelf in the chain glides its
// a1 apart from its b1, which a peak never does. Every form runs on this machine: the widest it has and
// the narrower ones other processors take.
class BandCascadeRun : public ::testing::TestWithParam<std::tuple<int, int, BandCascade::Form>>
{
};

TEST_P (BandCascadeRun, EqualsFiltersRunOneAfterAnother)
{
    const auto [blockLength, numFilters, form] = GetParam();
    CascadeAndReference filters (numFilters, 44100.0,
                                 [numFilters = numFilters] (int f, MSIIR& filter) {
                                     filter.type = numFilters == 5 && f == 3 ? MSIIR::lowShelf : MSIIR::peak;
                                     filter.frequency[0] = filter.frequency[1] = 31.25f * (float) (1 << (f % 10));
                                     filter.gain[0] = filter.gain[1] = f % 2 == 0 ? 1.8f : 1.0f;
                                 });
    juce::Random random (77);

    for (int block = 0; block < 12000 / blockLength + 4; ++block)
    {
        if (block % 5 == 2)
        {
            const auto which = random.nextInt (numFilters);
            const auto q0 = 0.2f + random.nextFloat(), q1 = q0 * 1.002f, g = 0.25f + 3.0f * random.nextFloat();
            filters.redesign (which, q0, q1, g, g * 1.001f);
        }

        filters.runBlock (random, blockLength, form, block);

        if (HasFatalFailure())
            return;
    }

    filters.expectSameGlidesAndStates();
}

INSTANTIATE_TEST_SUITE_P (BlockLengthsAndChains, BandCascadeRun,
                          ::testing::Combine (::testing::Values (1, 31, 32, 33, 512, 1024, 4096),
                                              ::testing::Values (1, 2, 3, 5, 7, 8, 13, 20),
                                              ::testing::Values (BandCascade::Form::automatic, BandCascade::Form::avx,
                                                                 BandCascade::Form::sse2)),
                          [] (const auto& testInfo) {
                              return "block" + std::to_string (std::get<0> (testInfo.param)) + "_filters"
                                     + std::to_string (std::get<1> (testInfo.param)) + "_"
                                     + formName (std::get<2> (testInfo.param));
                          });

// Glides that end: each glide snaps to its target once within kMin of it, and the fast forms leave
// the snap test out of a block in which no glide can come that close. At 192 kHz a glide from the
// prepared identity ends within a few thousand samples, so every coefficient of every filter snaps,
// each at its own sample, in blocks of every length; small Q steps (as the band updates' jitter
// makes) then restart some glides close to their end while others rest. With every gain at 0 dB
// each peak's b0 rests and its a2 glides as its b2; a gain elsewhere glides them all.
class BandCascadeSettling : public ::testing::TestWithParam<std::tuple<int, int, bool, BandCascade::Form>>
{
};

TEST_P (BandCascadeSettling, GlidesEndAtTheSameSampleAsFiltersRunOneAfterAnother)
{
    const auto [blockLength, numFilters, unityGain, form] = GetParam();
    CascadeAndReference filters (numFilters, 192000.0,
                                 [unityGain = unityGain] (int f, MSIIR& filter) {
                                     filter.frequency[0] = filter.frequency[1] = 40.0f * (float) (1 << (f % 10));
                                     filter.q[0] = filter.q[1] = 0.5f + 0.1f * (float) f;
                                     filter.gain[0] = filter.gain[1] = unityGain || f % 3 != 1 ? 1.0f : 1.5f;
                                 });
    juce::Random random (5);

    for (int done = 0, block = 0; done < 24000; done += blockLength, ++block)
    {
        if (done >= 8000 && random.nextInt (8) == 0)
        {
            const auto which = random.nextInt (numFilters);
            const auto& filter = *filters.reference[(size_t) which];
            const auto step = 1.0f + 0.0015f * random.nextFloat();
            filters.redesign (which, filter.q[0] * step, filter.q[1] * step, filter.gain[0], filter.gain[1]);
        }

        filters.runBlock (random, blockLength, form, block);

        if (HasFatalFailure())
            return;
    }

    filters.expectSameGlidesAndStates();
}

INSTANTIATE_TEST_SUITE_P (BlockLengthsAndChains, BandCascadeSettling,
                          ::testing::Combine (::testing::Values (1, 33, 64, 512), ::testing::Values (1, 3, 7, 10),
                                              ::testing::Bool(),
                                              ::testing::Values (BandCascade::Form::automatic, BandCascade::Form::avx,
                                                                 BandCascade::Form::sse2)),
                          [] (const auto& testInfo) {
                              return "block" + std::to_string (std::get<0> (testInfo.param)) + "_filters"
                                     + std::to_string (std::get<1> (testInfo.param))
                                     + (std::get<2> (testInfo.param) ? "_unity_" : "_boosted_")
                                     + formName (std::get<3> (testInfo.param));
                          });

// A working value equal to a target that is not finite is not at rest: the filter's own glide step
// turns an infinity into NaN (infinity minus infinity), so every form must step it as the filter does
// (only a broken design gives such a target, but the forms must agree with the filters even then).
// Every other glide rests, so the one position decides alone whether its vector is stepped.
class BandCascadeNonFiniteTarget : public ::testing::TestWithParam<std::tuple<double, BandCascade::Form>>
{
};

TEST_P (BandCascadeNonFiniteTarget, IsSteppedAsTheFilterStepsIt)
{
    const auto [target, form] = GetParam();
    constexpr int numFilters = 3, blockLength = 16;
    CascadeAndReference filters (numFilters, 48000.0, [] (int f, MSIIR& filter) {
        filter.frequency[0] = filter.frequency[1] = 200.0f * (float) (f + 1);
        filter.gain[0] = filter.gain[1] = 1.5f;
    });

    for (auto* list : { &filters.fast, &filters.reference })
    {
        for (size_t f = 0; f < (size_t) numFilters; ++f)
        {
            for (size_t c = 0; c < 2; ++c)
            {
                auto& section = (*list)[f]->filters[c];
                const auto& values = section.coefficients;

                if (f == 1 && c == 0)
                {
                    const double raw[6] { values[0], target, values[2], 1.0, values[3], values[4] };
                    section.coefficients.assignImpl<6> (raw);
                }

                // Working values at their targets: b0, b1, b2, a1, a2 glide in smoothers 0, 1, 2, 4, 5.
                const size_t smootherOf[5] { 0, 1, 2, 4, 5 };

                for (int p = 0; p < 5; ++p)
                    section.smoothers[smootherOf[p]].current = values[p];
            }
        }
    }

    juce::AudioBuffer<double> a (2, blockLength), b (2, blockLength);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockLength; ++i)
            a.setSample (c, i, 0.01 * (double) ((i * 7 + c * 3) % 11) - 0.05);
    b.makeCopyOf (a);

    ASSERT_TRUE (BandCascade::processStereo (filters.order.data(), numFilters, a.getWritePointer (0), a.getWritePointer (1),
                                             blockLength, filters.scratch.get(), filters.scratchSize, form));

    filters.runReference (b, blockLength);

    // The same value, any NaN matching any NaN (the filter with the infinity puts NaN in channel 0).
    const auto same = [] (double x, double y) { return std::isnan (x) ? std::isnan (y) : x == y; };

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockLength; ++i)
            EXPECT_PRED2 (same, a.getSample (c, i), b.getSample (c, i)) << "channel " << c << " sample " << i;

    for (size_t f = 0; f < (size_t) numFilters; ++f)
        for (size_t c = 0; c < 2; ++c)
            for (size_t s = 0; s < 7; ++s)
                EXPECT_PRED2 (same, filters.fast[f]->filters[c].smoothers[s].current,
                              filters.reference[f]->filters[c].smoothers[s].current)
                    << "filter " << f << " section " << c << " smoother " << s;
}

INSTANTIATE_TEST_SUITE_P (Infinities, BandCascadeNonFiniteTarget,
                          ::testing::Combine (::testing::Values (std::numeric_limits<double>::infinity(),
                                                                 -std::numeric_limits<double>::infinity()),
                                              ::testing::Values (BandCascade::Form::automatic, BandCascade::Form::avx,
                                                                 BandCascade::Form::sse2)),
                          [] (const auto& testInfo) {
                              return std::string (std::get<0> (testInfo.param) > 0.0 ? "plus" : "minus") + "Infinity_"
                                     + formName (std::get<1> (testInfo.param));
                          });

TEST (BandCascade, LeavesOtherDesignsToThePerFilterPath)
{
    MSIIR bypassed (MSIIR::peak, 0), firstOrder (MSIIR::peak, 1);
    bypassed.prepare ({ 48000.0, 64, 2 });
    bypassed.bypassed = true;
    firstOrder.filters[0].coefficients = {}; // the identity set, first order
    juce::HeapBlock<double> scratch ((size_t) BandCascade::scratchPerFilter, true);
    double left[4] { 1, 2, 3, 4 }, right[4] { 4, 3, 2, 1 };

    MSIIR* one[] { &bypassed };
    EXPECT_FALSE (BandCascade::processStereo (one, 1, left, right, 4, scratch.get(), BandCascade::scratchPerFilter));
    MSIIR* other[] { &firstOrder };
    EXPECT_FALSE (BandCascade::processStereo (other, 1, left, right, 4, scratch.get(), BandCascade::scratchPerFilter));
    EXPECT_EQ (left[2], 3.0);
}

// A band at 0 dB settles on a design that cancels itself (b0 = 1, b1 = a1, b2 = a2), and with its
// states at +0 it gives each sample back plus 0: at either end of the chain the cascade does that one
// addition instead of the filter, and in its middle the filter before it adds the + 0. Every bit must
// still be what the filters give: -0 comes out as +0, a NaN, an infinity or a sample whose products
// overflow runs through the filters (their states turn NaN), also where a peak before a filter in the
// middle makes it so, and a filter that only nearly cancels (b0 one step below 1, or a state of -0)
// runs as usual. Blocks shorter than a chain's wave, and chains of several vectors. g cancels while
// b1 and b2 glide (a1 and a2 with them, b0 at rest), G does so and snaps within the first block, q
// glides like g with b1 and b2 above 0 (it must run). Chains: u cancels, p a
// boosted peak, z cancels with a state of -0, n has b0 just below 1, h cancels with b1 and b2 above 0
// (a band above a quarter of the rate: a run of -0 samples leaves -0 in both its states, and the
// third one comes out as -0), m cancels with b1 above 0 and b2 below. The input has single -0
// samples and runs of four.
struct TransparentCase
{
    const char* name;
    const char* chain;
    double injected; ///< put into both channels at sample 5 of the first block (0: none)
};

static void PrintTo (const TransparentCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class BandCascadeTransparent : public ::testing::TestWithParam<std::tuple<TransparentCase, int, BandCascade::Form>>
{
};

TEST_P (BandCascadeTransparent, GivesTheFiltersOwnBits)
{
    const auto [testCase, blockLength, form] = GetParam();
    const std::string chain (testCase.chain);
    const auto numFilters = (int) chain.size();
    CascadeAndReference filters (numFilters, 48000.0, [] (int f, MSIIR& filter) {
        filter.frequency[0] = filter.frequency[1] = 150.0f * (float) (f + 1);
        filter.gain[0] = filter.gain[1] = 1.7f;
    });

    for (auto* list : { &filters.fast, &filters.reference })
    {
        for (size_t f = 0; f < chain.size(); ++f)
        {
            for (auto& section : (*list)[f]->filters)
            {
                if (chain[f] != 'p')
                {
                    const auto b0 = chain[f] == 'n' ? std::nextafter (1.0, 0.0) : 1.0;
                    const auto high = chain[f] == 'h' || chain[f] == 'q';
                    const auto b1 = high ? 1.2 : (chain[f] == 'm' ? 0.3 : -1.9);
                    const auto b2 = high ? 0.5 : (chain[f] == 'm' ? -0.4 : 0.92);
                    const double raw[6] { b0, b1, b2, 1.0, b1, b2 };
                    section.coefficients.assignImpl<6> (raw);
                    section.state[1] = 0.0;
                    section.state[0] = chain[f] == 'z' ? -0.0 : 0.0;
                }

                // Settled: b0, b1, b2, a1, a2 glide in smoothers 0, 1, 2, 4, 5.
                const size_t smootherOf[5] { 0, 1, 2, 4, 5 };

                for (int p = 0; p < 5; ++p)
                    section.smoothers[smootherOf[p]].current = section.coefficients[p];

                // Gliding: b1, b2, a1 and a2 start 3 % away from their targets.
                if (chain[f] == 'g' || chain[f] == 'G' || chain[f] == 'q')
                {
                    for (int p = 1; p < 5; ++p)
                    {
                        auto& smoother = section.smoothers[smootherOf[p]];
                        smoother.current = 1.03 * section.coefficients[p];

                        if (chain[f] == 'G')
                            smoother.k = 0.4;
                    }
                }
            }
        }
    }

    const auto sameBits = [] (double x, double y) { return std::memcmp (&x, &y, sizeof (double)) == 0; };
    juce::Random random (11);

    for (int block = 0; block < 3; ++block)
    {
        juce::AudioBuffer<double> a (2, blockLength);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                a.setSample (c, i, i % 3 == 1 || (block * blockLength + i) % 10 >= 6 ? -0.0 : random.nextDouble() - 0.5);

        if (block == 0 && testCase.injected != 0.0)
            for (int c = 0; c < 2; ++c)
                a.setSample (c, std::min (5, blockLength - 1), testCase.injected);

        ASSERT_NO_FATAL_FAILURE (filters.expectSameBitsOnBlock (a, blockLength, form, block));
    }

    for (size_t f = 0; f < chain.size(); ++f)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            for (size_t s = 0; s < 7; ++s)
                EXPECT_PRED2 (sameBits, filters.fast[f]->filters[c].smoothers[s].current,
                              filters.reference[f]->filters[c].smoothers[s].current)
                    << "filter " << f << " section " << c << " smoother " << s;

            for (size_t s = 0; s < 2; ++s)
                EXPECT_PRED2 (sameBits, filters.fast[f]->filters[c].state[s], filters.reference[f]->filters[c].state[s])
                    << "filter " << f << " section " << c << " state " << s;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Chains, BandCascadeTransparent,
    ::testing::Combine (::testing::Values (TransparentCase { "allCancel", "uuuuuuu", 0.0 },
                                           TransparentCase { "cancelBetweenPeaks", "puupuup", 0.0 },
                                           TransparentCase { "peakFirst", "puuuuuu", 0.0 },
                                           TransparentCase { "nearlyCancel", "uznupuz", 0.0 },
                                           TransparentCase { "nan", "uupuu", std::numeric_limits<double>::quiet_NaN() },
                                           TransparentCase { "infinity", "uuuu", -std::numeric_limits<double>::infinity() },
                                           TransparentCase { "overflowingProducts", "uuuu", 0x1.8p1023 },
                                           TransparentCase { "largeButSafe", "uupu", 0x1p899 },
                                           TransparentCase { "highBand", "h", 0.0 },
                                           TransparentCase { "highBandsAroundPeaks", "phpmpuh", 0.0 },
                                           TransparentCase { "mixedSigns", "mumum", 0.0 },
                                           TransparentCase { "nanInTheMiddle", "pupup", std::numeric_limits<double>::quiet_NaN() },
                                           TransparentCase { "overflowInTheMiddle", "pupuup", 0x1.8p1023 },
                                           TransparentCase { "largeInTheMiddle", "puupu", 0x1p899 },
                                           TransparentCase { "longChain", "pupuupuuupuuuupp", 0.0 },
                                           TransparentCase { "longChainNan", "puuppuuupuupuupz", std::numeric_limits<double>::quiet_NaN() },
                                           TransparentCase { "gliding", "gpgGpgu", 0.0 },
                                           TransparentCase { "glidingAlone", "gGgg", 0.0 },
                                           TransparentCase { "glidingHighBand", "q", 0.0 },
                                           TransparentCase { "glidingNan", "gGpgpg", std::numeric_limits<double>::quiet_NaN() },
                                           TransparentCase { "glidingInfinity", "gug", -std::numeric_limits<double>::infinity() },
                                           TransparentCase { "glidingOverflowInTheMiddle", "pgpGgp", 0x1.8p1023 }),
                        ::testing::Values (3, 7, 64), ::testing::Values (BandCascade::Form::automatic, BandCascade::Form::avx, BandCascade::Form::sse2)),
    [] (const auto& testInfo) {
        return std::string (std::get<0> (testInfo.param).name) + "_block" + std::to_string (std::get<1> (testInfo.param))
               + "_" + formName (std::get<2> (testInfo.param));
    });

// Where AVX-512F is available a chain still runs two filters per vector while its glides rest (four
// while they move), and a filter alone in its vector reads its input from the block rather than from
// the slot before it. Every sample must keep the filters' bits there too: a NaN, an infinity, -0, a
// denormal or a huge sample at the first and the last sample of a block (where the input is read one
// sample back), in chains of one to seven filters, settled or gliding.
struct AwkwardSample
{
    const char* name;
    double value;
};

static void PrintTo (const AwkwardSample& sample, std::ostream* out)
{
    *out << sample.name;
}

class BandCascadeAwkwardSamples : public ::testing::TestWithParam<std::tuple<AwkwardSample, int, bool, int, BandCascade::Form>>
{
};

TEST_P (BandCascadeAwkwardSamples, GiveTheFiltersOwnBits)
{
    const auto [sample, numFilters, gliding, blockLength, form] = GetParam();
    CascadeAndReference filters (numFilters, 96000.0, [] (int f, MSIIR& filter) {
        filter.frequency[0] = filter.frequency[1] = 300.0f * (float) (f + 1);
        filter.gain[0] = filter.gain[1] = f % 2 == 0 ? 1.6f : 0.7f;
    });

    // Settle the glides that prepare starts from the identity, then, where asked, start new ones.
    constexpr int settlingSamples = 48000;
    juce::Random random (23);

    for (int block = 0; block < settlingSamples / 512; ++block)
        filters.runBlock (random, 512, form, block);

    if (gliding)
        for (int f = 0; f < numFilters; ++f)
            filters.redesign (f, 0.9f, 0.95f, 1.2f, 1.25f);

    const auto sameBits = [] (double x, double y) { return std::memcmp (&x, &y, sizeof (double)) == 0; };

    for (int block = 0; block < 3; ++block)
    {
        juce::AudioBuffer<double> a (2, blockLength);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                a.setSample (c, i, random.nextDouble() - 0.5);

        // In the last block, so that a NaN or an infinity does not leave only NaN to compare.
        if (block == 2)
        {
            a.setSample (0, 0, sample.value);
            a.setSample (1, blockLength - 1, sample.value);
        }

        ASSERT_NO_FATAL_FAILURE (filters.expectSameBitsOnBlock (a, blockLength, form, block));
    }

    for (size_t f = 0; f < (size_t) numFilters; ++f)
        for (size_t c = 0; c < 2; ++c)
            for (size_t s = 0; s < 2; ++s)
                EXPECT_PRED2 (sameBits, filters.fast[f]->filters[c].state[s], filters.reference[f]->filters[c].state[s])
                    << "filter " << f << " section " << c << " state " << s;
}

INSTANTIATE_TEST_SUITE_P (
    SamplesAndChains, BandCascadeAwkwardSamples,
    ::testing::Combine (::testing::Values (AwkwardSample { "nan", std::numeric_limits<double>::quiet_NaN() },
                                           AwkwardSample { "infinity", std::numeric_limits<double>::infinity() },
                                           AwkwardSample { "minusInfinity", -std::numeric_limits<double>::infinity() },
                                           AwkwardSample { "minusZero", -0.0 },
                                           AwkwardSample { "denormal", std::numeric_limits<double>::denorm_min() },
                                           AwkwardSample { "huge", -0x1p1000 }),
                        ::testing::Values (1, 2, 3, 4, 6, 7), ::testing::Bool(), ::testing::Values (1, 5, 64),
                        ::testing::Values (BandCascade::Form::automatic, BandCascade::Form::avx, BandCascade::Form::sse2)),
    [] (const auto& testInfo) {
        return std::string (std::get<0> (testInfo.param).name) + "_filters" + std::to_string (std::get<1> (testInfo.param))
               + (std::get<2> (testInfo.param) ? "_gliding" : "_settled") + "_block"
               + std::to_string (std::get<3> (testInfo.param)) + "_" + formName (std::get<4> (testInfo.param));
    });
