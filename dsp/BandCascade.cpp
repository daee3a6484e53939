#include "dsp/BandCascade.h"

#include "dsp/BandCascadeAvx.h"
#include "dsp/BandCascadeAvx512.h"
#include "dsp/BlockPasses.h"
#include "dsp/CancellingBand.h"
#include "dsp/CpuFeatures.h"
#include "dsp/MSIIR.h"
#include "dsp/WideBandRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

#if defined(__SSE2__)
namespace
{
/** Smoother index of each coefficient position of a second-order section: b0, b1, b2, a1, a2. */
constexpr int smootherOfSlot[5] { 0, 1, 2, 4, 5 };

bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (double)) == 0; }

/** Whether x is finite, told from its bits (an exponent field not all ones): clang's sanitizer build
    lost the floating-point test here, and an integer test cannot be reasoned away. */
bool finiteBits (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    constexpr std::uint64_t exponent = 0x7ff0000000000000ull;
    return (bits & exponent) != exponent;
}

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

        // A position already at a finite target stays there (current + 0 * k); two positions with equal
        // working value, target and rate (b1 and a1 of a peak design) glide identically.
        plan.gliding[p] = ! (sameBits (s0.current, t0) && sameBits (s1.current, t1) && finiteBits (t0) && finiteBits (t1));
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

 #if SKYLOOP_X86_VECTORS
/** Four filters per vector where AVX-512F is available: while glides move, a step is bound by its
    operations, and the wider vector finishes the chain in fewer of them; one or two filters alone
    fit one AVX vector. */
bool useFourPerVector (int numFilters) noexcept { return numFilters > 2 && CpuFeatures::doublesPerVector() >= 8; }

/** Filters up to which a settled chain runs two per vector even where four would fit. Settled, a
    short chain's steps wait on one another (a multiply, a subtraction and an addition per sample
    and filter), and on processors with fast 256-bit adders that wait is shorter in AVX vectors
    (measured here: an addition takes 2 cycles at 256 bits, 4 at 512). With more filters there are
    more AVX vectors to step than the wait hides: five and six filters (three AVX vectors against
    two) measured faster only in long blocks and slower in 64-sample ones, seven and more slower. */
constexpr int mostSettledFiltersTwoPerVector = 4;

/** The chain's filters placed into slots: pad dummy slots first (passing their input on unchanged),
    so the last filter sits in the last lanes of the last vector.

    Gathered vector by vector, a filter's two sections (two neighbouring lanes) at once: the targets,
    rates and snap distances are read only for a vector in which some filter glides (the steps read
    nothing else of a settled vector), and the working values of a settled vector are not written
    back. */
