#pragma once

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
