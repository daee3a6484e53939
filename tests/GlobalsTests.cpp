/*
 * Checks the parameter and lookup tables that Globals holds. The identifier tests compare
 * hostParameterIds against numParameters and a common prefix. They also gather every identifier
 * code names, scalar and per band, to catch one id given to two names. The scale tests pin chosen
 * entries, require one value per band in each of the numScales tables and check that the key
 * tables double band by band. The last two tests check that each band's gain bounds run from -100
 * to 100 dB without gaps, and that bandUpdateIntervalMs returns the expected milliseconds for
 * in-range, boundary and out-of-range input.
 */
#include <gtest/gtest.h>

#include "processor/Globals.h"

#include <cmath>
#include <set>

namespace
{
/** The identifiers that code refers to by name; a parameter that no code names has none. */
juce::Array<juce::String> namedParameterIds()
{
    using namespace Globals;
    juce::Array<juce::String> ids { pInfoDump, pBypassBtn, pPhaseBtn, pFlipEqBtn, pMainOutSldr, pDriveSldr,
                                    pScaleBox, pLinkMinSldr, pLinkMaxSldr, pLinkGainSldr, pVoiSldr, pVoiSatSldr,
                                    pEqSatSldr, pEqMultiSldr, pDriveMultiSldr, pMatrixMSDIBox,
                                    pMatrixMSDISoloBtn, pInGainSldr, pOutGainSldr };
    // Each per-band family is appended whole, so an id repeated across two families or within one
    // shows up as a duplicate in the set below.
    for (const auto* list : { &pLinkEqBtnArray, &pEqActvBtnArray, &pDriveSatSliderArray, &pDriveSatActvBtnArray,
                              &pMinQArray, &pMaxQArray, &pEqGainArray })
        ids.addArray (*list);
    return ids;
}
} // namespace

TEST (Globals, EveryParameterIdentifierIsADistinctLowerCaseKey)
{
    const auto& ids = Globals::hostParameterIds;
    std::set<juce::String> unique (ids.begin(), ids.end());
    // The set drops repeats, so its size equals numParameters only when every host id is distinct
    // and the list holds exactly that many.
    EXPECT_EQ ((int) unique.size(), Globals::numParameters);

    for (const auto& id : ids)
    {
        // Names the failing identifier in the message, since the loop checks every entry and the
        // expectations alone would not say which one broke.
        SCOPED_TRACE (id);
        EXPECT_TRUE (id.startsWith ("kx_t226_"));
        EXPECT_EQ (id, id.toLowerCase());
    }
}

TEST (Globals, NoTwoNamedIdentifiersNameTheSameParameter)
{
    const auto named = namedParameterIds();
    std::set<juce::String> unique (named.begin(), named.end());
    // A shorter set than list means two names share one identifier string.
    EXPECT_EQ ((int) unique.size(), named.size());
}

TEST (Globals, FamiliesNumberTheirMembersAsStored)
{
    // Band switches and drive switches number from 0 in the text, drive engines from 1, gains by ISO frequency.
    EXPECT_EQ (Globals::pEqActvBtnArray[0], "kx_t226_eq0actv_btn");
    EXPECT_EQ (Globals::pEqActvBtnArray[9], "kx_t226_eq9actv_btn");
    EXPECT_EQ (Globals::pDriveSatSliderArray[0], "kx_t226_sat1_sldr");
    EXPECT_EQ (Globals::pDriveSatActvBtnArray[5], "kx_t226_drvsat5actv_btn");
    EXPECT_EQ (Globals::pEqGainArray[5], "kx_t226_eqgain1k_sldr");
    EXPECT_EQ (Globals::pMaxQArray[9], "kx_t226_maxq9_sldr");
    EXPECT_EQ (Globals::pGraphTypeSldr, "kx_t226_graphType_sldr");
    // The backup families hold one entry per band, like the live Q families.
    EXPECT_EQ (Globals::pMinQBackupArray.size(), Globals::numBands);
    EXPECT_EQ (Globals::pMaxQBackupArray[9], "kx_t226_backupmaxq9");
}

TEST (Globals, ChoiceListsMatchTheScaleTables)
{
    EXPECT_EQ (Globals::MatrixOptionsNames.size(), 5);
    EXPECT_EQ (Globals::MatrixOptionsNames[3], "Mid");
    // ASSERT rather than EXPECT, so the index 14 below is never read when the list is shorter than
    // numScales.
    ASSERT_EQ (Globals::tuneDisplayName.size(), Globals::numScales);
    EXPECT_EQ (Globals::tuneDisplayName[3], "F#/Gb");
    EXPECT_EQ (Globals::tuneDisplayName[14], "MASTER");

    ASSERT_EQ (Globals::scaleWraperArray.size(), Globals::numScales);
    for (const auto& table : Globals::scaleWraperArray)
        EXPECT_EQ (table.size(), Globals::numBands);
}

