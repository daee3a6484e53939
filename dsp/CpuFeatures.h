#pragma once

/** The vector width the saturator stages use, decided once when the library loads (never on the audio
    thread): four doubles per step where the processor runs AVX, two (SSE2) otherwise. The clip stage
    and the sine stage take the same choice, so both always run at the same width on one machine.

    The fast paths compute the same IEEE operations as their scalar forms, so the choice changes speed
    only, never a sample. */
class CpuFeatures
{
public:
    /** True when the AVX paths may run on this processor. */
    static bool hasAvx() noexcept;
};
