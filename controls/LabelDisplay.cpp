/*
 * Turns the shared help texts into what the display shows and runs its two timers. The constructor
 * converts the tooltips to juce::Strings once and fills the process-wide band help table. The
 * static helpers map Scale and Matrix choices to their groups and band help slots. Every text
 * passes through showText, which restarts timer 0. Timer 0 ends by blanking and hiding the label,
 * and timer 1 ends a suspension begun by tempDisableText.
 */
#include "controls/LabelDisplay.h"

#include "controls/ControlImages.h"
#include "controls/ImageDrawing.h"
#include "controls/MSlider.h"
#include "resources/Images.h"

#include <cmath>

namespace
{
// Keeps TooltipEnum order, so element i of the result is tooltip i's text.
juce::StringArray makeTooltipTexts()
{
    juce::StringArray texts;

    for (const auto* text : HelpTexts::tooltipTexts)
        texts.add (juce::String::fromUTF8 (text));

    return texts;
}

// Slots that no entry names stay null. Each later constructor rewrites the same pointers from the
// same constant array.
void fillBandHelpTable (LabelDisplay::BandHelpTable& table) noexcept
{
    for (const auto& entry : HelpTexts::bandHelpEntries)
        table.texts[(size_t) entry.slot()] = entry.text;
}

// Limits the index first: 7 becomes 4 (side), -1 becomes 0 (stereo), and choices 1 and 2 read
// stereo.
HelpTexts::MatrixGroup matrixGroupOf (int matrixIndex) noexcept
{
    // "L" and "R" read the "Stereo" texts.
    const auto m = juce::jlimit (0, ParameterTable::numMatrixModes - 1, matrixIndex);
    return m == 3 ? HelpTexts::MatrixGroup::mid : m == 4 ? HelpTexts::MatrixGroup::side
                                                         : HelpTexts::MatrixGroup::stereo;
}
} // namespace

LabelDisplay::ScaleGroup LabelDisplay::scaleGroupOf (int scaleIndex) noexcept
{
    // Limits the index first, so 20 reads as 14 (master) and 5 falls in the key group.
    const auto s = juce::jlimit (0, ParameterTable::numScales - 1, scaleIndex);
    return s == 0 ? ScaleGroup::iso : s == 13 ? ScaleGroup::mix
                                  : s == 14   ? ScaleGroup::master
                                              : ScaleGroup::key;
}

LabelDisplay::TooltipEnum LabelDisplay::scaleTooltip (int scaleIndex) noexcept
{
    // Checked here because scaleGroupOf would pull an outside index into a real group.
    if (! juce::isPositiveAndBelow (scaleIndex, ParameterTable::numScales))
        return NoTooltip;

    switch (scaleGroupOf (scaleIndex))
    {
        case ScaleGroup::iso: return ScaleIsoTooltip;
        case ScaleGroup::key: return ScaleKeyTooltip;
        case ScaleGroup::mix: return ScaleMixTooltip;
        case ScaleGroup::master: return ScaleMasterTooltip;
    }

    // Reached only for a group value that none of the cases name.
    return NoTooltip;
}

LabelDisplay::TooltipEnum LabelDisplay::matrixTooltip (int matrixIndex) noexcept
{
    // The matrix texts follow the choices' order, Stereo first.
    return juce::isPositiveAndBelow (matrixIndex, ParameterTable::numMatrixModes) ? (TooltipEnum) (MatrixStereoTooltip + matrixIndex) : NoTooltip;
}

LabelDisplay::BandHelpTable& LabelDisplay::storage()
{
    // A function-local static, built on first use and kept until the program ends.
    static BandHelpTable table;
    return table;
}

// Example: band 2 at -3 dB, scale 5 (key, column 1), matrix 3 (mid, column 3) gives (2 × 15 + 1) ×
// 5 + 3 = 158.
int LabelDisplay::bandHelpIndex (int band, float gainDb, int scaleIndex, int matrixIndex) noexcept
{
    const auto b = juce::jlimit (0, ParameterTable::numBands - 1, band);
    const auto gain = gainDb >= 0.0f ? HelpTexts::Gain::boost : HelpTexts::Gain::cut; // exactly 0 dB counts as a boost
    return HelpTexts::bandHelpSlot (b, gain, scaleGroupOf (scaleIndex), matrixGroupOf (matrixIndex));
}

juce::String LabelDisplay::bandHelpText (int band, float gainDb, int scaleIndex, int matrixIndex)
{
    // The slot stays inside the table because the band is limited and the groups' columns fall
    // within the column counts.
    const auto* text = storage().texts[(size_t) bandHelpIndex (band, gainDb, scaleIndex, matrixIndex)];

    // A null or empty slot falls through to a composed line. That line names the limited band, cut
    // or boost, and the scale and matrix group columns.
    if (text != nullptr && *text != 0)
        return juce::String::fromUTF8 (text);

    const juce::String bullet (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));
    return "Band " + juce::String (juce::jlimit (0, ParameterTable::numBands - 1, band)) + (gainDb > 0.0f ? "Boost" : "Cut")
           + " " + bullet + " Scale" + juce::String ((int) scaleGroupOf (scaleIndex))
           + " " + bullet + " Matrix" + juce::String ((int) matrixGroupOf (matrixIndex));
}

