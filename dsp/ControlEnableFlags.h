#pragma once

#include <juce_core/juce_core.h>

#include "processor/Globals.h"

#include <array>
#include <atomic>

/** The editor's temporary-disable switches: 1 enabled, 0 makes the control act at its neutral value.
    Written on the message thread, read wherever an engine applies a value.

    Each switchable control is one row of the control table (ControlEnableFlags.cpp): the parameter
    whose identifier names it and the parameter whose value is sent again to re-apply it (a drive
    engine's fader acts through the drive law, so Drive re-applies it). */
struct ControlEnableFlags
{
    enum Control
    {
        drive = 0,
        drive1, ///< one per drive engine from here: drive1 + k is engine k's
        eqMulti = drive1 + Globals::numDrives,
        driveMulti,
        voicing,
        eqSat,
        voicingSat,
        mainOut,
        numControls
    };

    ControlEnableFlags() noexcept;

    /** The control (0 ... numControls - 1) whose parameter has this identifier, compared ignoring
        case; -1 if none. */
    static int find (const juce::String& parameterID);

    /** The identifier of the parameter that re-applies the control once its switch changed. */
    static const juce::String& reapplyingParameter (int control);

    /** The switch of the control, band Q pair or band gain whose parameter has this identifier
        (compared ignoring case); null for a parameter that has none. */
    std::atomic<int>* flagFor (const juce::String& parameterID);

    std::array<std::atomic<int>, numControls> controls;
    std::array<std::atomic<int>, Globals::numBands> minQ;
    std::array<std::atomic<int>, Globals::numBands> bandGain;
};
