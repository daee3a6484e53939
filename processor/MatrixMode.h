#pragma once

#include "processor/ParameterTable.h"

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

/** The Matrix parameter's choice count, from the parameter table. */
inline constexpr int numMatrixModes = ParameterTable::numMatrixModes;
static_assert ((int) MatrixMode::side + 1 == numMatrixModes, "a mode per Matrix choice, in the choices' order");

/** The choice a Matrix value names: a whole number from 0 to numMatrixModes - 1. Any other value names none.
    Real-time safe. */
inline std::optional<MatrixMode> matrixModeOf (double value) noexcept
{
    if (! (value >= 0.0 && value < (double) numMatrixModes) || value != std::floor (value))
        return std::nullopt;

    return static_cast<MatrixMode> ((int) value);
}
