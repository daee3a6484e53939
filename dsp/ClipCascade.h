#pragma once

/** The clip cascade of R_515 (R_515::clipMix) over blocks of samples, at the widest vector the
    processor offers (CpuFeatures): every width repeats the scalar operations in the same order and
    precision, without fused multiply-add, so the samples are the same at every width.

    Real-time safe: no allocation, no locks. Thread: whoever renders. */
class ClipCascade
{
public:
    /** samples[i] := R_515::clipMix (samples[i], mix[i]): one saturator with a mix value per sample. */
    static void render (double* samples, const float* mix, int numSamples) noexcept;

    /** Told, in list order, when each saturator of a chain (its index in the caller's list) begins
        the block. */
    using Step = void (*) (void* context, int saturator) noexcept;

    /** A chain's calls of its caller's step and the next listed saturator to announce. */
    struct Steps
    {
        Step step = nullptr;
        void* context = nullptr;
        int next = 0;

        /** Announces, in list order, every listed saturator up to listIndex not announced yet. */
        void upTo (int listIndex) noexcept
        {
            for (; next <= listIndex; ++next)
                if (step != nullptr)
                    step (context, next);
        }
    };

    /** Saturators on the clip cascade whose mixes stand still: each one's mix value and its index in
        the caller's list. Their samples depend on nothing else, so each sample can go through all of
        them before the next is loaded. */
    struct SettledRun
    {
        static constexpr int maxLength = 8;

        float mix[maxLength] {};
        int listIndex[maxLength] {};
        int count = 0;
        Steps* steps = nullptr; ///< optional: announced as they begin, so the caller's work overlaps

        /** True while a saturator of the run has not been announced. */
        bool announcing() const noexcept { return steps != nullptr && count > 0 && steps->next <= listIndex[count - 1]; }

        void begins (int k) noexcept { steps->upTo (listIndex[k]); }
    };

    /** Which vector width renderSettled takes: automatic the widest the processor has; the narrower
        ones exist for processors without AVX-512F or AVX, and tests force them to check them. */
    enum class Form
    {
        automatic, ///< AVX-512F, else AVX, else SSE2
        avx,       ///< AVX where available, else SSE2
        sse2
    };

    /** Every sample of channels[0 .. numChannels) (one or two) through the run's saturators in turn:
        x := R_515::clipMix (x, run.mix[k]) for k = 0 ... count - 1. Every saturator of the run is
        announced before it returns, most in the first vector step of the block. */
    static void renderSettled (double* const* channels, int numChannels, int numSamples, SettledRun& run,
                               Form form = Form::automatic) noexcept;
};
