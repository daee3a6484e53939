#include "processor/ParameterLayoutBuilder.h"

#include "dsp/SubProcessor.h"
#include "processor/BandGainLaw.h"
#include "processor/Globals.h"

#include <cmath>

juce::AudioProcessorValueTreeState::ParameterLayout ParameterLayoutBuilder::create (SubProcessor& engine,
                                                                                    juce::Array<juce::String>& parameterIds,
                                                                                    juce::Range<float> voicingRangeDb)
{
    using namespace Globals;
    using ParameterText::fixedStyle;
    using ParameterText::generalStyle;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto voicingRangeMin = voicingRangeDb.getStart();
    const auto voicingRangeMax = voicingRangeDb.getEnd();

    addToTree (layout, parameterIds, pInfoDump, "InfoDump", engine.infoDump);
    addToTree (layout, parameterIds, pBypassBtn, "Bypass", engine.bypass, ParameterText::onOff);
    addToTree (layout, parameterIds, pPhaseBtn, "Polarity Flip", engine.polarity, ParameterText::onOff);
    addToTree (layout, parameterIds, pFlipEqBtn, "Flip Eq", engine.flipEq, ParameterText::onOff);

    for (int band = 0; band < numBands; ++band)
        addToTree (layout, parameterIds, pEqGainArray[band], "EQ " + juce::String (band + 1), engine.bandGain[(size_t) band],
                   BandGainLaw::minDb, BandGainLaw::maxDb, BandGainLaw::stepDb, BandGainLaw::skew, BandGainLaw::symmetricSkew,
                   fixedStyle (1));

    {
        parameterIds.add (pScaleBox);
        auto attributes = juce::AudioParameterChoiceAttributes().withStringFromValueFunction (
            [] (int index, int maximumLength) { return scaleBoxToString ((float) index, maximumLength); });
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { pScaleBox, 1 }, "Scale",
                                                                  juce::StringArray (tuneDisplayName),
                                                                  (int) std::trunc (engine.scale.get()), attributes));
    }

    addToTree (layout, parameterIds, pMainOutSldr, "MainOut", engine.mainOut, -24.0f, 14.0f, 0.01f, 1.53f, false, fixedStyle (2, " dB"));
    addToTree (layout, parameterIds, pDriveSldr, "Drive", engine.drive, 0.0f, 100.0f, 1.0f, 0.5f, false, generalStyle (" %"));

    for (int band = 0; band < numBands; ++band)
        addToTree (layout, parameterIds, pMinQArray[band], "Q" + juce::String (band + 1) + " Min", engine.minQ[(size_t) band],
                   0.1f, 2.0f, 0.01f, 1.0f, false);

    for (int band = 0; band < numBands; ++band)
        addToTree (layout, parameterIds, pMaxQArray[band], "Q" + juce::String (band + 1) + " Max", engine.maxQ[(size_t) band],
                   0.1f, 2.0f, 0.01f, 1.0f, false);

    addToTree (layout, parameterIds, pVoiSldr, "Voicing", engine.voicing, voicingRangeMin, voicingRangeMax, 0.1f, 1.0f, false,
               fixedStyle (1, " dB"));
    addToTree (layout, parameterIds, pVoiSatSldr, "Voicing Sat", engine.voicingSat, 0.0f, 100.0f, 0.1f, 1.0f, false, fixedStyle (1, " %"));
    addToTree (layout, parameterIds, pEqSatSldr, "Eq Sat", engine.eqSat, 0.0f, 100.0f, 0.1f, 1.0f, false, fixedStyle (1, " %"));
    addToTree (layout, parameterIds, pLinkMinSldr, "Link Min", engine.linkMin, 0.1f, 2.0f, 0.0001f, 1.0f, false);
    addToTree (layout, parameterIds, pLinkMaxSldr, "Link Max", engine.linkMax, 0.1f, 2.0f, 0.0001f, 1.0f, false);
    addToTree (layout, parameterIds, pLinkGainSldr, "Link Gain", engine.linkGain, -14.0f, 14.0f, 0.1f, 1.0f, false, fixedStyle (1));

    for (int drive = 0; drive < numDrives; ++drive)
        addToTree (layout, parameterIds, pDriveSatSliderArray[drive], "Drive " + juce::String (drive + 1), engine.driveSat[(size_t) drive],
                   0.0f, 100.0f, 0.1f, 1.0f, false, fixedStyle (1));

    for (int drive = 0; drive < numDrives; ++drive)
        addToTree (layout, parameterIds, pDriveSatActvBtnArray[drive], "Drive " + juce::String (drive + 1) + " Actv",
                   engine.driveActive[(size_t) drive]);

    for (int band = 0; band < numBands; ++band)
        addToTree (layout, parameterIds, pLinkEqBtnArray[band], "LinkEQ" + juce::String (band + 1), engine.linkEq[(size_t) band],
                   0.0f, 1.0f, 1.0f, 1.0f, false);

    for (int band = 0; band < numBands; ++band)
        addToTree (layout, parameterIds, pEqActvBtnArray[band], "EQ" + juce::String (band + 1) + " Actv", engine.bandActive[(size_t) band],
                   ParameterText::onOff);

    addToTree (layout, parameterIds, pEqMultiSldr, "Eq Multi", engine.eqMulti, -50.0f, 50.0f, 0.1f, 1.0f, false, fixedStyle (1, " %"));
    addToTree (layout, parameterIds, pDriveMultiSldr, "Drive Multi", engine.driveMulti, -50.0f, 50.0f, 0.1f, 1.0f, false,
               fixedStyle (1, " %"));

    {
        parameterIds.add (pMatrixMSDIBox);
        auto attributes = juce::AudioParameterChoiceAttributes().withStringFromValueFunction (
            [] (int index, int maximumLength) { return matrixBoxToString ((float) index, maximumLength); });
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { pMatrixMSDIBox, 1 }, "Matrix",
                                                                  juce::StringArray (MatrixOptionsNames),
                                                                  (int) std::trunc (engine.matrix.get()), attributes));
    }

    addToTree (layout, parameterIds, pMatrixMSDISoloBtn, "Matrix Solo", engine.matrixSolo);
    addToTree (layout, parameterIds, pInGainSldr, "Trim IN", engine.inGain, -12.0f, 12.0f, 0.01f, 1.0f, false, fixedStyle (2, " dB"));
    addToTree (layout, parameterIds, pOutGainSldr, "Trim OUT ", engine.outGain, -12.0f, 12.0f, 0.01f, 1.0f, false, fixedStyle (2, " dB"));

    return layout;
}