//==============================================================================
LabelDisplay::LabelDisplay (juce::AudioProcessor& processorToUse, Modes mode)
    : LabelDisplay (processorToUse, mode, Images::get (ControlImages::helpStripBackground.resourceName))
{
}

LabelDisplay::LabelDisplay (juce::AudioProcessor& processorToUse, Modes mode, juce::Image background)
    : juce::AudioProcessorEditor (processorToUse),
      displayMode (mode),
      tooltipTexts (makeTooltipTexts())
{
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    valueLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    valueLabel.setEditable (false, false, false);
    valueLabel.setJustificationType (juce::Justification::centred);
    // Added hidden, and shown only once showText has a text.
    addChildComponent (valueLabel);

    backgroundImage = std::move (background);

    // Runs on every construction, so the table is filled before any display reads it.
    fillBandHelpTable (storage());
}

LabelDisplay::~LabelDisplay()
{
    // Stops both timers so that neither fires after the display is gone.
    stopTimer (showTimerId);
    stopTimer (reEnableTimerId);
}

//==============================================================================
void LabelDisplay::showText (const juce::String& text)
{
    // While the display is suspended, texts are dropped rather than queued.
    if (! textEnabled)
        return;

    valueLabel.setVisible (true);
    // Stopping and then starting gives each new text the full show time.
    stopTimer (showTimerId);
    startTimer (showTimerId, (int) showTimeMs);
    repaint();
    valueLabel.setText (text, juce::dontSendNotification);
}

void LabelDisplay::showValue (double roundedValue)
{
    // juce::String's own form of a double: at most six significant digits, no trailing zeros.
    showText (juce::String (roundedValue));
}

void LabelDisplay::sendChangedComponent (MSlider& slider)
{
    // 3.14159 becomes 314.159, rounds to 314 and shows as 3.14. 0.125 becomes 12.5 and rounds away
    // from zero to 0.13.
    showValue (std::round (slider.getValue() * 100.0) / 100.0);
}

void LabelDisplay::sendChangedComponent (float value)
{
    showValue ((double) (std::round (value * 100.0f) / 100.0f));
}

void LabelDisplay::sendChangedComponent (TooltipEnum index)
{
    if (! textEnabled)
        return;

    // The unsigned cast turns a negative index into a large one, so one comparison rejects indices
    // below and above the list.
    const auto i = (unsigned int) index;
    showText (i < (unsigned int) tooltipTexts.size() ? tooltipTexts[(int) i] : juce::String());

    // Calls the show-time ending at once, which hides the label instead of showing a blank for the
    // full time.
    if (index == NoTooltip)
        timerCallback (showTimerId);
}

void LabelDisplay::showBandHelp (int band, float gainDb, int scaleIndex, int matrixIndex)
{
    if (textEnabled)
        showText (bandHelpText (band, gainDb, scaleIndex, matrixIndex));
}

void LabelDisplay::tempDisableText()
{
    // Readout displays are never suspended.
    if (displayMode == ReadoutMode)
        return;

    // A running show time still ends normally and hides the label.
    textEnabled = false;
    valueLabel.setText ({}, juce::dontSendNotification);
    startTimer (reEnableTimerId, (int) reEnableTimeMs);
    repaint();
}

void LabelDisplay::timerCallback (int timerID)
{
    // Stopped here so the timer acts once per text rather than repeating.
    if (timerID == showTimerId)
    {
        valueLabel.setText ({}, juce::dontSendNotification);
        valueLabel.setVisible (false);
        stopTimer (showTimerId);
        repaint();
    }
    else if (timerID == reEnableTimerId)
    {
        textEnabled = true;
        stopTimer (reEnableTimerId);
        repaint();
    }
}

//==============================================================================
void LabelDisplay::paint (juce::Graphics& g)
{
    // Readout mode draws no background, leaving only the label's text.
    if (displayMode == HelpStripMode && backgroundImage.isValid())
        ImageDrawing::drawStretched (g, backgroundImage, getLocalBounds().toFloat());
}

void LabelDisplay::resized()
{
    const auto width = getWidth();
    const auto height = (float) getHeight();

    // The font height is 75% of the component's height. Example: at 40 px high the font is 30 px,
    // in a label 2 px down and 34 px tall.
    auto font = juce::Font (15.0f, juce::Font::italic);
    font.setHorizontalScale (0.8f);
    font.setHeight (0.75f * height);

    // Sets the font only when the new size gives a different font.
    if (font != valueLabel.getFont())
        valueLabel.setFont (font);

    valueLabel.setBounds (0, (int) (0.05f * height), width, (int) (0.85f * height));
}