void makeWideBandRun (WideBandRun& run, MSIIR* const* filters, int numFilters, int perVector,
                      const bool* feedsTakenOut) noexcept
{
    run.perVector = perVector;
    run.groups = (numFilters + perVector - 1) / perVector;
    run.pad = perVector * run.groups - numFilters;
    run.shareA1 = true;
    run.shareA2 = true;
    run.steppedAnywhere = 0;
    run.takesOut = false;
    run.outOfBounds = false;

    // States sized for the second order first: a call inside the gather would keep its collected
    // bits in memory rather than in registers.
    for (int f = 0; f < numFilters; ++f)
        for (auto& section : filters[f]->filters)
            if (section.stateSize != 2)
                section.reset();

    const auto magnitudeBits = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffff));
    const auto largestFinite = _mm_set1_pd (std::numeric_limits<double>::max());

    for (int g = 0; g < run.groups; ++g)
    {
        __m128d differs[5];

        for (auto& d : differs)
            d = _mm_setzero_pd();

        run.feedsTakenOut[g] = 0;

        for (int pair = 0; pair < perVector; ++pair)
        {
            const auto slot = pair * run.groups + g;
            const auto lane = 2 * pair;
            run.slotOfLane[g][lane] = run.slotOfLane[g][lane + 1] = (double) slot;

            if (slot < run.pad)
            {
                // A dummy slot: all zero, so it stays still.
                _mm_store_pd (run.state1[g] + lane, _mm_setzero_pd());
                _mm_store_pd (run.state2[g] + lane, _mm_setzero_pd());

                for (int p = 0; p < 5; ++p)
                    _mm_store_pd (run.current[g][p] + lane, _mm_setzero_pd());

                continue;
            }

            if (feedsTakenOut != nullptr && feedsTakenOut[slot - run.pad])
            {
                run.feedsTakenOut[g] = static_cast<unsigned char> (run.feedsTakenOut[g] | 3u << lane);
                run.takesOut = true;
            }

            const auto& f0 = filters[slot - run.pad]->filters[0];
            const auto& f1 = filters[slot - run.pad]->filters[1];

                // A position at a finite target stays there (current + 0 * k, then snapped), so only the
                // positions where some lane moves are stepped: collected without a branch as the bits in
                // which working value and target differ, and all bits of a lane whose target is not finite
                // (a NaN compares not-less-or-equal too). Bitwise, so no value is flushed as denormal.
  #pragma GCC unroll 5
            for (int p = 0; p < 5; ++p)
            {
                const auto smoother = (size_t) smootherOfSlot[p];
                const auto current = _mm_set_pd (f1.smoothers[smoother].current, f0.smoothers[smoother].current);
                const auto target = _mm_set_pd (f1.coefficients[p], f0.coefficients[p]);
                _mm_store_pd (run.current[g][p] + lane, current);
                const auto notFinite = _mm_cmpnle_pd (_mm_and_pd (target, magnitudeBits), largestFinite);
                differs[p] = _mm_or_pd (differs[p], _mm_or_pd (_mm_xor_pd (current, target), notFinite));
            }

            _mm_store_pd (run.state1[g] + lane, _mm_set_pd (f1.state[0], f0.state[0]));
            _mm_store_pd (run.state2[g] + lane, _mm_set_pd (f1.state[1], f0.state[1]));
        }

        unsigned moving = 0;

        for (int p = 0; p < 5; ++p)
        {
            const auto zeroWords = _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_castpd_si128 (differs[p]), _mm_setzero_si128()));
            moving |= static_cast<unsigned> (zeroWords != 0xffff) << p;
        }

        run.gliding[g] = moving != 0;
        run.steppedAnywhere |= moving;

        if (moving == 0)
            continue;

        for (int pair = 0; pair < perVector; ++pair)
        {
            const auto slot = pair * run.groups + g;
            const auto lane = 2 * pair;

            if (slot < run.pad)
            {
                for (int p = 0; p < 5; ++p)
                {
                    _mm_store_pd (run.target[g][p] + lane, _mm_setzero_pd());
                    _mm_store_pd (run.k[g][p] + lane, _mm_setzero_pd());
                    _mm_store_pd (run.kMin[g][p] + lane, _mm_setzero_pd());
                }

                continue;
            }

            const auto& f0 = filters[slot - run.pad]->filters[0];
            const auto& f1 = filters[slot - run.pad]->filters[1];

  #pragma GCC unroll 5
            for (int p = 0; p < 5; ++p)
            {
                const auto& s0 = f0.smoothers[(size_t) smootherOfSlot[p]];
                const auto& s1 = f1.smoothers[(size_t) smootherOfSlot[p]];
                _mm_store_pd (run.target[g][p] + lane, _mm_set_pd (f1.coefficients[p], f0.coefficients[p]));
                _mm_store_pd (run.k[g][p] + lane, _mm_set_pd (s1.k, s0.k));
                _mm_store_pd (run.kMin[g][p] + lane, _mm_set_pd (s1.kMin, s0.kMin));
            }

            // Two positions with equal working value, target and rate glide identically. Only
            // stepped vectors use the shares, so settled ones are not asked.
            for (const auto* filter : { &f0, &f1 })
            {
                const auto glidesAlike = [filter] (int first, int second) {
                    const auto& s = filter->smoothers[(size_t) smootherOfSlot[first]];
                    const auto& r = filter->smoothers[(size_t) smootherOfSlot[second]];
                    return sameBits (s.current, r.current)
                           && sameBits (filter->coefficients[first], filter->coefficients[second])
                           && sameBits (s.k, r.k) && sameBits (s.kMin, r.kMin);
                };

                run.shareA1 = run.shareA1 && glidesAlike (1, 3);
                run.shareA2 = run.shareA2 && glidesAlike (2, 4);
            }
        }
    }

    // A shared position is not stepped: it reads its partner's glide.
    const auto shared = (run.shareA1 ? 1u << 3 : 0u) | (run.shareA2 ? 1u << 4 : 0u);

    run.steppedAnywhere &= ~shared;

    for (int g = 0; g < run.groups; ++g)
        run.snapFree[g] = false;
}

/** A lower bound of the factor by which numSteps glide steps at rate k (0 <= k < 1) can shrink the
    distance to the target: (1 - k)^numSteps with the step's rounding, made smaller still than the
    roundings of its own computation (each squaring doubles the relative error of the one before);
    0 when k is outside that range. */
