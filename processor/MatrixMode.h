#pragma once

#include <cmath>
#include <optional>

/** The Matrix choices, in the order of the Matrix parameter's choices (the stored index): which part
    of a stereo signal runs through the chain. Stereo runs both channels; L and R run one channel and
    keep the other dry; Mid and Side run one part of the mid/side split and keep the other dry. */
enum class MatrixMode
{
    stereo = 0,
    left = 1,
    right = 2,
    mid = 3,
    side = 4
};

inline constexpr int numMatrixModes = 5;

/** The choice a Matrix value names: a whole number from 0 to 4. Any other value names none.
    Real-time safe. */
inline std::optional<MatrixMode> matrixModeOf (double value) noexcept
{
    if (! (value >= 0.0 && value < (double) numMatrixModes) || value != std::floor (value))
        return std::nullopt;

    return static_cast<MatrixMode> ((int) value);
}
