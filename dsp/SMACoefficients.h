#pragma once

#include <array>

namespace smacore
{
/** One normalised coefficient set, b0 ... bN then a1 ... aN (a0 divided out). Fixed storage of 16
    values, so replacing a set never allocates. Default: [1, 0, 0], the first-order identity. */
class Coefficients
{
public:
    static constexpr int capacity = 16;

    Coefficients() noexcept { values[0] = 1.0; }

    /** Replaces the set with N raw values (b0 ... b(N/2-1), a0 ... a(N/2-1)) divided by a0; a0 = 0 gives
        an all-zero set, which silences the filter. */
    template <int N>
    Coefficients& assignImpl (const double* raw) noexcept
    {
        static_assert (N % 2 == 0 && N >= 4 && N - 1 <= capacity, "N counts b and a values of one order that fits the storage");
        const auto a0 = raw[N / 2];
        const auto inv = a0 != 0.0 ? 1.0 / a0 : 0.0;

        int out = 0;
        for (int i = 0; i < N; ++i)
            if (i != N / 2)
                values[(size_t) out++] = raw[i] * inv;

        count = N - 1;
        return *this;
    }

    int size() const noexcept { return count; }
    int getFilterOrder() const noexcept { return (count - 1) / 2; }
    const double* data() const noexcept { return values.data(); }
    double operator[] (int i) const noexcept { return values[(size_t) i]; }

private:
    std::array<double, capacity> values {};
    int count = 3;
};
} // namespace smacore
