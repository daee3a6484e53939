#include <gtest/gtest.h>

#include "dsp/BandCascade.h"
#include "dsp/MSIIR.h"

#include <memory>
#include <string>
#include <vector>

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
    const double fs = 44100.0;
    std::vector<std::unique_ptr<MSIIR>> fast, reference;
    juce::Random random (77);

    for (int f = 0; f < numFilters; ++f)
    {
        for (auto* list : { &fast, &reference })
        {
            list->push_back (std::make_unique<MSIIR> (numFilters == 5 && f == 3 ? MSIIR::lowShelf : MSIIR::peak, f));
            auto& filter = *list->back();
            filter.frequency[0] = filter.frequency[1] = 31.25f * (float) (1 << (f % 10));
            filter.gain[0] = filter.gain[1] = f % 2 == 0 ? 1.8f : 1.0f;
            filter.prepare ({ fs, 512, 2 });
        }
    }

    std::vector<MSIIR*> order;
    for (auto& f : fast)
        order.push_back (f.get());

    juce::HeapBlock<double> scratch ((size_t) (numFilters * BandCascade::scratchPerFilter), true);
    juce::AudioBuffer<double> a (2, blockLength), b (2, blockLength);

    for (int block = 0; block < 12000 / blockLength + 4; ++block)
    {
        if (block % 5 == 2)
        {
            const auto which = random.nextInt (numFilters);
            const auto q0 = 0.2f + random.nextFloat(), q1 = q0 * 1.002f, g = 0.25f + 3.0f * random.nextFloat();

            for (auto* list : { &fast, &reference })
            {
                auto& filter = *(*list)[(size_t) which];
                filter.q[0] = q0;
                filter.q[1] = q1;
                filter.gain[0] = g;
                filter.gain[1] = g * 1.001f;
                filter.updateCoefficients();
            }
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                a.setSample (c, i, random.nextDouble() - 0.5);
        b.makeCopyOf (a);

        ASSERT_TRUE (BandCascade::processStereo (order.data(), numFilters, a.getWritePointer (0), a.getWritePointer (1),
                                                 blockLength, scratch.get(), form));

        for (auto& filter : reference)
        {
            for (int c = 0; c < 2; ++c)
            {
                auto& section = filter->filters[(size_t) c];
                section.processInternal (b.getReadPointer (c), b.getWritePointer (c), blockLength,
                                         section.coefficients.data());
                section.snapStateToZero();
            }
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockLength; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "block " << block << " channel " << c << " sample " << i;
    }

    for (int f = 0; f < numFilters; ++f)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            for (size_t s = 0; s < 7; ++s)
                EXPECT_EQ (fast[(size_t) f]->filters[c].smoothers[s].current, reference[(size_t) f]->filters[c].smoothers[s].current);
            EXPECT_EQ (fast[(size_t) f]->filters[c].state, reference[(size_t) f]->filters[c].state);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BlockLengthsAndChains, BandCascadeRun,
                          ::testing::Combine (::testing::Values (1, 31, 32, 33, 512, 1024, 4096),
                                              ::testing::Values (1, 2, 3, 5, 7, 8, 13, 20),
                                              ::testing::Values (BandCascade::Form::automatic, BandCascade::Form::avx,
                                                                 BandCascade::Form::sse2)),
                          [] (const auto& testInfo) {
                              const auto form = std::get<2> (testInfo.param);
                              const auto* formName = form == BandCascade::Form::avx    ? "avx"
                                                     : form == BandCascade::Form::sse2 ? "sse2"
                                                                                       : "widest";
                              return "block" + std::to_string (std::get<0> (testInfo.param)) + "_filters"
                                     + std::to_string (std::get<1> (testInfo.param)) + "_" + formName;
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
    EXPECT_FALSE (BandCascade::processStereo (one, 1, left, right, 4, scratch.get()));
    MSIIR* other[] { &firstOrder };
    EXPECT_FALSE (BandCascade::processStereo (other, 1, left, right, 4, scratch.get()));
    EXPECT_EQ (left[2], 3.0);
}