TEST (Globals, ScaleTablesHoldTheStoredValues)
{
    const auto& s = Globals::scaleWraperArray;
    EXPECT_EQ (s[14][0], 60.0f);
    EXPECT_EQ (s[14][9], 16000.0f);
    EXPECT_EQ (s[13][4], 440.0f);
    EXPECT_EQ (s[1][2], 82.4075f);
    EXPECT_EQ (s[2][9], 11177.0f);
    EXPECT_EQ (s[3][9], 11837.4f);
    EXPECT_EQ (s[0][0], 31.25f);
}

TEST (Globals, NoteScalesRiseByOctaves)
{
    // Catches a mistyped entry: every key table doubles band by band to within the digits stored.
    for (int scale = 0; scale <= 12; ++scale)
    {
        const auto& table = Globals::scaleWraperArray.getReference (scale);
        for (int band = 1; band < Globals::numBands; ++band)
        {
            SCOPED_TRACE ("scale " + juce::String (scale) + " band " + juce::String (band));
            // Ratio rather than difference, so high bands, whose stored digits lose more absolute
            // precision, are held to the same relative limit; for table 0, 31.25 times 2^9 gives
            // 16000.
            const double expected = table[0] * std::pow (2.0, band);
            EXPECT_NEAR (table[band] / expected, 1.0, 1.0e-4);
        }
    }
}

TEST (Globals, QResetValues)
{
    ASSERT_EQ (Globals::minQDefaultValues.size(), Globals::numBands);
    ASSERT_EQ (Globals::maxQDefaultValues.size(), Globals::numBands);
    EXPECT_EQ (Globals::minQDefaultValues[1], 0.39f);
    EXPECT_EQ (Globals::maxQDefaultValues[3], 1.24f);
    EXPECT_EQ (Globals::maxQDefaultValues[9], 0.21f);
    for (int band = 0; band < Globals::numBands; ++band)
        EXPECT_LT (Globals::minQDefaultValues[band], Globals::maxQDefaultValues[band]);
}

TEST (Globals, UpdateIntervalTablesTileMinusToPlusHundredDecibels)
{
    for (int band = 0; band < Globals::numBands; ++band)
    {
        SCOPED_TRACE ("band " + juce::String (band + 1));
        const auto& gains = Globals::bandUpdateGainRanges.getReference (band);
        const auto& times = Globals::bandUpdateMsRanges.getReference (band);
        // Each time has a pair of gain bounds, a low and a high, so there are twice as many bounds
        // as times.
        ASSERT_EQ (gains.size(), 2 * times.size());
        EXPECT_EQ (gains.getFirst(), -100.0f);
        EXPECT_EQ (gains.getLast(), 100.0f);
        for (int i = 1; i < times.size(); ++i)
            EXPECT_EQ (gains[2 * i], gains[2 * i - 1]);
    }
}

TEST (Globals, UpdateIntervalLookup)
{
    struct Case
    {
        int band;
        float gainDb;
        float ms;
    };
    // Band 7 expects 24 ms at 8.9 dB and 26 ms at 9.0 dB, pinning the switch between those two
    // gains. Gain exactly 100 dB, gain below -100 dB and a band index of numBands all expect 30
    // ms.
    const Case cases[] = {
        { 0, 0.0f, 12.0f },
        { 0, -0.1f, 15.0f },
        { 0, 7.0f, 14.7f },
        { 0, 4.5f, 13.0f },
        { 1, 14.0f, 12.0f },
        { 1, 12.5f, 13.5f },
        { 2, 3.0f, 27.5f },
        { 3, 10.0f, 27.3f },
        { 4, -14.0f, 16.0f },
        { 6, 14.0f, 24.1f },
        { 7, 8.9f, 24.0f },
        { 7, 9.0f, 26.0f },
        { 9, 0.0f, 29.0f },
        { 0, 100.0f, 30.0f },
        { 0, -101.0f, 30.0f },
        { Globals::numBands, 0.0f, 30.0f }, // past the last band
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("band " + juce::String (c.band + 1) + " gain " + juce::String (c.gainDb));
        // Compared exactly, so the lookup must return the stored value with no arithmetic on it.
        EXPECT_EQ (Globals::bandUpdateIntervalMs (c.band, c.gainDb), c.ms);
    }
}
