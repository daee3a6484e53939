/*
 * Tests LabelDisplay, which shows a value, a tooltip or a band help text in its valueLabel for a
 * limited show time. DisplayHarness builds a display with a TestProcessor and a solid red
 * background at help-strip size. It exposes the label text, the label's visibility and the show
 * timer. Timers are never waited on: tests call timerCallback with a timer id to play out the end
 * of a show time or of a suspension. The band help tests read the static bandHelpIndex and
 * bandHelpText, which use the table a display fills when constructed, so each of them builds a
 * harness first.
 */
#include "ControlTestSupport.h"

#include "controls/LabelDisplay.h"
#include "controls/MSlider.h"

using namespace skyloop::test;

namespace
{
struct DisplayHarness
{
    // The background is red, so pixelOf can tell whether it was painted.
    explicit DisplayHarness (LabelDisplay::Modes mode = LabelDisplay::HelpStripMode)
        : display (processor, mode, makeSolid (ControlImages::helpStripBackground, juce::Colours::red))
    {
        // 639 × 45 is the strip size the harness starts at; the layout test widens it.
        display.setBounds (0, 0, 639, 45);
    }

    juce::String shown() const { return display.valueLabel.getText(); }
    bool showing() const { return display.valueLabel.isVisible(); }
    bool showTimerRunning() const { return display.isTimerRunning (LabelDisplay::showTimerId); }

