#pragma once

class MSIIR;

/** Runs a series of band filters over a two-channel block in one pass: per sample, every filter in
    turn, each filtering channel 0 with its section 0 and channel 1 with its section 1.

    The result (samples, working coefficients, states) is exactly that of running each filter's own
    process over the whole block in order: a filter's state only depends on its own input, and its
    coefficient glides do not depend on the signal at all. With AVX the filters run as a wavefront,
    two (AVX) or four (AVX-512F) filters per vector, each a sample behind the one before, glides
    stepped in the same loop; with SSE2 only, the filters are interleaved per sample and the glides
    of a chunk are computed ahead of it. A settled filter whose design cancels itself (a peak at
    0 dB) with its states at +0 gives each finite sample back plus 0: such filters at either end of
    the chain are that one addition over the block where the block is finite, and in the wide forms
    those in its middle are taken out of the wave, the filter before them adding the + 0. Processing
    thread only; no allocation. */
class BandCascade
{
public:
    /** Which form runs: automatic takes the widest the processor has; the narrower ones exist for
        processors without AVX-512F or AVX, and tests force them to check them on any machine. */
    enum class Form
    {
        automatic, ///< four filters per vector with AVX-512F (two in a short settled chain), two with AVX, else SSE2
        avx,       ///< two filters per vector where AVX is available, else SSE2
        sse2
    };

    static constexpr int maxFilters = 32;
    static constexpr int chunkSize = 32;
    static constexpr int scratchPerFilter = 5 * chunkSize * 2; ///< doubles of scratch per filter

    /** Doubles of scratch that let a chain of numFilters filters take filters out of its middle in
        blocks of up to maxSamples samples. */
    static constexpr int scratchSize (int numFilters, int maxSamples) noexcept
    {
        return numFilters * scratchPerFilter > 2 * maxSamples ? numFilters * scratchPerFilter : 2 * maxSamples;
    }

    /** Processes at most maxFilters filters in order. Handles the block only when every filter is a second-order,
        unbypassed design (the band filters of this system) and SSE2 is available; returns false and
        leaves everything untouched otherwise. scratch holds scratchSize doubles, 16-byte aligned: at
        least scratchPerFilter per filter (used by the SSE2 form), and filters are taken out of the
        chain's middle only where it holds 2 numSamples (a copy of the block, in case the run finds
        their input out of bounds). */
    static bool processStereo (MSIIR* const* filters, int numFilters, double* channel0, double* channel1,
                               int numSamples, double* scratch, int scratchSize, Form form = Form::automatic) noexcept;
};