void ParameterLayoutBuilder::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                        juce::Array<juce::String>& parameterIds, const juce::String& parameterID,
                                        juce::String name, juce::Atomic<float>& defaultSource,
                                        ParameterText::ValueToText valueToText, ParameterText::TextToValue textToValue)
{
    parameterIds.add (parameterID);

    const auto defaultOn = defaultSource.get() != 0.0f;

    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction ([valueToText] (bool on, int maximumLength) { return valueToText (on ? 1.0f : 0.0f, maximumLength); })
                          .withValueFromStringFunction ([textToValue, defaultOn] (const juce::String& text) {
                              const auto value = textToValue (text);
                              return std::isfinite (value) ? value != 0.0f : defaultOn;
                          });

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { parameterID, 1 }, juce::translate (name),
                                                            defaultOn, attributes));
}

void ParameterLayoutBuilder::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                        juce::Array<juce::String>& parameterIds, const juce::String& parameterID,
                                        juce::String name, juce::Atomic<float>& defaultSource, float start, float end,
                                        float interval, float skew, bool symmetricSkew, ParameterText::ValueToText valueToText,
                                        ParameterText::TextToValue textToValue)
{
    parameterIds.add (parameterID);

    const auto defaultValue = defaultSource.get();

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (valueToText))
                          .withValueFromStringFunction ([textToValue, defaultValue] (const juce::String& text) {
                              const auto value = textToValue (text);
                              return std::isfinite (value) ? value : defaultValue;
                          });

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterID, 1 }, juce::translate (name),
                                                             juce::NormalisableRange<float> (start, end, interval, skew, symmetricSkew),
                                                             defaultValue, attributes));
}

juce::String ParameterLayoutBuilder::scaleBoxToString (float index, int)
{
    return ParameterText::choiceName (Globals::tuneDisplayName, index);
}

juce::String ParameterLayoutBuilder::matrixBoxToString (float index, int)
{
    return ParameterText::choiceName (Globals::MatrixOptionsNames, index);
}
