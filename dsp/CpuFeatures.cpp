#include "dsp/CpuFeatures.h"

namespace
{
int widestVector() noexcept
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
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
