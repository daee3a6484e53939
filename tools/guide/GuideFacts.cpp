/*
 * Computes the numbers and phrases the user guide quotes, keyed by placeholder names. It reads
 * them from the plug-in's own constants, parameter ranges, gain and drive laws and a live
 * PluginProcessor, so the text follows the code. number() rounds and trims, frequency() picks Hz
 * or kHz, word() spells small counts, and rangeText() and percent() build on number(). build()
 * creates one processor, reads ranges and defaults from its parameter tree, prepares it at three
 * sample rates to read the latency, and quotes the drive engines' help texts.
 */
#include "tools/guide/GuideFacts.h"

#include "controls/HelpTexts.h"
#include "controls/LabelDisplay.h"
#include "dsp/SubProcessor.h"
#include "editor/IOMeter.h"
#include "editor/PluginEditor.h"
#include "editor/TemporaryDisabling.h"
#include "processor/BandGainLaw.h"
#include "processor/Globals.h"
#include "processor/StateBlob.h"
#include "processor/PluginProcessor.h"
#include "pages/EQGUI.h"
#include "pages/EQ_IRGUI.h"
#include "processor/ParameterTable.h"
#include "tools/guide/LawPlots.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::String minus = juce::String::fromUTF8 ("\xe2\x88\x92");
const juce::String plusMinus = juce::String::fromUTF8 ("\xc2\xb1");

// Adds a plus only above zero. Negative values get their sign from number(), and zero stays
// unsigned.
juce::String signedNumber (double value, int maxDecimals = 2)
{
    return (value > 0.0 ? "+" : "") + GuideFacts::number (value, maxDecimals);
}

/** "±12 dB" for a range symmetric about 0, "−24 dB to +14 dB" otherwise, "0.1 to 2" without a unit. */
juce::String rangeText (juce::Range<float> range, const juce::String& unit)
{
    // Ends are signed only when the range starts below zero. For example, −24..14 in dB gives both
    // ends signed, and 0.1..2 without a unit gives "0.1 to 2".
    const auto suffix = unit.isEmpty() ? juce::String() : " " + unit;

    if (range.getStart() < 0.0f && juce::approximatelyEqual (range.getStart(), -range.getEnd()))
        return plusMinus + GuideFacts::number (range.getEnd()) + suffix;

    const auto signedEnds = range.getStart() < 0.0f;
    const auto end = [signedEnds] (float v) { return signedEnds ? signedNumber (v) : GuideFacts::number (v); };
    return end (range.getStart()) + suffix + " to " + end (range.getEnd()) + suffix;
}

juce::Range<float> rangeOf (PluginProcessor& processor, const juce::String& id)
{
    // This is the parameter's own range, read from the tree by id, so the guide quotes whatever
    // the processor declares.
    const auto& r = processor.apvts.getParameterRange (id);
    return { r.start, r.end };
}

juce::String percent (double fraction, int maxDecimals = 2)
{
    // For example, 0.125 gives "12.5 %", and with no decimals 0.994 gives "99 %".
    return GuideFacts::number (100.0 * fraction, maxDecimals) + " %";
}

double toDb (double gain)
{
    // Converts an amplitude ratio to decibels: 2.0 gives about 6.02 dB and 0.5 about −6.02 dB.
    return 20.0 * std::log10 (gain);
}

} // namespace

juce::String GuideFacts::frequency (float hz)
{
    // 1250 gives "1.25 kHz" and 800 gives "800 Hz"; the switch happens at exactly 1000.
    return hz >= 1000.0f ? number (hz / 1000.0, 2) + " kHz" : number (hz, 2) + " Hz";
}

juce::String GuideFacts::word (int count)
{
    static const char* const words[] { "zero", "one", "two", "three", "four", "five", "six",
                                       "seven", "eight", "nine", "ten", "eleven", "twelve" };
    // Only two through twelve are spelled out. Zero, one, negatives and larger counts stay digits,
    // so word (1) is "1".
    return count >= 2 && count < (int) std::size (words) ? juce::String (words[count]) : juce::String (count);
}