double decayLowerBound (double k, int numSteps) noexcept
{
    // One step leaves at least (1 - k (1 + u)^2) of the distance, u = 2^-53, less an absolute
    // rounding that the caller bounds apart.
    auto base = 1.0 - k * (1.0 + 0x1p-40) - 0x1p-50;

    if (! (k >= 0.0 && base > 0.0))
        return 0.0;

    auto result = 1.0;

    for (auto n = numSteps; n > 0; n >>= 1)
    {
        if ((n & 1) != 0)
            result *= base;

        base *= base;
    }

    return result * (1.0 - static_cast<double> (numSteps) * 0x1p-49);
}

/** Marks the vectors whose glides cannot come within their snap distance kMin in this block: for
    them the snap test can never fire, so the steps leave it out and give the same values.

    A lane of a stepped position qualifies when it is at rest (current equals target, which is not
    -0: current + 0 * k then keeps the target's bits) or when its distance e0 stays above kMin for
    all numSamples steps. A step leaves at least (1 - k) of a distance, less the rounding of the new
    working value (at most 2^-53 M, M = |current| + |target|, which the working value stays within),
    so after n steps at least e0 d - n 2^-53 M is left, d the decay bound of the largest rate. The
    test asks for margins beyond each rounding, and fails for anything not finite. */
__attribute__ ((target ("avx"))) void markSnapFreeVectors (WideBandRun& run, int numSamples) noexcept
{
    const auto vectorsPerGroup = run.perVector / 2; // lanes in fours
    const auto zero = _mm256_setzero_pd();
    auto kLargest = zero;
    auto ratesInvalid = 0;

    for (int g = 0; g < run.groups; ++g)
        for (int p = 0; p < 5; ++p)
            if (run.gliding[g] && (run.steppedAnywhere & (1u << p)) != 0)
                for (int h = 0; h < vectorsPerGroup; ++h)
                {
                    const auto k = _mm256_load_pd (run.k[g][p] + 4 * h);
                    ratesInvalid |= _mm256_movemask_pd (_mm256_cmp_pd (k, zero, _CMP_NGE_UQ));
                    kLargest = _mm256_max_pd (kLargest, k);
                }

    alignas (32) double rates[4];
    _mm256_store_pd (rates, kLargest);
    const auto ratesValid = ratesInvalid == 0;
    const auto k = std::max (std::max (rates[0], rates[1]), std::max (rates[2], rates[3]));
    const auto decay = ratesValid ? decayLowerBound (k, numSamples) * (1.0 - 0x1p-40) : 0.0;

    if (! (decay > 0.0))
        return;

    const auto signMask = _mm256_set1_pd (-0.0);
    const auto decayVector = _mm256_set1_pd (decay);
    const auto kMinScale = _mm256_set1_pd (1.0 + 0x1p-40);
    const auto roundingPerValue = _mm256_set1_pd (static_cast<double> (numSamples) * 0x1p-50);

    for (int g = 0; g < run.groups; ++g)
    {
        const auto stepped = run.gliding[g] ? run.steppedAnywhere : 0u;
        auto qualifies = stepped != 0;

        for (int p = 0; p < 5 && qualifies; ++p)
        {
            if ((stepped & (1u << p)) == 0)
                continue;

            for (int h = 0; h < vectorsPerGroup; ++h)
            {
                const auto c = _mm256_load_pd (run.current[g][p] + 4 * h);
                const auto t = _mm256_load_pd (run.target[g][p] + 4 * h);
                const auto distance = _mm256_andnot_pd (signMask, _mm256_sub_pd (t, c));
                const auto magnitude = _mm256_add_pd (_mm256_andnot_pd (signMask, t), _mm256_andnot_pd (signMask, c));
                const auto least = _mm256_mul_pd (distance, decayVector);
                const auto needed = _mm256_add_pd (_mm256_mul_pd (_mm256_load_pd (run.kMin[g][p] + 4 * h), kMinScale),
                                                   _mm256_mul_pd (magnitude, roundingPerValue));
                const auto far = _mm256_movemask_pd (_mm256_cmp_pd (least, needed, _CMP_GT_OQ));
                const auto atRest = _mm256_movemask_pd (_mm256_cmp_pd (t, c, _CMP_EQ_OQ));
                const auto negativeZero = _mm256_movemask_pd (_mm256_cmp_pd (t, zero, _CMP_EQ_OQ)) & _mm256_movemask_pd (t);

                if ((far | (atRest & ~negativeZero)) != 0xf)
                {
                    qualifies = false;
                    break;
                }
            }
        }

        run.snapFree[g] = qualifies;
    }
}

