#include "dsp/BandCascade.h"

#include "dsp/CpuFeatures.h"
#include "dsp/MSIIR.h"

#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
 #include <immintrin.h>
 #define SKYLOOP_CASCADE_AVX 1
#else
 #define SKYLOOP_CASCADE_AVX 0
#endif

#if defined(__SSE2__)
namespace
{
/** Smoother index of each coefficient position of a second-order section: b0, b1, b2, a1, a2. */
constexpr int smootherOfSlot[5] { 0, 1, 2, 4, 5 };

bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (double)) == 0; }

/** One coefficient position of both sections (lane 0: section 0, lane 1: section 1). */
struct Lane2
{
    __m128d current, target, k, kMin;
};

/** What one filter does in this block: which positions glide, which share another's glide. */
struct Plan
{
    MSIIR* filter;
    Lane2 slots[5];
    int owner[5];
    bool gliding[5];
    __m128d state1, state2;
    double* glide; // 5 positions x chunkSize x 2 lanes
    const double* coefficient[5];
};

void makePlan (Plan& plan, MSIIR& filter, double* glideStorage) noexcept
{
    auto& f0 = filter.filters[0];
    auto& f1 = filter.filters[1];
    plan.filter = &filter;
    plan.glide = glideStorage;

    for (auto* f : { &f0, &f1 })
        if (f->stateSize != 2)
            f->reset();

    for (int p = 0; p < 5; ++p)
    {
        const auto& s0 = f0.smoothers[(size_t) smootherOfSlot[p]];
        const auto& s1 = f1.smoothers[(size_t) smootherOfSlot[p]];
        const auto t0 = f0.coefficients[p];
        const auto t1 = f1.coefficients[p];
        plan.slots[p] = { _mm_set_pd (s1.current, s0.current), _mm_set_pd (t1, t0), _mm_set_pd (s1.k, s0.k),
                          _mm_set_pd (s1.kMin, s0.kMin) };

        // A position already at its target stays there (current + 0 * k); two positions with equal
        // working value, target and rate (b1 and a1 of a peak design) glide identically.
        plan.gliding[p] = ! (sameBits (s0.current, t0) && sameBits (s1.current, t1));
        plan.owner[p] = p;

        for (int other = 0; other < p && plan.gliding[p]; ++other)
        {
            const auto& r0 = f0.smoothers[(size_t) smootherOfSlot[other]];
            const auto& r1 = f1.smoothers[(size_t) smootherOfSlot[other]];

            if (plan.owner[other] == other && plan.gliding[other] && sameBits (r0.current, s0.current)
                && sameBits (r1.current, s1.current) && sameBits (f0.coefficients[other], t0)
                && sameBits (f1.coefficients[other], t1) && sameBits (r0.k, s0.k) && sameBits (r1.k, s1.k)
                && sameBits (r0.kMin, s0.kMin) && sameBits (r1.kMin, s1.kMin))
                plan.owner[p] = other;
        }
    }

    // A position that does not glide holds its value for the whole block; only gliding positions are
    // rewritten chunk by chunk.
    for (int p = 0; p < 5; ++p)
    {
        plan.coefficient[p] = glideStorage + plan.owner[p] * BandCascade::chunkSize * 2;

        if (! plan.gliding[p])
            for (int i = 0; i < BandCascade::chunkSize; ++i)
                _mm_store_pd (glideStorage + (p * BandCascade::chunkSize + i) * 2, plan.slots[p].current);
    }

    plan.state1 = _mm_set_pd (f1.state[0], f0.state[0]);
    plan.state2 = _mm_set_pd (f1.state[1], f0.state[1]);
}

/** One gliding coefficient position and where its values of this chunk go. */
struct Chain
{
    Lane2* slot;
    double* out;
};

/** n glide steps of one chain: current += (target - current) * k, snapped to the target once closer
    than kMin; each step's value stored. */
void glideChain (Chain& chain, int n, __m128d signMask) noexcept
{
    auto& slot = *chain.slot;
    auto current = slot.current;

    for (int i = 0; i < n; ++i)
    {
        current = _mm_add_pd (current, _mm_mul_pd (_mm_sub_pd (slot.target, current), slot.k));
        const auto distance = _mm_andnot_pd (signMask, _mm_sub_pd (slot.target, current));
        const auto snap = _mm_cmplt_pd (distance, slot.kMin);
        current = _mm_or_pd (_mm_and_pd (snap, slot.target), _mm_andnot_pd (snap, current));
        _mm_store_pd (chain.out + 2 * i, current);
    }

    slot.current = current;
}

#if SKYLOOP_CASCADE_AVX
/** The same steps for 2 * pairs chains at once, two per vector: the same operations on every lane, so
    the same values. One step depends on the one before through a long chain of operations; several
    chains side by side keep the processor busy meanwhile. */