int GuideFacts::driveFaderBreakEven()
{
    using namespace Globals;
    std::array<float, numDrives> faders {};
    // The reference is every engine's volume with Drive at 0 and all faders at 0.
    const auto atZero = SubProcessor::computeDriveVolumes (0.0f, 0.0f, faders);

    // Raises all faders together one step at a time. It returns the first setting at which every
    // engine's volume at Drive 100 exceeds its reference, or 100 when no setting does.
    for (int setting = 0; setting <= 100; ++setting)
    {
        faders.fill ((float) setting);
        const auto atFull = SubProcessor::computeDriveVolumes (100.0f, 0.0f, faders);
        if (std::equal (atFull.begin(), atFull.end(), atZero.begin(), [] (float full, float zero) { return full > zero; }))
            return setting;
    }

    return 100;
}

juce::String GuideFacts::number (double value, int maxDecimals)
{
    // juce::String treats 0 decimals as "as many as needed": round to a whole number here.
    auto text = maxDecimals > 0 ? juce::String (std::abs (value), maxDecimals) : juce::String (std::llround (std::abs (value)));

    // Trailing zeros, then a bare point, are trimmed only when a point exists. So 1200.00 becomes
    // 1200 rather than 12, and 2.50 becomes 2.5.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    // A value that rounds to zero gets no sign: −0.004 with two decimals becomes "0.00", is
    // trimmed to "0", and is shown without the minus.
    const auto isZero = text.removeCharacters ("0.").isEmpty();
    return (value < 0.0 && ! isZero ? minus : juce::String()) + text;
}