/** Writes the run's states, and the working values of the stepped vectors, back to the filters, vector
    by vector as makeWideBandRun read them (no division per slot). */
void finishWideBandRun (const WideBandRun& run, MSIIR* const* filters) noexcept
{
    for (int g = 0; g < run.groups; ++g)
    {
        for (int pair = 0; pair < run.perVector; ++pair)
        {
            const auto slot = pair * run.groups + g;

            if (slot < run.pad)
                continue;

            for (int section = 0; section < 2; ++section)
            {
                auto& filter = filters[slot - run.pad]->filters[(size_t) section];
                const auto lane = 2 * pair + section;

                // A settled vector's working values are as they were read.
                if (run.gliding[g])
                {
  #pragma GCC unroll 5
                    for (int p = 0; p < 5; ++p)
                        filter.smoothers[(size_t) smootherOfSlot[p]].current = run.current[g][p][lane];
                }

                // Snapped to zero in the run (snapStateToZero's rule).
                filter.state[0] = run.state1[g][lane];
                filter.state[1] = run.state2[g][lane];
            }
        }
    }
}

/** Whether every working coefficient of the filters stands at its finite target (the test the gather
    makes per vector, here to choose the layout before it): stops at the first that moves. */
bool glidesAtRest (MSIIR* const* filters, int numFilters) noexcept
{
    for (int f = 0; f < numFilters; ++f)
        for (const auto& section : filters[f]->filters)
            for (int p = 0; p < 5; ++p)
                if (! sameBits (section.smoothers[(size_t) smootherOfSlot[p]].current, section.coefficients[p])
                    || ! finiteBits (section.coefficients[p]))
                    return false;

    return true;
}

/** Runs the filters in the wide form, four or two per vector. Where feedsTakenOut marks a filter, the
    filters after it in the full chain were taken out: its output gets + 0. Returns false, and leaves
    the filters as they were (not the block), when such an output was not finite or above 2^900. */
