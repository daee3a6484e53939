#pragma once

/** sin of single-precision values, eight or four at a time where the processor runs AVX-512F or AVX
    (the width CpuFeatures chose at load).

    Each value is widened to double, reduced by the nearest multiple k of pi (pi split in three parts,
    the first two exact products for |k| < 2^15) and evaluated with the odd Taylor polynomial of degree
    19 on |r| <= pi / 2, whose truncation error is below 3e-16; the result is rounded to float once.
    So every result lies within 0.5 ULP + 1e-15 relative of the true sine: the correctly rounded float
    except where the true value lies within about 1e-15 of a rounding midpoint, where it may be the
    other neighbour (1 ULP). The C library's sinf has a comparable bound, so the two may differ by one
    ULP in rare inputs; the tests state that tolerance.

    Values with |x| > reducedLimit, infinities and NaN take the C library's sinf instead (a rare path:
    the stages feed it bounded values, only a very loud input reaches it).

    Every path (AVX lanes and the scalar form) performs the same double operations in the same order
    without fused multiply-add, so the result of a value never depends on the path or the machine.
    (Vectors whose values all lie within smallLimit leave out the steps that change nothing there.)
    Real-time safe: no allocation, no locks. */
class VectorSine
{
public:
    static constexpr float reducedLimit = 65536.0f;

    /** Up to this magnitude the nearest multiple of pi is 0 (1.57 / pi < 0.4998), and the vector paths
        leave out the reduction. */
    static constexpr float smallLimit = 1.57f;

    /** sin (x) by the rule above. */
    static float sine (float x) noexcept;

    /** values[i] := sine (values[i]) for n values. */
    static void apply (float* values, int numValues) noexcept;
};
