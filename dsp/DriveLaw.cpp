/*
 * Each engine's amount runs from 0.1 at zero Drive to a value set by its fader, its scale and
 * Drive Multi.
 */
#include "dsp/DriveLaw.h"

#include <iterator>

namespace
{
constexpr float driveScale[] { 0.4f, 0.5f, 0.7f, 0.75f, 0.91f, 0.81f };
static_assert (std::size (driveScale) == Globals::numDrives, "one scale per drive engine");
} // namespace

DriveLaw::Amounts DriveLaw::volumes (float driveValue, float driveMultiValue, const Amounts& driveSatValues) noexcept
{
    Amounts volumes {};
    const auto m = (100.0f + driveMultiValue) / 200.0f + 0.5f;

    for (size_t k = 0; k < volumes.size(); ++k)
    {
        const auto c = driveScale[k];
        const auto floor = c / 1000.0f;
        // With Drive Multi 0 (m = 1), Drive and fader at 100 give engine 0 exactly 0.4.
        volumes[k] = ((c * m - floor) * driveSatValues[k] / 100.0f + floor - 0.1f) * driveValue / 100.0f + 0.1f;
    }

    return volumes;
}
