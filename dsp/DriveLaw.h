#pragma once

#include "processor/Globals.h"

#include <array>

/** The drive law: each drive engine's amount from Drive, Drive Multi and the engine's own fader.
    Every engine has its own scale (its amount at full Drive and fader), and a floor of a thousandth
    of it that the fader cannot go below. Pure arithmetic: any thread. */
struct DriveLaw
{
    using Amounts = std::array<float, Globals::numDrives>;

    /** The engines' amounts for Drive and Drive Multi (both in %) and the engines' faders (0 ... 100). */
    static Amounts volumes (float drive, float driveMulti, const Amounts& driveSatValues) noexcept;
};
