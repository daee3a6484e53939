/*
 * Chooses the widest double vector once, at static initialisation: 8 with AVX-512F, 4 with AVX,
 * otherwise 2.
 */
#include "dsp/CpuFeatures.h"

namespace
{
int widestVector() noexcept
{
#if SKYLOOP_X86_VECTORS
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx512f") != 0)
        return 8;

    if (__builtin_cpu_supports ("avx") != 0)
        return 4;
#endif

    return 2;
}

const int width = widestVector();
} // namespace

int CpuFeatures::doublesPerVector() noexcept
{
    return width;
}
