#include "dsp/CpuFeatures.h"

namespace
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
bool supportsAvx() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}
#else
bool supportsAvx() noexcept { return false; }
#endif

const bool avxAvailable = supportsAvx();
} // namespace

bool CpuFeatures::hasAvx() noexcept
{
    return avxAvailable;
}