    // Declared before display, because members are built in declaration order and display's
    // constructor takes processor.
    TestProcessor processor;
    LabelDisplay display;
};

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

//==============================================================================
TEST (LabelDisplay, ShowsValuesRoundedToHundredthsWithHalvesAwayFromZero)
{
    DisplayHarness h;

    const struct
    {
        float value;
        const char* expected;
    } floats[] = { { 0.707f, "0.71" }, { 0.125f, "0.13" }, { -0.125f, "-0.13" }, { 2.0f, "2" }, { 0.7f, "0.7" }, { 1.25f, "1.25" }, { 14.0f, "14" }, { 0.004f, "0" }, { 1234567.0f, "1.23457e+06" } };

    for (const auto& c : floats)
    {
        SCOPED_TRACE (c.expected);
        h.display.sendChangedComponent (c.value);
        EXPECT_EQ (h.shown(), c.expected);
        EXPECT_TRUE (h.showing());
    }

    MSlider slider;
    slider.setRange (-20.0, 20.0);

    const struct
    {
        double value;
        const char* expected;
    } sliders[] = { { 2.0, "2" }, { 1.25, "1.25" }, { 0.705, "0.71" }, { -3.14159, "-3.14" } };

    for (const auto& c : sliders)
    {
        SCOPED_TRACE (c.expected);
        slider.setValue (c.value, juce::dontSendNotification);
        h.display.sendChangedComponent (slider);
        EXPECT_EQ (h.shown(), c.expected);
    }
}

TEST (LabelDisplay, EveryTextStaysItsShowTimeFromTheLatestCall)
{
    DisplayHarness h;
    h.display.sendChangedComponent (1.5f);
    ASSERT_TRUE (h.showTimerRunning());
    // Each text shows for 5000 ms on the showTimerId timer.
    EXPECT_EQ (h.display.getTimerInterval (LabelDisplay::showTimerId), 5000);

    // A show time already under way (any other interval stands for it): the new text must restart
    // the full 5 s, not merely start a timer that is not running.
    h.display.startTimer (LabelDisplay::showTimerId, 4321);
    h.display.sendChangedComponent (LabelDisplay::TrimInTooltip);
    EXPECT_TRUE (h.showTimerRunning());
    EXPECT_EQ (h.display.getTimerInterval (LabelDisplay::showTimerId), 5000);
    EXPECT_EQ (h.shown(), "Gain-stage the incoming signal. Use Shift key to compensate against Trim Out");

    // Calling the callback directly plays out the end of the show time: the label hides, its text
    // clears and the timer stops.
    h.display.timerCallback (LabelDisplay::showTimerId);
    EXPECT_FALSE (h.showing());
    EXPECT_TRUE (h.shown().isEmpty());
    EXPECT_FALSE (h.showTimerRunning());
}

TEST (LabelDisplay, TooltipZeroBlanksAtOnceAndUnknownIndicesShowAnEmptyLine)
{
    DisplayHarness h;
    h.display.sendChangedComponent (LabelDisplay::PowerTooltip);
    EXPECT_EQ (h.shown(), "Turn off to bypass the plugin");

    // NoTooltip hides the label at once and stops the timer, instead of waiting out a show time.
    h.display.sendChangedComponent (LabelDisplay::NoTooltip);
    EXPECT_FALSE (h.showing());
    EXPECT_TRUE (h.shown().isEmpty());
    EXPECT_FALSE (h.showTimerRunning());

    // The first index past the list, one far past it and one below it.
    for (const auto index : { HelpTexts::numTooltips, 100, -1 })
    {
        SCOPED_TRACE (index);
        // An index outside the list shows the label empty and starts the show time, rather than
        // reading past the list.
        h.display.sendChangedComponent ((LabelDisplay::TooltipEnum) index);
        EXPECT_TRUE (h.showing());
        EXPECT_TRUE (h.shown().isEmpty());
        EXPECT_TRUE (h.showTimerRunning());
        h.display.timerCallback (LabelDisplay::showTimerId);
        EXPECT_FALSE (h.showing());
    }
}

TEST (LabelDisplay, SuspensionDropsEveryTextForOneSecond)
{
    DisplayHarness h;
    h.display.sendChangedComponent (LabelDisplay::FlipEqTooltip);

    // Suspension blanks the label and starts a 1000 ms timer on reEnableTimerId, during which
    // every kind of input below is dropped.
    h.display.tempDisableText();
    EXPECT_FALSE (h.display.textEnabled);
    EXPECT_TRUE (h.shown().isEmpty());
    EXPECT_TRUE (h.showing()); // the running show time still ends normally
    ASSERT_TRUE (h.display.isTimerRunning (LabelDisplay::reEnableTimerId));
    EXPECT_EQ (h.display.getTimerInterval (LabelDisplay::reEnableTimerId), 1000);

    MSlider slider;
    h.display.sendChangedComponent (LabelDisplay::PowerTooltip);
    h.display.sendChangedComponent (0.5f);
    h.display.sendChangedComponent (slider);
    h.display.showBandHelp (0, 1.0f, 0, 0);
    EXPECT_TRUE (h.shown().isEmpty());

    // The show time and the suspension run on separate timers, so ending the show time leaves text
    // disabled until reEnableTimerId fires.
    h.display.timerCallback (LabelDisplay::showTimerId);
    EXPECT_FALSE (h.showing());

    h.display.timerCallback (LabelDisplay::reEnableTimerId);
    EXPECT_TRUE (h.display.textEnabled);
    h.display.sendChangedComponent (LabelDisplay::PowerTooltip);
    EXPECT_EQ (h.shown(), "Turn off to bypass the plugin");
    EXPECT_TRUE (h.showing());
}

TEST (LabelDisplay, ReadoutIsNeverSuspendedAndPaintsNoBackground)
{
    DisplayHarness readout (LabelDisplay::ReadoutMode);
    // In ReadoutMode, tempDisableText has no effect: text stays enabled and no re-enable timer
    // starts.
    readout.display.tempDisableText();
    EXPECT_TRUE (readout.display.textEnabled);
    EXPECT_FALSE (readout.display.isTimerRunning (LabelDisplay::reEnableTimerId));
    EXPECT_TRUE (readout.display.backgroundImage.isValid());
    // The image is kept but never painted, so the pixel stays fully transparent.
    EXPECT_EQ (pixelOf (readout.display, { 5, 5 }).getAlpha(), 0);

    DisplayHarness strip (LabelDisplay::HelpStripMode);
    EXPECT_EQ (pixelOf (strip.display, { 5, 5 }), juce::Colours::red); // stretched over the whole strip
    EXPECT_EQ (pixelOf (strip.display, { 630, 40 }), juce::Colours::red);
}

TEST (LabelDisplay, LayoutScalesTheItalicLineWithTheHeight)
{
    DisplayHarness h;
    h.display.setBounds (0, 0, 1278, 45);

    // At 1278 × 45 the label spans the full width, starts 2 px down and is 38 px tall. The font is
    // 33.75 high (0.75 × 45), italic and squeezed to 80 % width.
    EXPECT_EQ (h.display.valueLabel.getBounds(), juce::Rectangle<int> (0, 2, 1278, 38));
    const auto font = h.display.valueLabel.getFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 33.75f);
    EXPECT_TRUE (font.isItalic());
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), 0.8f);
    EXPECT_EQ (h.display.valueLabel.getJustificationType(), juce::Justification::centred);
    EXPECT_FALSE (h.display.valueLabel.isEditable());
}

