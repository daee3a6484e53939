#pragma once

#include <juce_core/juce_core.h>

#include "processor/ParameterTable.h"

#include <array>

/** The constants every subsystem reads by name: product strings, parameter identifiers, EXTRA keys,
    choice lists, the band-frequency scales, the Q reset values and the band update-interval tables.

    Everything here is built once when the binary loads and never changes afterwards, so every
    plug-in instance in a process can read it from any thread without synchronisation.
*/
namespace Globals
{
using StringList = juce::Array<juce::String>;
using FloatTable = juce::Array<float>;

//==============================================================================
// Product strings
inline const juce::String ProjectName { "T226 Skyloop" };
inline const juce::String PluginFolderName { "T226 Skyloop" };
inline const juce::String CompanyFolderName { "Korvane Lumet" };
inline const juce::String PresetExtention { ".T226Preset" };
inline const juce::String PluginNameInPresetFile { "T226" };
inline const juce::String pEXTRATree { "EXTRA" };
/** The version the about box shows and a state records (StateUpgrade reads it back). */
inline const juce::String ProductVersion { "1.0.3" };

// The counts come from the parameter table: a list below of another length fails to compile.
inline constexpr int numBands = ParameterTable::numBands;
inline constexpr int numDrives = ParameterTable::numDrives;
inline constexpr int numScales = ParameterTable::numScales;
inline constexpr int numParameters = ParameterTable::numParameters;

/** A list with one entry per band (per drive, per scale): a list of another length does not compile. */
template <typename Element, size_t count>
juce::Array<Element> perBand (const Element (&entries)[count])
{
    static_assert (count == (size_t) numBands, "one entry per band");
    return juce::Array<Element> (entries, (int) count);
}

template <typename Element, size_t count>
juce::Array<Element> perScale (const Element (&entries)[count])
{
    static_assert (count == (size_t) numScales, "one entry per scale");
    return juce::Array<Element> (entries, (int) count);
}

/** Length of the crossfade that every switch heard during playback takes (Bypass, Polarity, Matrix):
    long enough that flipping or rerouting a loud signal gives no click, short enough to feel instant. */
inline constexpr double switchFadeSeconds = 0.0025;

/** The largest input sample the engine takes as signal: 1e6, +120 dBFS. A block holding a sample
    beyond it counts as broken, as one holding NaN or Inf does, and is heard as silence. Nothing a
    recording, an instrument or a mix bus delivers comes near it (a float file's full scale is 1, and
    a bus 40 dB over is already far out), while values beyond it are what garbage looks like (stray
    memory, integers read as floats). It also leaves the loudest settings room to spare: at every gain
    at its top the chain's output stays within a factor of 1e4 of its input (as the tests measure),
    far inside float range (3.4e38). Exact as a float. */
inline constexpr double largestInputMagnitude = 1.0e6;

//==============================================================================
// Choice names
inline const StringList MatrixOptionsNames = juce::StringArray (ParameterTable::matrixNames, ParameterTable::numMatrixModes).strings;
inline const StringList tuneDisplayName = juce::StringArray (ParameterTable::scaleNames, ParameterTable::numScales).strings;

//==============================================================================
// Parameter identifiers, from the parameter table
/** Every host parameter's identifier in host order. The named identifiers and lists below are
    copies of these strings, sharing their storage, so the engines recognise a forwarded identifier
    by its address (see EngineParameterIndex). */
inline const std::array<juce::String, numParameters> hostParameterIds = [] {
    std::array<juce::String, numParameters> ids;

    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = juce::String (ParameterTable::rows[i].id);

    return ids;
}();

/** The identifier of the family's parameter with the index; a family or index the table lacks does
    not compile. */
template <ParameterTable::Family family, int index = 0>
const juce::String& parameterId()
{
    constexpr auto position = ParameterTable::positionOf (family, index);
    static_assert (position >= 0, "no parameter of this family has this index");
    return hostParameterIds[(size_t) position];
}

/** The identifiers of a family in index order (band 1 or drive 1 first). */
inline StringList familyIds (ParameterTable::Family family)
{
    StringList ids;

    for (int index = 0; index < ParameterTable::familySize (family); ++index)
        ids.add (hostParameterIds[(size_t) ParameterTable::positionOf (family, index)]);

    return ids;
}

using Family = ParameterTable::Family;

inline const juce::String pInfoDump { parameterId<Family::infoDump>() };
inline const juce::String pBypassBtn { parameterId<Family::bypass>() };
inline const juce::String pPhaseBtn { parameterId<Family::polarity>() };
inline const juce::String pFlipEqBtn { parameterId<Family::flipEq>() };
inline const juce::String pMainOutSldr { parameterId<Family::mainOut>() };
inline const juce::String pDriveSldr { parameterId<Family::drive>() };
inline const juce::String pScaleBox { parameterId<Family::scale>() };
inline const juce::String pLinkMinSldr { parameterId<Family::linkMin>() };
inline const juce::String pLinkMaxSldr { parameterId<Family::linkMax>() };
inline const juce::String pLinkGainSldr { parameterId<Family::linkGain>() };
inline const juce::String pVoiSldr { parameterId<Family::voicing>() };
inline const juce::String pVoiSatSldr { parameterId<Family::voicingSat>() };
inline const juce::String pEqSatSldr { parameterId<Family::eqSat>() };
inline const juce::String pEqMultiSldr { parameterId<Family::eqMulti>() };
inline const juce::String pDriveMultiSldr { parameterId<Family::driveMulti>() };
inline const juce::String pMatrixMSDIBox { parameterId<Family::matrix>() };
inline const juce::String pMatrixMSDISoloBtn { parameterId<Family::matrixSolo>() };
inline const juce::String pInGainSldr { parameterId<Family::inGain>() };
inline const juce::String pOutGainSldr { parameterId<Family::outGain>() };

/** The per-band and per-drive families, band 1 or drive 1 first, for code that loops. */
inline const StringList pEqGainArray = familyIds (Family::bandGain);
inline const StringList pMinQArray = familyIds (Family::minQ);
inline const StringList pMaxQArray = familyIds (Family::maxQ);
inline const StringList pLinkEqBtnArray = familyIds (Family::linkEq);
inline const StringList pEqActvBtnArray = familyIds (Family::bandActive);
inline const StringList pDriveSatSliderArray = familyIds (Family::driveSat);
inline const StringList pDriveSatActvBtnArray = familyIds (Family::driveActive);

//==============================================================================
// EXTRA keys
inline const juce::String pTooltipBtn { "kx_t226_tooltip_btn" };
inline const juce::String pVersion { "kx_t226_version" };
inline const juce::String pRedDotState { "kx_t226_reddotstate" };
inline const juce::String pWindowHeight { "kx_t226_height" };
inline const juce::String pWindowWidth { "kx_t226_width" };
inline const juce::String pPresetName { "kx_t226_presetname" };
inline const juce::String pIOMeterMode { "kx_t226_iometermode_btn" };
inline const juce::String pGraphTypeSldr { "kx_t226_graphType_sldr" };
inline const juce::String pGraphRadioSldr { "kx_t226_graphradio_sldr" };

inline const StringList pMinQBackupArray = perBand<juce::String> ({ "kx_t226_backupminq0", "kx_t226_backupminq1", "kx_t226_backupminq2",
                                                                    "kx_t226_backupminq3", "kx_t226_backupminq4", "kx_t226_backupminq5",
                                                                    "kx_t226_backupminq6", "kx_t226_backupminq7", "kx_t226_backupminq8",
                                                                    "kx_t226_backupminq9" });
inline const StringList pMaxQBackupArray = perBand<juce::String> ({ "kx_t226_backupmaxq0", "kx_t226_backupmaxq1", "kx_t226_backupmaxq2",
                                                                    "kx_t226_backupmaxq3", "kx_t226_backupmaxq4", "kx_t226_backupmaxq5",
                                                                    "kx_t226_backupmaxq6", "kx_t226_backupmaxq7", "kx_t226_backupmaxq8",
                                                                    "kx_t226_backupmaxq9" });

//==============================================================================
// Band centre frequencies in Hz, band 1 first. The values are the stored single-precision values;
// the note tables follow the octave rule only to the digits written.
inline const FloatTable bandFreqPointsISO = perBand<float> ({ 31.25f, 62.5f, 125.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f });
inline const FloatTable bandFreqPointsE = perBand<float> ({ 20.6019f, 41.2038f, 82.4075f, 164.815f, 329.63f, 659.26f, 1318.52f, 2637.04f, 5274.08f, 10548.2f });
inline const FloatTable bandFreqPointsF = perBand<float> ({ 21.83f, 43.66f, 87.32f, 174.64f, 349.28f, 698.56f, 1397.12f, 2794.24f, 5588.48f, 11177.0f });
inline const FloatTable bandFreqPointsGb = perBand<float> ({ 23.12f, 46.24f, 92.48f, 184.96f, 369.92f, 739.84f, 1479.68f, 2959.36f, 5918.72f, 11837.4f });
inline const FloatTable bandFreqPointsG = perBand<float> ({ 24.5f, 49.0f, 98.0f, 196.0f, 392.0f, 784.0f, 1568.0f, 3136.0f, 6272.0f, 12544.0f });
inline const FloatTable bandFreqPointsAb = perBand<float> ({ 25.96f, 51.92f, 103.84f, 207.68f, 415.36f, 830.72f, 1661.44f, 3322.88f, 6645.76f, 13291.5f });
inline const FloatTable bandFreqPointsA = perBand<float> ({ 27.5f, 55.0f, 110.0f, 220.0f, 440.0f, 880.0f, 1760.0f, 3520.0f, 7040.0f, 14080.0f });
inline const FloatTable bandFreqPointsBb = perBand<float> ({ 29.14f, 58.28f, 116.56f, 233.12f, 466.24f, 932.48f, 1864.96f, 3729.92f, 7459.84f, 14919.7f });
inline const FloatTable bandFreqPointsB = perBand<float> ({ 30.87f, 61.74f, 123.48f, 246.96f, 493.92f, 987.84f, 1975.68f, 3951.36f, 7902.72f, 15805.4f });
inline const FloatTable bandFreqPointsC = perBand<float> ({ 32.7f, 65.4f, 130.8f, 261.6f, 523.2f, 1046.4f, 2092.8f, 4185.6f, 8371.2f, 16742.4f });
inline const FloatTable bandFreqPointsDb = perBand<float> ({ 34.65f, 69.3f, 138.6f, 277.2f, 554.4f, 1108.8f, 2217.6f, 4435.2f, 8870.4f, 17740.8f });
inline const FloatTable bandFreqPointsD = perBand<float> ({ 36.71f, 73.42f, 146.84f, 293.68f, 587.36f, 1174.72f, 2349.44f, 4698.88f, 9397.76f, 18795.5f });
inline const FloatTable bandFreqPointsEb = perBand<float> ({ 38.89f, 77.78f, 155.56f, 311.12f, 622.24f, 1244.48f, 2488.96f, 4977.92f, 9955.84f, 19911.7f });
inline const FloatTable bandFreqPointsPro = perBand<float> ({ 40.0f, 72.0f, 130.0f, 240.0f, 440.0f, 800.0f, 1500.0f, 2600.0f, 4800.0f, 8800.0f });
inline const FloatTable bandFreqPointsPro2 = perBand<float> ({ 60.0f, 170.0f, 310.0f, 600.0f, 1000.0f, 3000.0f, 6000.0f, 12000.0f, 14000.0f, 16000.0f });

/** The fifteen scales in Scale-parameter index order: entry b of entry s is band b's centre under scale s.
    Complete from load on and never refilled, so readers on any thread of any instance are safe. */
inline const juce::Array<FloatTable> scaleWraperArray = perScale<FloatTable> ({ bandFreqPointsISO, bandFreqPointsE, bandFreqPointsF, bandFreqPointsGb, bandFreqPointsG,
                                                                                bandFreqPointsAb, bandFreqPointsA, bandFreqPointsBb, bandFreqPointsB, bandFreqPointsC,
                                                                                bandFreqPointsDb, bandFreqPointsD, bandFreqPointsEb, bandFreqPointsPro, bandFreqPointsPro2 });

//==============================================================================
// Q reset values, band 1 first
inline const FloatTable minQDefaultValues = perBand<float> ({ 0.24f, 0.39f, 0.24f, 0.39f, 0.24f, 0.21f, 0.19f, 0.19f, 0.19f, 0.19f });
inline const FloatTable maxQDefaultValues = perBand<float> ({ 0.71f, 1.24f, 0.71f, 1.24f, 0.71f, 0.71f, 0.57f, 0.52f, 0.27f, 0.21f });

//==============================================================================
// Band update intervals: half-open gain intervals [lo, hi) in dB as lo0, hi0, lo1, hi1, ... and the
// matching base spacing of the band's filter updates in milliseconds.
inline const FloatTable eq1RandTimeGainRange { -100, 0, 0, 4, 4, 5, 5, 6, 6, 7, 7, 100 };
inline const FloatTable eq1RandTimeMsRange { 15, 12, 13, 13.5f, 14, 14.7f };
inline const FloatTable eq2RandTimeGainRange { -100, 0, 0, 2.5f, 2.5f, 5, 5, 6, 6, 7, 7, 8, 8, 9,
                                               9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 100 };
inline const FloatTable eq2RandTimeMsRange { 15, 12, 12.5f, 12.6f, 12.7f, 13, 13.5f, 14, 14.2f, 14.5f, 13.5f, 12.5f, 12 };
inline const FloatTable eq3RandTimeGainRange { -100, 0, 0, 2, 2, 3, 3, 4, 4, 100 };
inline const FloatTable eq3RandTimeMsRange { 15, 30, 25, 27.5f, 27.1f };
inline const FloatTable eq4RandTimeGainRange { -100, 0, 0, 2, 2, 3, 3, 5, 5, 9, 9, 11, 11, 100 };
inline const FloatTable eq4RandTimeMsRange { 15, 30, 27.5f, 26.1f, 25.9f, 27.3f, 30 };
inline const FloatTable eq5RandTimeGainRange { -100, 0, 0, 100 };
inline const FloatTable eq5RandTimeMsRange { 16, 24 };
inline const FloatTable eq6RandTimeGainRange { -100, 0, 0, 100 };
inline const FloatTable eq6RandTimeMsRange { 16, 24.1f };
inline const FloatTable eq7RandTimeGainRange { -100, 0, 0, 100 };
inline const FloatTable eq7RandTimeMsRange { 17, 24.1f };
inline const FloatTable eq8RandTimeGainRange { -100, 0, 0, 9, 9, 10, 10, 11, 11, 12, 12, 100 };
inline const FloatTable eq8RandTimeMsRange { 17, 24, 26, 27, 28, 29 };
inline const FloatTable eq9RandTimeGainRange { -100, 0, 0, 100 };
inline const FloatTable eq9RandTimeMsRange { 27, 29 };
inline const FloatTable eq10RandTimeGainRange { -100, 0, 0, 100 };
inline const FloatTable eq10RandTimeMsRange { 27, 29 };

inline const juce::Array<FloatTable> bandUpdateGainRanges = perBand<FloatTable> ({ eq1RandTimeGainRange, eq2RandTimeGainRange, eq3RandTimeGainRange, eq4RandTimeGainRange, eq5RandTimeGainRange,
                                                                                   eq6RandTimeGainRange, eq7RandTimeGainRange, eq8RandTimeGainRange, eq9RandTimeGainRange, eq10RandTimeGainRange });
inline const juce::Array<FloatTable> bandUpdateMsRanges = perBand<FloatTable> ({ eq1RandTimeMsRange, eq2RandTimeMsRange, eq3RandTimeMsRange, eq4RandTimeMsRange, eq5RandTimeMsRange,
                                                                                 eq6RandTimeMsRange, eq7RandTimeMsRange, eq8RandTimeMsRange, eq9RandTimeMsRange, eq10RandTimeMsRange });

/** Base spacing in ms of band (0..9)'s filter updates at the band gain gainDb: the first interval that
    holds the gain, or 30 ms when none does. Allocation-free, safe on the audio thread. */
inline float bandUpdateIntervalMs (int band, float gainDb) noexcept
{
    if (! juce::isPositiveAndBelow (band, numBands))
        return 30.0f;

    const auto& gains = bandUpdateGainRanges.getReference (band);
    const auto& times = bandUpdateMsRanges.getReference (band);

    for (int i = 0; i < times.size(); ++i)
        if (gains[2 * i] <= gainDb && gainDb < gains[2 * i + 1])
            return times[i];

    return 30.0f;
}

//==============================================================================
// Enumerations
enum ProcessorIDs
{
    Main = 0,
    Response = 1
};

enum Circuits
{
    Soul = 0,
    Flow = 1,
    MainSat = 2
};
//==============================================================================
// Preset files
/** Preset files larger than this are never read (a state blob is a few kilobytes). */
inline constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;
/** The browser's favourites file is set aside, unread, when larger than this: JUCE's parser spends
    time that grows with the square of some damaged texts. Some ten thousand favourites fit. */
inline constexpr int maxFavoritesFileBytes = 1024 * 1024;

} // namespace Globals