bool runWide (MSIIR* const* filters, int numFilters, double* channel0, double* channel1, int numSamples, bool quad,
              const bool* feedsTakenOut = nullptr) noexcept
{
    WideBandRun run;
    const auto fourPerVector = quad && (numFilters > mostSettledFiltersTwoPerVector || ! glidesAtRest (filters, numFilters));
    makeWideBandRun (run, filters, numFilters, fourPerVector ? 4 : 2, feedsTakenOut);

    // Settled filters (the common case between band updates) need no glide decisions at all.
    if (run.steppedAnywhere != 0)
        markSnapFreeVectors (run, numSamples);

    if (run.perVector == 4)
        BandCascadeAvx512::run (run, channel0, channel1, numSamples);
    else
        BandCascadeAvx::run (run, channel0, channel1, numSamples);

    if (run.outOfBounds)
        return false;

    finishWideBandRun (run, filters);
    return true;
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

/** The SSE2 form: the glides of a chunk computed ahead of it, then the filters interleaved per sample. */
void runSse2 (MSIIR* const* filters, int numFilters, double* channel0, double* channel1, int numSamples, double* scratch) noexcept
{
    Plan plans[BandCascade::maxFilters];

    // Every gliding position of every filter: (filter, position).
    Chain chains[BandCascade::maxFilters * 5];
    int numChains = 0;

    for (int f = 0; f < numFilters; ++f)
    {
        auto& plan = plans[f];
        makePlan (plan, *filters[f], scratch + f * BandCascade::scratchPerFilter);

        for (int p = 0; p < 5; ++p)
            if (plan.gliding[p] && plan.owner[p] == p)
                chains[numChains++] = { &plan.slots[p], plan.glide + p * BandCascade::chunkSize * 2 };
    }

    const auto signMask = _mm_set1_pd (-0.0);

    for (int start = 0; start < numSamples; start += BandCascade::chunkSize)
    {
        const auto n = numSamples - start < BandCascade::chunkSize ? numSamples - start : BandCascade::chunkSize;

        // 1. The glides of this chunk, chain by chain (each depends only on itself).
        int c = 0;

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
}

/** Whether the filter gives every finite sample back plus 0 (so -0 becomes +0) and keeps its state at
    +0: both sections settled on a design that cancels itself (b0 = 1, b1 = a1, b2 = a2; a peak at 0 dB),
    their states +0, and b1 or b2 with its sign bit set. Then, for input x, y = 1 x + s1 = x + 0, and
    the new states (s2 + b1 x) - a1 y and b2 x - a2 y are a product less itself, +0, where x is not
    zero. A zero x gives y = +0, and b2 x - b2 (+0) is -0 for x = -0 when b2's sign bit is clear; with
    s2 = -0, (s2 + b1 x) - b1 (+0) is -0 when b1's is clear too, and the next -0 sample would come out
    as -0 + s1 = -0 (a band above a quarter of the rate). With either sign bit set s1 stays +0, and a
    state of -0 left at the block's end is snapped to +0. The settled working values stay as they
    are. The products must not overflow: coefficients below 2^64 here, samples below 2^900
    (inputBounded). */
bool isTransparent (const MSIIR& filter) noexcept
{
    // The tests that fail most often first: a band away from 0 dB fails at b0, one at 0 dB that
    // still rings at its states.
    for (const auto& section : filter.filters)
    {
        const auto& c = section.coefficients;

        if (! sameBits (c[0], 1.0) || section.stateSize != 2 || ! sameBits (section.state[0], 0.0)
            || ! sameBits (section.state[1], 0.0) || ! sameBits (c[1], c[3]) || ! sameBits (c[2], c[4])
            || ! (std::signbit (c[1]) || std::signbit (c[2])))
            return false;

        for (int p = 0; p < 5; ++p)
            if (! sameBits (section.smoothers[(size_t) smootherOfSlot[p]].current, c[p]) || ! (std::abs (c[p]) < 0x1p64))
                return false;
    }

    return true;
}

/** True when every sample of both channels is finite and below 2^900 in magnitude (a NaN fails too). */
bool inputBounded (const double* channel0, const double* channel1, int numSamples) noexcept
{
    return BlockPasses::pairWithin (channel0, channel1, numSamples, 0x1p900);
}

/** Whether the form asked for runs as a wave of vectors (AVX-512F or AVX) on this processor. */
bool wideForm (BandCascade::Form form) noexcept
{
 #if SKYLOOP_X86_VECTORS
    return form != BandCascade::Form::sse2 && CpuFeatures::hasAvx();
 #else
    (void) form;
    return false;
 #endif
}

 #if SKYLOOP_X86_VECTORS
/** Four filters per vector in the wide form where the form asked for lets the processor choose. */
bool fourPerVector (int numFilters, BandCascade::Form form) noexcept
{
    return form == BandCascade::Form::automatic && useFourPerVector (numFilters);
}
 #endif

/** Runs the filters in order in the form asked for. */
void runFilters (MSIIR* const* filters, int numFilters, double* channel0, double* channel1, int numSamples,
                 double* scratch, BandCascade::Form form) noexcept
{
 #if SKYLOOP_X86_VECTORS
    if (wideForm (form))
    {
        runWide (filters, numFilters, channel0, channel1, numSamples, fourPerVector (numFilters, form));
        return;
    }
 #endif

    runSse2 (filters, numFilters, channel0, channel1, numSamples, scratch);
}

/** Runs the chain of numFilters filters as the numKept filters kept of it, in the wide form (only
    that form takes filters out): feedsTakenOut marks the kept filters that taken-out ones follow.
    Where the run finds a taken-out filter's input out of bounds, the block is put back from scratch
    (2 numSamples doubles) and the whole chain runs; then it returns false. */
bool runWithoutMiddle (MSIIR* const* filters, int numFilters, MSIIR* const* kept, const bool* feedsTakenOut, int numKept,
                       double* channel0, double* channel1, int numSamples, double* scratch, BandCascade::Form form) noexcept
{
 #if SKYLOOP_X86_VECTORS
    std::copy (channel0, channel0 + numSamples, scratch);
    std::copy (channel1, channel1 + numSamples, scratch + numSamples);

    if (runWide (kept, numKept, channel0, channel1, numSamples, fourPerVector (numKept, form), feedsTakenOut))
        return true;

    std::copy (scratch, scratch + numSamples, channel0);
    std::copy (scratch + numSamples, scratch + 2 * numSamples, channel1);
 #else
    (void) kept, (void) feedsTakenOut, (void) numKept;
 #endif

    runFilters (filters, numFilters, channel0, channel1, numSamples, scratch, form);
    return false;
}

/** What a chain of numFilters costs per step in the form that would run it: vectors of filters in
    the wide forms (a vector costs the same with idle lanes), filters in the SSE2 form. */
int stepCost (int numFilters, BandCascade::Form form) noexcept
{
 #if SKYLOOP_X86_VECTORS
    if (wideForm (form))
    {
        const auto perVector = fourPerVector (numFilters, form) ? 4 : 2;
        return (numFilters + perVector - 1) / perVector;
    }
 #endif

    return numFilters;
}
} // namespace
#endif

bool BandCascade::processStereo (MSIIR* const* filters, int numFilters, double* channel0, double* channel1,
                                 int numSamples, double* scratch, int scratchSize, Form form) noexcept
{
#if defined(__SSE2__)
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

    // A band at 0 dB costs a whole filter for what is one addition. Transparent filters at either end
    // of the chain become that addition over the block (where their input is bounded and finite).
    // Those in its middle are taken out of the wave, and the filter before them gives its output + 0
    // (watched for the same bound; where it fails, the middle runs again in full from a copy of its
    // input). Filters are taken out only where that leaves fewer vectors to step. In the wide forms a
    // band at 0 dB whose glides move counts too (CancellingBand): of it only the glides are stepped,
    // at the end, and only where it was taken out.
    bool transparent[maxFilters], glides[maxFilters];
    auto anyTransparent = false;
    const auto wide = wideForm (form);

    for (int f = 0; f < numFilters; ++f)
    {
        transparent[f] = isTransparent (*filters[f]);
        glides[f] = ! transparent[f] && wide && CancellingBand::glidesOnly (*filters[f]);
        transparent[f] = transparent[f] || glides[f];
        anyTransparent = anyTransparent || transparent[f];
    }

    if (! anyTransparent)
    {
        runFilters (filters, numFilters, channel0, channel1, numSamples, scratch, form);
        return true;
    }

    auto first = 0, end = numFilters;

    while (first < end && transparent[first])
        ++first;

    while (end > first && transparent[end - 1])
        --end;

    // The middle's filters that stay, each marked where taken-out filters follow it.
    MSIIR* kept[maxFilters];
    bool feedsTakenOut[maxFilters];
    auto numKept = 0;

    for (int f = first; f < end; ++f)
    {
        if (transparent[f])
        {
            feedsTakenOut[numKept - 1] = true; // filters[first] is not transparent
            continue;
        }

        kept[numKept] = filters[f];
        feedsTakenOut[numKept++] = false;
    }

    const auto takeOutMiddle = numKept < end - first && stepCost (numKept, form) < stepCost (end - first, form)
                               && wide && scratchSize >= 2 * numSamples;

    // Each addition is two passes over the block: worth it only where the chain gets cheaper per step.
    if (stepCost (takeOutMiddle ? numKept : end - first, form) >= stepCost (numFilters, form))
    {
        runFilters (filters, numFilters, channel0, channel1, numSamples, scratch, form);
        return true;
    }

    if (first > 0)
    {
        if (! inputBounded (channel0, channel1, numSamples))
        {
            runFilters (filters, numFilters, channel0, channel1, numSamples, scratch, form);
            return true;
        }

        BlockPasses::addZero (channel0, numSamples);
        BlockPasses::addZero (channel1, numSamples);
    }

    auto middleTakenOut = false;

    if (takeOutMiddle)
        middleTakenOut = runWithoutMiddle (filters + first, end - first, kept, feedsTakenOut, numKept, channel0, channel1,
                                           numSamples, scratch, form);
    else if (end > first)
        runFilters (filters + first, end - first, channel0, channel1, numSamples, scratch, form);

    auto endTakenOut = end < numFilters;

    if (end < numFilters && end > 0)
    {
        endTakenOut = inputBounded (channel0, channel1, numSamples);

        if (endTakenOut)
        {
            BlockPasses::addZero (channel0, numSamples);
            BlockPasses::addZero (channel1, numSamples);
        }
        else
        {
            runFilters (filters + end, numFilters - end, channel0, channel1, numSamples, scratch, form);
        }
    }

    // The glides of the gliding bands that were taken out (the ones that ran stepped their own).
    MSIIR* gliding[maxFilters];
    auto numGliding = 0;

    for (int f = 0; f < numFilters; ++f)
        if (glides[f] && (f < first || (f < end ? middleTakenOut : endTakenOut)))
            gliding[numGliding++] = filters[f];

    CancellingBand::stepGlides (gliding, numGliding, numSamples);
    return true;
#else
    (void) filters, (void) numFilters, (void) channel0, (void) channel1, (void) numSamples, (void) scratch;
    (void) scratchSize, (void) form;
    return false;
#endif
}