TEST (LabelDisplay, MissingBackgroundLeavesTheStripUndrawnButShowsText)
{
    TestProcessor processor;
    LabelDisplay display (processor, LabelDisplay::HelpStripMode, juce::Image());
    display.setBounds (0, 0, 300, 40);
    // Text is still set without a background image; only the painting is skipped.
    display.sendChangedComponent (LabelDisplay::QMinReadoutTooltip);
    EXPECT_EQ (display.valueLabel.getText(), "Qmin value");
    EXPECT_EQ (pixelOf (display, { 1, 1 }).getAlpha(), 0);
}

//==============================================================================
TEST (BandHelp, ReadingRuleChoosesTheSlotOfBandHalfScaleAndMatrix)
{
    const DisplayHarness h; // its construction fills the band help table
    using namespace HelpTexts;
    constexpr auto cut = Gain::cut, boost = Gain::boost;
    constexpr auto iso = ScaleGroup::iso, key = ScaleGroup::key, mix = ScaleGroup::mix, master = ScaleGroup::master;
    constexpr auto stereo = MatrixGroup::stereo, mid = MatrixGroup::mid, side = MatrixGroup::side;
    struct Key
    {
        int band;
        Gain gain;
        ScaleGroup scale;
        MatrixGroup matrix;
    };

    const struct
    {
        int band;
        float gainDb;
        int scale;
        int matrix;
        Key key; // the band, cut or boost, scale group and matrix group whose text it reads
        const char* text;
    } cases[] = {
        { 0, 0.0f, 0, 0, { 0, boost, iso, stereo }, "Adds deep sub energy and foundation." }, // exactly 0 dB is a boost
        { 0, -0.1f, 0, 0, { 0, cut, iso, stereo }, "Removes excess sub; tightens lows." },
        { 9, -0.5f, 14, 4, { 9, cut, master, side }, "Prevents thin or phasey top end." },
        { 4, 2.0f, 3, 1, { 4, boost, key, stereo }, "Adds low-mid richness and cohesion." }, // F#/Gb reads the key group, L reads Stereo
        { 5, 0.3f, 13, 3, { 5, boost, mix, mid }, "Brings presence and definition to mid instruments; emphasizes detail." },
        { 0, 4.0f, 0, 0, { 0, boost, iso, stereo }, "Adds deep sub energy and foundation." },
        { 0, -4.0f, 0, 0, { 0, cut, iso, stereo }, "Removes excess sub; tightens lows." },
        { 9, 1.0f, 9, 4, { 9, boost, key, side }, "Adds air width and space dimension." },     // C reads the key group
        { 2, -1.0f, 1, 2, { 2, cut, key, stereo }, "Clears muddiness; improves separation." }, // R reads Stereo
        { 7, -3.0f, 0, 0, { 7, cut, iso, stereo }, "Smooths bright edges." },
        { 7, -3.0f, 12, 0, { 7, cut, key, stereo }, "Smooths bright edges." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("band ") + juce::String (c.band) + " at " + juce::String (c.gainDb) + " dB, scale "
                      + juce::String (c.scale) + ", matrix " + juce::String (c.matrix));
        // bandHelpIndex must resolve the raw choices to the same slot as the named key, and
        // bandHelpText must return that slot's text. In these cases scales 1, 3, 9 and 12 read the
        // key group, 13 reads mix and 14 reads master. Matrices 0 to 2 read stereo, 3 reads mid
        // and 4 reads side.
        EXPECT_EQ (LabelDisplay::bandHelpIndex (c.band, c.gainDb, c.scale, c.matrix), bandHelpSlot (c.key.band, c.key.gain, c.key.scale, c.key.matrix));
        EXPECT_EQ (LabelDisplay::bandHelpText (c.band, c.gainDb, c.scale, c.matrix), utf8 (c.text));
    }
}