template <int pairs>
__attribute__ ((target ("avx"))) void glideChainPairs (Chain* chains, int n) noexcept
{
    const auto signMask = _mm256_set1_pd (-0.0);
    constexpr auto slots = static_cast<size_t> (pairs);
    __m256d target[slots], k[slots], kMin[slots], current[slots];

    for (int p = 0; p < pairs; ++p)
    {
        const auto& a = *chains[2 * p].slot;
        const auto& b = *chains[2 * p + 1].slot;
        target[p] = _mm256_set_m128d (b.target, a.target);
        k[p] = _mm256_set_m128d (b.k, a.k);
        kMin[p] = _mm256_set_m128d (b.kMin, a.kMin);
        current[p] = _mm256_set_m128d (b.current, a.current);
    }

    for (int i = 0; i < n; ++i)
    {
        for (int p = 0; p < pairs; ++p)
        {
            auto c = _mm256_add_pd (current[p], _mm256_mul_pd (_mm256_sub_pd (target[p], current[p]), k[p]));
            const auto distance = _mm256_andnot_pd (signMask, _mm256_sub_pd (target[p], c));
            const auto snap = _mm256_cmp_pd (distance, kMin[p], _CMP_LT_OQ);
            c = _mm256_blendv_pd (c, target[p], snap);
            current[p] = c;
            _mm_store_pd (chains[2 * p].out + 2 * i, _mm256_castpd256_pd128 (c));
            _mm_store_pd (chains[2 * p + 1].out + 2 * i, _mm256_extractf128_pd (c, 1));
        }
    }

    for (int p = 0; p < pairs; ++p)
    {
        chains[2 * p].slot->current = _mm256_castpd256_pd128 (current[p]);
        chains[2 * p + 1].slot->current = _mm256_extractf128_pd (current[p], 1);
    }

    _mm256_zeroupper();
}
#endif

void finishPlan (Plan& plan) noexcept
{
    auto& f0 = plan.filter->filters[0];
    auto& f1 = plan.filter->filters[1];

    for (int p = 0; p < 5; ++p)
    {
        const auto& value = plan.slots[plan.owner[p]].current;
        f0.smoothers[(size_t) smootherOfSlot[p]].current = _mm_cvtsd_f64 (value);
        f1.smoothers[(size_t) smootherOfSlot[p]].current = _mm_cvtsd_f64 (_mm_unpackhi_pd (value, value));
    }

    f0.state[0] = _mm_cvtsd_f64 (plan.state1);
    f1.state[0] = _mm_cvtsd_f64 (_mm_unpackhi_pd (plan.state1, plan.state1));
    f0.state[1] = _mm_cvtsd_f64 (plan.state2);
    f1.state[1] = _mm_cvtsd_f64 (_mm_unpackhi_pd (plan.state2, plan.state2));
    f0.snapStateToZero();
    f1.snapStateToZero();
}
} // namespace
#endif

bool BandCascade::processStereo (MSIIR* const* filters, int numFilters, double* channel0, double* channel1,
                                 int numSamples, double* scratch) noexcept
{
#if defined(__SSE2__)
    constexpr int maxFilters = 32;

    if (numFilters < 1 || numFilters > maxFilters)
        return false;

    for (int f = 0; f < numFilters; ++f)
    {
        if (filters[f]->bypassed)
            return false;

        for (const auto& section : filters[f]->filters)
            if (section.bypassed || section.coefficients.getFilterOrder() != 2)
                return false;
    }

    Plan plans[maxFilters];

    // Every gliding position of every filter: (filter, position).
    Chain chains[maxFilters * 5];
    int numChains = 0;

    for (int f = 0; f < numFilters; ++f)
    {
        auto& plan = plans[f];
        makePlan (plan, *filters[f], scratch + f * scratchPerFilter);

        for (int p = 0; p < 5; ++p)
            if (plan.gliding[p] && plan.owner[p] == p)
                chains[numChains++] = { &plan.slots[p], plan.glide + p * chunkSize * 2 };
    }

    const auto signMask = _mm_set1_pd (-0.0);

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = numSamples - start < chunkSize ? numSamples - start : chunkSize;

        // 1. The glides of this chunk, chain by chain (each depends only on itself), eight or two at a
        //    time where AVX is available.
        int c = 0;

#if SKYLOOP_CASCADE_AVX
        if (CpuFeatures::hasAvx())
        {
            for (; c + 8 <= numChains; c += 8)
                glideChainPairs<4> (chains + c, n);

            for (; c + 2 <= numChains; c += 2)
                glideChainPairs<1> (chains + c, n);
        }
#endif

        for (; c < numChains; ++c)
            glideChain (chains[c], n, signMask);

        // 2. Every filter in turn on each sample (transposed direct form II, both channels at once).
        for (int i = 0; i < n; ++i)
        {
            auto x = _mm_set_pd (channel1[start + i], channel0[start + i]);

            for (int f = 0; f < numFilters; ++f)
            {
                auto& plan = plans[f];
                const auto b0 = _mm_load_pd (plan.coefficient[0] + 2 * i);
                const auto b1 = _mm_load_pd (plan.coefficient[1] + 2 * i);
                const auto b2 = _mm_load_pd (plan.coefficient[2] + 2 * i);
                const auto a1 = _mm_load_pd (plan.coefficient[3] + 2 * i);
                const auto a2 = _mm_load_pd (plan.coefficient[4] + 2 * i);
                const auto y = _mm_add_pd (_mm_mul_pd (b0, x), plan.state1);
                plan.state1 = _mm_sub_pd (_mm_add_pd (plan.state2, _mm_mul_pd (b1, x)), _mm_mul_pd (a1, y));
                plan.state2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y));
                x = y;
            }

            _mm_storel_pd (channel0 + start + i, x);
            _mm_storeh_pd (channel1 + start + i, x);
        }
    }

    for (int f = 0; f < numFilters; ++f)
        finishPlan (plans[f]);

    return true;
#else
    (void) filters, (void) numFilters, (void) channel0, (void) channel1, (void) numSamples, (void) scratch;
    return false;
#endif
}
