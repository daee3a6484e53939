#pragma once

class MSIIR;

/** A band at 0 dB whose coefficient glides move while its design keeps cancelling itself: b0 rests at
    1, a1 glides exactly as b1 does and a2 as b2 (same working value, target, rate and snap distance),
    its states are +0, and b1 or b2 stays below 0 through the glide (both its working value and its
    target are). At every sample such a filter gives x + 0 and keeps its states at +0, as a settled
    cancelling band does (BandCascade), so a cascade may leave it out of its run where its input is
    finite and at most 2^900, and only step its glides, which do not depend on the signal.

    A glide's values lie between its working value and its target (a step moves it by at most k of
    the distance, k at most a half here, and snaps to the target), so a b1 below 0 at both ends is
    below 0 at every sample, and every coefficient stays below 2^64 where both ends do: the products
    of a sample at most 2^900 do not overflow. Processing thread only; no allocation. */
class CancellingBand
{
public:
    /** Which form steps the glides: all give the same values; the narrower ones exist for processors
        without AVX-512F or AVX, and tests force them to check them on any machine. */
    enum class Form
    {
        automatic, ///< eight glides per vector with AVX-512F, four with AVX, else one at a time
        avx,       ///< four glides per vector where AVX is available, else one at a time
        scalar     ///< one glide at a time, as the filter's own step
    };

    /** Whether the filter is such a band in this block (both sections). */
    static bool glidesOnly (const MSIIR& filter) noexcept;

    /** Steps the glides of count such filters numSamples times, as their own process would (b1 and b2
        of both sections, a1 and a2 taking the same values; b0 rests). */
    static void stepGlides (MSIIR* const* filters, int count, int numSamples, Form form = Form::automatic) noexcept;
};