TEST (BandHelp, ChoicesOutsideTheirRangesReadTheNearestBandScaleAndMatrix)
{
    const DisplayHarness h;
    const auto top = ParameterTable::numBands - 1;
    const struct
    {
        int band, scale, matrix;             // as asked
        int readBand, readScale, readMatrix; // as read
    } cases[] = {
        { ParameterTable::numBands + 2, 20, 9, top, ParameterTable::numScales - 1, ParameterTable::numMatrixModes - 1 },
        { -3, -2, -5, 0, 0, 0 },
    };

    for (const auto gainDb : { -1.0f, 3.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("band ") + juce::String (c.band) + " at " + juce::String (gainDb) + " dB");
            // Out-of-range choices clamp to the nearest end: values above the range read the top
            // entry and values below it read entry 0, for both a cut and a boost.
            EXPECT_EQ (LabelDisplay::bandHelpIndex (c.band, gainDb, c.scale, c.matrix), LabelDisplay::bandHelpIndex (c.readBand, gainDb, c.readScale, c.readMatrix));
            EXPECT_EQ (LabelDisplay::bandHelpText (c.band, gainDb, c.scale, c.matrix), LabelDisplay::bandHelpText (c.readBand, gainDb, c.readScale, c.readMatrix));
            EXPECT_FALSE (LabelDisplay::bandHelpText (c.band, gainDb, c.scale, c.matrix).startsWith ("Band ")) << "a written text, not the composed one";
        }
}

TEST (BandHelp, EmDashTextsReadWhole)
{
    DisplayHarness h;
    // These are the two em-dash texts counted in the table test; each must come back in full,
    // through the words after the dash to the final full stop.
    EXPECT_EQ (LabelDisplay::bandHelpText (0, 1.0f, 13, 3),
               utf8 ("Adds sub weight and depth to the mix core \xe2\x80\x94 kick and low-end bloom."));
    EXPECT_EQ (LabelDisplay::bandHelpText (3, 1.0f, 13, 3),
               utf8 ("Brings fullness and cohesion to the mix center \xe2\x80\x94 body for snare/vocals."));
}

TEST (BandHelp, SlotWithoutHelpGivesTheComposedText)
{
    DisplayHarness h;
    // A reference into the shared table, so writing through it changes what bandHelpText reads;
    // the original pointer is put back at the end so later tests see the full table.
    auto& slot = LabelDisplay::storage().texts[(size_t) HelpTexts::bandHelpSlot (0, HelpTexts::Gain::boost, HelpTexts::ScaleGroup::iso, HelpTexts::MatrixGroup::stereo)];
    const auto* kept = slot;
    slot = nullptr;

    // With the slot null, bandHelpText returns the composed fallback rather than a written text,
    // both here and for matrix 2, which reads the same stereo slot.
    EXPECT_EQ (LabelDisplay::bandHelpText (0, 0.0f, 0, 0), utf8 ("Band 0Cut \xe2\x80\xa2 Scale0 \xe2\x80\xa2 Matrix0"));
    EXPECT_EQ (LabelDisplay::bandHelpText (0, 2.0f, 0, 2), utf8 ("Band 0Boost \xe2\x80\xa2 Scale0 \xe2\x80\xa2 Matrix0"));

    slot = "";
    EXPECT_EQ (LabelDisplay::bandHelpText (0, 2.0f, 0, 0), utf8 ("Band 0Boost \xe2\x80\xa2 Scale0 \xe2\x80\xa2 Matrix0"));

    slot = kept;
}

TEST (BandHelp, ShowsOnTheStripLikeATooltip)
{
    DisplayHarness h;
    // Band help goes through the same path as a tooltip: the label shows the slot's text and the
    // 5000 ms show time starts.
    h.display.showBandHelp (9, -0.5f, 14, 4);
    EXPECT_EQ (h.shown(), "Prevents thin or phasey top end.");
    EXPECT_TRUE (h.showing());
    EXPECT_TRUE (h.showTimerRunning());
    EXPECT_EQ (h.display.getTimerInterval (LabelDisplay::showTimerId), 5000);
}
