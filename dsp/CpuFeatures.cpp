#include "dsp/CpuFeatures.h"

namespace
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
bool supports (bool fma) noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0 && (! fma || __builtin_cpu_supports ("fma") != 0);
}
#else
bool supports (bool) noexcept { return false; }
#endif

const bool avxAvailable = supports (false);
const bool fmaAvailable = supports (true);
} // namespace

bool CpuFeatures::hasAvx() noexcept
{
    return avxAvailable;
}

bool CpuFeatures::hasFma() noexcept
{
    return fmaAvailable;
}
