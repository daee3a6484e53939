#pragma once

/** 1 where the vector paths are compiled: x86 with GCC or Clang, whose per-function target attributes
    let one build carry the AVX and AVX-512F forms beside the SSE2 baseline. */
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
 #define SKYLOOP_X86_VECTORS 1
 #include <immintrin.h>
#else
 #define SKYLOOP_X86_VECTORS 0
#endif

/** The vector width the saturator stages use, decided once when the library loads (never on the audio
    thread): eight doubles per step where the processor runs AVX-512F, four with AVX, two (SSE2)
    otherwise. The clip stage, the sine stage and the band glides take the same choice, so they always
    run at the same width on one machine.

    The fast paths compute the same IEEE operations as their scalar forms, so the choice changes speed
    only, never a sample. */
class CpuFeatures
{
public:
    /** Doubles per vector step: 8, 4 or 2. */
    static int doublesPerVector() noexcept;

    /** True when the AVX paths may run on this processor (a width of 4 or more). */
    static bool hasAvx() noexcept { return doublesPerVector() >= 4; }
};