std::map<juce::String, juce::String> GuideFacts::build()
{
    using namespace Globals;
    std::map<juce::String, juce::String> facts;
    PluginProcessor processor;

    facts["NUM_BANDS"] = juce::String (numBands);
    facts["NUM_DRIVES"] = juce::String (numDrives);
    // Counts inside running text, in words.
    facts["NUM_BANDS_WORD"] = word (numBands);
    facts["NUM_DRIVES_WORD"] = word (numDrives);
    facts["NUM_OVERSAMPLED_BANDS_WORD"] = word (numBands - SubProcessor::firstOversampledBand);
    // Counts the view enumerators from zero up to and including SlidersOnly.
    facts["NUM_VIEWS_WORD"] = word (EQGUI::SlidersOnly + 1);
    // The musical scales are the ones named after a note.
    const auto musical = std::count_if (std::begin (ParameterTable::scaleNames), std::end (ParameterTable::scaleNames),
                                        [] (const char* name) { return name[0] >= 'A' && name[0] <= 'G'; });
    // Counts the scale names whose first letter is a capital A to G.
    facts["NUM_MUSICAL_SCALES_WORD"] = word ((int) musical);
    facts["EQMULTI_CURVES_WORD"] = word (LawPlots::eqMultiCurves);
    // An interval of exactly 100 ms reads as a phrase; any other interval is written in
    // milliseconds.
    facts["RESPONSE_INTERVAL"] = EQ_IRGUI::measureIntervalMs == 100 ? juce::String ("tenth of a second")
                                                                    : number (EQ_IRGUI::measureIntervalMs) + " ms";
    facts["BAND_GAIN_RANGE"] = rangeText ({ BandGainLaw::minDb, BandGainLaw::maxDb }, "dB");
    facts["BAND_GAIN_MAX"] = number (BandGainLaw::maxDb) + " dB";
    facts["TRIM_RANGE"] = rangeText (rangeOf (processor, pInGainSldr), "dB");
    facts["MAINOUT_RANGE"] = rangeText (rangeOf (processor, pMainOutSldr), "dB");
    facts["VOICING_RANGE"] = rangeText (rangeOf (processor, pVoiSldr), "dB");
    facts["MULTI_RANGE"] = rangeText (rangeOf (processor, pEqMultiSldr), "%");
    facts["Q_RANGE"] = rangeText (rangeOf (processor, pMinQArray[0]), {});
    facts["DRIVE_FADER_RANGE"] = rangeText (rangeOf (processor, pDriveSatSliderArray[0]), {});
    facts["SAT_RANGE"] = rangeText (rangeOf (processor, pEqSatSldr), "%");
    // The guide numbers bands from one. So the zero-based index of the first oversampled band,
    // plus one, is its number, and the index itself is the number of the last band before it.
    facts["FIRST_OVERSAMPLED_BAND"] = juce::String (SubProcessor::firstOversampledBand + 1);
    facts["LAST_PLAIN_RATE_BAND"] = juce::String (SubProcessor::firstOversampledBand);
    facts["NUM_OVERSAMPLED_BANDS"] = juce::String (numBands - SubProcessor::firstOversampledBand);
    facts["PLAIN_Q"] = number (SubProcessor::plainQ, 3);

    // The drive law: what each engine mixes in at Drive 0 %, and what a switched-off engine keeps.
    std::array<float, numDrives> faders {}, full {};
    // Sets all engines to the top of the first engine's fader range, for the spans below.
    full.fill (rangeOf (processor, pDriveSatSliderArray[0]).getEnd());
    // With the faders all at zero, this reads the volumes at Drive 0, 100 and 50. The spread over
    // the engines at 100 becomes a range.
    const auto atZero = SubProcessor::computeDriveVolumes (0.0f, 0.0f, faders);
    const auto offAtFull = SubProcessor::computeDriveVolumes (100.0f, 0.0f, faders);
    const auto offAtHalf = SubProcessor::computeDriveVolumes (50.0f, 0.0f, faders);
    const auto [offMin, offMax] = std::minmax_element (offAtFull.begin(), offAtFull.end());
    facts["DRIVE_ZERO_MIX"] = percent (atZero[0]);
    facts["DRIVE_OFF_FLOOR"] = percent (*offMin) + " to " + percent (*offMax);
    facts["DRIVE_OFF_AT_HALF"] = percent (offAtHalf[0], 1);
    // The default is stored normalised, so it is converted back into the fader's own range.
    facts["DRIVE_FADER_DEFAULT"] = number (processor.apvts.getParameter (pDriveSatSliderArray[0])->convertFrom0to1 (processor.apvts.getParameter (pDriveSatSliderArray[0])->getDefaultValue()));
    facts["DRIVE_FADER_BREAK_EVEN"] = juce::String (driveFaderBreakEven());

    // Drive Multi scales what each engine's fader adds above that floor.
    const auto span = [&] (float multi) {
        // Returns what full faders add over faders at zero, for the first engine, at Drive 100 and
        // the given Drive Multi.
        const auto on = SubProcessor::computeDriveVolumes (100.0f, multi, full);
        const auto off = SubProcessor::computeDriveVolumes (100.0f, multi, faders);
        return on[0] - off[0];
    };
    const auto multiRange = rangeOf (processor, pDriveMultiSldr);
    facts["DRIVE_MULTI_MIN"] = signedNumber (multiRange.getStart(), 1) + " %";
    facts["DRIVE_MULTI_MAX"] = signedNumber (multiRange.getEnd(), 1) + " %";
    // Gives the span at each end of Drive Multi's range relative to the span at 0; a span that
    // halves gives "50 %".
    facts["DRIVE_MULTI_LOW"] = percent (span (multiRange.getStart()) / span (0.0f), 0);
    facts["DRIVE_MULTI_HIGH"] = percent (span (multiRange.getEnd()) / span (0.0f), 0);

    // Eq Multi: a factor on a band's linear gain, so a fixed step in dB, whatever the band's gain.
    const auto eqMultiRange = rangeOf (processor, pEqMultiSldr);
    // Returns a band's dB gain after Eq Multi, through the product's gain law with both flags set.
    const auto eqMultiDb = [] (float bandDb, float multi) {
        return toDb (SubProcessor::bandLinearGain (bandDb, multi, true, true));
    };
    facts["EQMULTI_LOW"] = signedNumber (eqMultiRange.getStart(), 1) + " %";
    facts["EQMULTI_HIGH"] = signedNumber (eqMultiRange.getEnd(), 1) + " %";
    facts["EQMULTI_EXAMPLE_OUT"] = signedNumber (eqMultiDb (1.0f, eqMultiRange.getStart()), 1) + " dB";
    facts["EQMULTI_EXAMPLE_CUT_OUT"] = signedNumber (eqMultiDb (-1.0f, eqMultiRange.getStart()), 1) + " dB";
    // The step is the output minus the band's own setting: a +1 dB band that comes out at +1.5 dB
    // gives "+0.5 dB". For cuts, adding 1 removes the −1 dB setting.
    facts["EQMULTI_HIGH_BOOST_STEP"] = signedNumber (eqMultiDb (1.0f, eqMultiRange.getEnd()) - 1.0, 1) + " dB";
    facts["EQMULTI_HIGH_CUT_STEP"] = signedNumber (eqMultiDb (-1.0f, eqMultiRange.getEnd()) + 1.0, 1) + " dB";
    facts["EQMULTI_LOW_BOOST_STEP"] = signedNumber (eqMultiDb (1.0f, eqMultiRange.getStart()) - 1.0, 1) + " dB";
    facts["EQMULTI_LOW_CUT_STEP"] = signedNumber (eqMultiDb (-1.0f, eqMultiRange.getStart()) + 1.0, 1) + " dB";

    // The latency the plug-in reports, at the common rates.
    juce::StringArray latencies;
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        // Sets two inputs and two outputs at the rate before preparing, and releases the processor
        // after each rate so the next preparation starts fresh. Equal latencies are listed once,
        // so if all three rates agree the fact is a single number.
        processor.setPlayConfigDetails (2, 2, rate, 512);
        processor.prepareToPlay (rate, 512);
        latencies.addIfNotAlreadyThere (juce::String (processor.getLatencySamples()));
        processor.releaseResources();
    }
    facts["LATENCY"] = latencies.joinIntoString (" or ") + " samples";

    // Window limits, on the 1920 × 1080 screen the pictures are made on.
    facts["EDITOR_MIN_SIZE"] = juce::String (PluginEditor::designWidth) + juce::String::fromUTF8 (" \xc3\x97 ")
                               + juce::String (PluginEditor::designHeight);
    // Each share is displayLimit divided by the total user area of the displays this process sees.
    // For example, 1728 of 1920 pixels wide gives "90 %".
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    const auto widthShare = percent ((double) PluginEditor::displayLimit().x / screen.getWidth(), 0);
    const auto heightShare = percent ((double) PluginEditor::displayLimit().y / screen.getHeight(), 0);
    facts["EDITOR_MAX_SHARE"] = widthShare + " of the width and " + heightShare + " of the height";

    // An alpha of exactly 0.5 reads as a phrase. Otherwise the transparency is one minus alpha, so
    // 0.4 gives "60 % transparent".
    facts["DISABLED_LOOK"] = juce::approximatelyEqual (TemporaryDisabling::disabledAlpha, 0.5f)
                                 ? juce::String ("half transparent")
                                 : percent (1.0 - TemporaryDisabling::disabledAlpha, 0) + " transparent";
    // These are integer divisions, so the sizes are rounded down to whole MiB and KiB.
    facts["PRESET_LIMIT"] = juce::String (maxPresetFileBytes / (1024 * 1024)) + " MiB";
    facts["STATE_TEXT_LIMIT"] = juce::String (StateBlob::maxTextBytes / 1024) + " KiB";
    facts["METER_RED"] = signedNumber (IOMeter::holdReadoutRedDb) + " dB";
    facts["ISO_LOWEST"] = GuideFacts::frequency (bandFreqPointsISO.getFirst());
    facts["ISO_HIGHEST"] = GuideFacts::frequency (bandFreqPointsISO.getLast());

    // The help-strip texts that name the drive engines or their count, quoted as the plug-in shows
    // them, so the guide follows a new engine.
    const auto helpText = [] (int tooltip) {
        // Escapes & before <, so the inserted entity is not escaped again; the tooltip index
        // selects the text.
        return juce::String::fromUTF8 (HelpTexts::tooltipTexts[(size_t) tooltip]).replace ("&", "&amp;").replace ("<", "&lt;");
    };
    facts["HELP_DRIVE"] = helpText (LabelDisplay::DriveTooltip);
    facts["HELP_DRIVE_MULTI"] = helpText (LabelDisplay::DriveMultiTooltip);
    facts["HELP_DRIVE_PAGE"] = helpText (LabelDisplay::DrivePageTooltip);
    juce::String engineRows;
    // Writes one table row per drive engine, quoting that engine's help text.
    for (int k = 0; k < numDrives; ++k)
        engineRows << "<tr><td><q class=\"help\">" << helpText (LabelDisplay::driveTooltip (k)) << "</q></td></tr>";
    facts["DRIVE_ENGINE_ROWS"] = engineRows;

    return facts;
}
