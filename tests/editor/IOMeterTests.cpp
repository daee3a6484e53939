/*
 * Tests the level meter IOMeter and its sources. It checks how a dB level maps to a frame of a
 * film-strip image, and how the bar and hold smoothers rise, hold and release. It also checks how
 * MeterLevelSource takes levels from the processor's meter slots. Timers are not left to run: the
 * poll timer is stopped and every tick or hold end is fired by hand through timerCallback with its
 * id, so each step is deterministic. Painted frames are told apart by their grey level, because
 * frame i of the test strips has red i * 9.
 */
#include "EditorTestSupport.h"

#include "editor/MeterLevelSource.h"

using namespace skyloop::test;

namespace
{
/** A strip whose frame i is filled with the grey level i (alpha 255), so a painted frame can be told. */
juce::Image numberedStrip (int frames, int width, int frameHeight)
{
    juce::Image strip (juce::Image::ARGB, width, frames * frameHeight, true);
    juce::Graphics g (strip);

    for (int i = 0; i < frames; ++i)
    {
        // Frame i is painted grey i * 9, so 28 frames run from 0 to 243 and stay distinct within
        // one byte.
        g.setColour (juce::Colour ((juce::uint8) (i * 9), (juce::uint8) (i * 9), (juce::uint8) (i * 9)));
        g.fillRect (0, i * frameHeight, width, frameHeight);
    }

    return strip;
}

/** A meter whose two sources return what the test puts into rms and peak. */
struct ScriptedMeter
{
    ScriptedMeter()
        : meter ([this] { return rms; }, [this] { return peak; }, numberedStrip (28, 10, 20), numberedStrip (28, 10, 20))
    {
        // With the poll timer stopped, only poll() and explicit timerCallback calls move the
        // meter.
        meter.stopTimer (IOMeter::pollTimerId);
        // The pixel checks below rely on this 25 by 200 size.
        meter.setSize (25, 200);
    }

    void poll (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            meter.timerCallback (IOMeter::pollTimerId);
    }

    // -90 lies below the meter's -60 floor, which the floor test shows is clamped to -60.
    float rms = -90.0f;
    float peak = -90.0f;
    IOMeter meter;
};
} // namespace

TEST (IOMeterFrames, LevelsMapOntoTheStripWithTheMeterSkew)
{
    // -60 and -48 both give frame 0, and -24 gives 13 of 27, so the mapping is not linear in dB.
    // Every level from just below 0 up is held at the last frame.
    const std::pair<float, int> cases[] = {
        { -60.0f, 0 },
        { -48.0f, 0 },
        { -24.0f, 13 },
        { -0.001f, 27 },
        { 0.0f, 27 },
        { 12.0f, 27 },
    };

    for (const auto& [level, frame] : cases)
        EXPECT_EQ (IOMeter::frameIndexFor (level, 28), frame) << level;
}

TEST (IOMeterFrames, StripsAreCutTopDownAndInvalidStripsGiveEmptyFrames)
{
    juce::Array<juce::Image> frames;
    // The 560-pixel strip is cut top-down into 28 frames of 20 pixels, so frame 13's pixels have
    // red 117.
    IOMeter::setup (numberedStrip (28, 10, 20), frames, 28);
    ASSERT_EQ (frames.size(), 28);
    EXPECT_EQ (frames[0].getPixelAt (0, 0).getRed(), 0);
    EXPECT_EQ (frames[13].getPixelAt (5, 19).getRed(), 13 * 9);
    EXPECT_EQ (frames[27].getHeight(), 20);

    // An invalid strip still gives 28 entries, each an invalid image, so indexing a frame stays in
    // range.
    IOMeter::setup ({}, frames, 28);
    ASSERT_EQ (frames.size(), 28);
    EXPECT_FALSE (frames[5].isValid());
}

TEST (IOMeterBallistics, BeforeAnyAudioTheMeterRestsAtTheFloor)
{
    ScriptedMeter m;
    m.poll();

    EXPECT_FLOAT_EQ (m.meter.rmsLevel, -60.0f);
    EXPECT_FLOAT_EQ (m.meter.peakHold.current, -60.0f);

    const auto image = m.meter.createComponentSnapshot (m.meter.getLocalBounds());
    // Nothing is drawn at the bottom row, so its alpha stays 0.
    const auto readoutPixel = image.getPixelAt (0, 199); // below the strip area: nothing drawn
    EXPECT_EQ (readoutPixel.getAlpha(), 0);
}

TEST (IOMeterBallistics, RiseIsImmediateThenHeldThenReleased)
{
    ScriptedMeter m;
    m.rms = -10.0f;
    m.peak = -6.0f;
    // A rise shows at once: one poll brings both bars to the new levels and starts their holds
    // without releasing.
    m.poll();

    EXPECT_FLOAT_EQ (m.meter.rmsBar.current, -10.0f);
    EXPECT_FLOAT_EQ (m.meter.peakBar.current, -6.0f);
    EXPECT_EQ (m.meter.rmsBarReleasing, 0);

    m.rms = m.peak = -60.0f;
    m.poll (5);
    EXPECT_FLOAT_EQ (m.meter.rmsBar.current, -10.0f) << "held";
    EXPECT_FLOAT_EQ (m.meter.rmsHold.current, -10.0f);

    // Firing the bar's hold timer starts its release. Each later poll moves it by the distance
    // times skip over steps, here 50 * 26 / 440, about 2.95 dB.
    m.meter.timerCallback (IOMeter::rmsBarHoldTimerId);
    EXPECT_EQ (m.meter.rmsBarReleasing, 1);
    m.poll();
    EXPECT_NEAR (m.meter.rmsBar.current, -10.0f - 50.0f * 26.0f / 440.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (m.meter.rmsHold.current, -10.0f) << "the hold value waits longer";

    m.poll (20);
    // ceil(440 / 26) is 17 ticks, and the 21 polls since the hold ended cover them, so the bar is
    // at the -60 floor.
    EXPECT_FLOAT_EQ (m.meter.rmsBar.current, -60.0f) << "a constant input is reached in ceil(440 / 26) ticks";

    // A louder level during the hold restarts it from the new level.
    m.rms = -3.0f;
    m.poll();
    EXPECT_FLOAT_EQ (m.meter.rmsHold.current, -3.0f);
    EXPECT_EQ (m.meter.rmsHoldReleasing, 0);
}

TEST (IOMeterBallistics, ReadoutColourAndClamp)
{
    struct Case
    {
        float level;
        juce::String text;
        bool red;
    };

    // The readout is red from -3.0 dB up and yellow below that. Inputs outside the range are
    // clamped: 20 reads 12.0 and stays red, and -90 reads -60.0.
    const Case cases[] = { { -3.0f, "-3.0", true }, { -3.1f, "-3.1", false }, { 20.0f, "12.0", true }, { -90.0f, "-60.0", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        ScriptedMeter m;
        m.meter.meterMode = IOMeter::PeakView;
        m.peak = c.level;
        m.poll();
        EXPECT_FLOAT_EQ (m.meter.peakHold.current, juce::jlimit (-60.0f, 12.0f, c.level));
        EXPECT_EQ (juce::String ((double) m.meter.peakHold.current, 1), c.text);

        const auto image = m.meter.createComponentSnapshot (m.meter.getLocalBounds());
        auto foundRed = false, foundYellow = false;
        // Only the top 12 rows, 6 % of the 200-pixel height, are scanned for the readout's colour.
        for (int y = 0; y < (int) (0.06f * 200.0f); ++y)
            for (int x = 0; x < 25; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (p.getAlpha() > 0 && p.getRed() > 150 && p.getGreen() < 80)
                    foundRed = true;
                if (p.getAlpha() > 0 && p.getRed() > 150 && p.getGreen() > 150 && p.getBlue() < 80)
                    foundYellow = true;
            }

        EXPECT_EQ (foundRed, c.red);
        EXPECT_EQ (foundYellow, ! c.red);
    }
}

TEST (IOMeterBallistics, MarkerIsDrawnOnlyAboveTheBar)
{
    ScriptedMeter m;
    m.meter.meterMode = IOMeter::RmsView;
    m.rms = 0.0f;
    m.poll();

    auto image = m.meter.createComponentSnapshot (m.meter.getLocalBounds());
    // Bar and marker on frame 27: the stretched bar frame shows, the marker is not drawn over it.
    EXPECT_EQ (image.getPixelAt (12, 100).getRed(), 27 * 9);
}

TEST (IOMeterBallistics, EachSmootherHasItsOwnHoldAndReleaseSpeed)
{
    struct Case
    {
        const char* name;
        // Member pointers let one loop reach each smoother and its releasing flag. Each smoother
        // has its own steps and skip: 440 and 26 for the rms bar, 220 and 30 for the peak bar, and
        // a skip of 15 for both holds.
        IOMeter::Ramp IOMeter::*ramp;
        int IOMeter::*releasing;
        int holdTimerId;
        int steps, skip;
    };

    const Case cases[] = {
        { "rms bar", &IOMeter::rmsBar, &IOMeter::rmsBarReleasing, IOMeter::rmsBarHoldTimerId, 440, 26 },
        { "peak bar", &IOMeter::peakBar, &IOMeter::peakBarReleasing, IOMeter::peakBarHoldTimerId, 220, 30 },
        { "rms hold", &IOMeter::rmsHold, &IOMeter::rmsHoldReleasing, IOMeter::rmsHoldHoldTimerId, 440, 15 },
        { "peak hold", &IOMeter::peakHold, &IOMeter::peakHoldReleasing, IOMeter::peakHoldHoldTimerId, 220, 15 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptedMeter m;
        m.rms = m.peak = -10.0f;
        m.poll();
        EXPECT_EQ (m.meter.*c.releasing, 0);

        m.rms = m.peak = -60.0f;
        m.poll (3);
        EXPECT_FLOAT_EQ ((m.meter.*c.ramp).current, -10.0f) << "held";

        // Only this smoother's hold ends: the other three stay where they were.
        m.meter.timerCallback (c.holdTimerId);
        m.poll();

        for (const auto& other : cases)
            EXPECT_FLOAT_EQ ((m.meter.*other.ramp).current,
                             &other == &c ? -10.0f - 50.0f * (float) c.skip / (float) c.steps : -10.0f)
                << other.name;
    }
}

TEST (IOMeterBallistics, MarkerIsDrawnOverTheBarOnceTheBarHasFallen)
{
    ScriptedMeter m;
    m.meter.meterMode = IOMeter::RmsView;
    m.rms = 0.0f;
    m.poll();

    m.rms = -90.0f;
    // Only the bar's hold ends, so rmsHold stays at 0 dB while twenty polls bring the bar down to
    // the floor.
    m.meter.timerCallback (IOMeter::rmsBarHoldTimerId);
    m.poll (20);
    ASSERT_EQ (IOMeter::frameIndexFor (m.meter.rmsBar.current, 28), 0);
    ASSERT_EQ (IOMeter::frameIndexFor (m.meter.rmsHold.current, 28), 27);

    // The marker's frame 27 covers the bar's frame 0; the peak view shows its own, untouched pair.
    const auto image = m.meter.createComponentSnapshot (m.meter.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (12, 100).getRed(), 27 * 9);

    m.meter.meterMode = IOMeter::PeakView;
    // In the peak view both peak smoothers are still at the floor, so the pixel shows frame 0 with
    // red 0.
    EXPECT_EQ (m.meter.createComponentSnapshot (m.meter.getLocalBounds()).getPixelAt (12, 100).getRed(), 0);
}

//==============================================================================
class MeterSources : public PanelFixture
{};

TEST_F (MeterSources, SourceTakesTheLouderChannelResetsTheSlotsAndRepeatsWhenNothingIsNew)
{
    auto& meters = processor->getSubProcessor (Globals::Main).getMeters();
    MeterLevelSource inputPeak (*processor, IOMeterProcessor::inputPeakLeft, IOMeterProcessor::inputPeakRight);

    // Before anything is posted, the source returns -90.
    EXPECT_FLOAT_EQ (inputPeak(), -90.0f) << "nothing posted yet";

    meters.meterSlot[IOMeterProcessor::inputPeakLeft] = -12.0;
    meters.meterNewValue[IOMeterProcessor::inputPeakLeft] = true;
    meters.meterSlot[IOMeterProcessor::inputPeakRight] = -7.0;
    meters.meterNewValue[IOMeterProcessor::inputPeakRight] = true;

    // The source returns the louder of the two channels, -7. Reading resets the taken slot to -60
    // and clears its new-value flag.
    EXPECT_FLOAT_EQ (inputPeak(), -7.0f);
    EXPECT_DOUBLE_EQ (meters.meterSlot[IOMeterProcessor::inputPeakRight].load(), -60.0);
    EXPECT_FALSE (meters.meterNewValue[IOMeterProcessor::inputPeakLeft].load());
    // With no new value flagged, the previous reading is returned again rather than the -60 left
    // in the slot.
    EXPECT_FLOAT_EQ (inputPeak(), -7.0f) << "no new block: the previous reading repeats";
}

TEST_F (MeterSources, PanelMetersReadTheirOwnSlots)
{
    auto& gui = openPanel();
    auto& meters = processor->getSubProcessor (Globals::Main).getMeters();

    const std::pair<int, float> posts[] = {
        { IOMeterProcessor::inputRmsLeft, -20.0f },
        { IOMeterProcessor::inputPeakRight, -10.0f },
        { IOMeterProcessor::outputRmsRight, -30.0f },
        { IOMeterProcessor::outputPeakLeft, -5.0f },
    };

    for (const auto& [slot, level] : posts)
    {
        meters.meterSlot[(size_t) slot] = level;
        meters.meterNewValue[(size_t) slot] = true;
    }

    // Each panel meter polls its own pair of slots: the input meter reads the input rms and peak
    // slots, and the output meter reads the output ones.
    gui.inputMeter.timerCallback (IOMeter::pollTimerId);
    gui.outputMeter.timerCallback (IOMeter::pollTimerId);

    EXPECT_FLOAT_EQ (gui.inputMeter.rmsLevel, -20.0f);
    EXPECT_FLOAT_EQ (gui.inputMeter.peakLevel, -10.0f);
    EXPECT_FLOAT_EQ (gui.outputMeter.rmsLevel, -30.0f);
    EXPECT_FLOAT_EQ (gui.outputMeter.peakLevel, -5.0f);

    for (const auto& [slot, level] : posts)
        EXPECT_DOUBLE_EQ (meters.meterSlot[(size_t) slot].load(), -60.0) << "taken slots are reset";
}

TEST (IOMeterBallistics, TimersRunAtTheirIntervals)
{
    // The tests above fire the timers by hand: here the lengths the meter starts them with.
    IOMeter meter ([] { return -10.0f; }, [] { return -6.0f; });
    // The poll timer is started at 50 ms when the meter is built.
    EXPECT_EQ (meter.getTimerInterval (IOMeter::pollTimerId), 50);

    // Ids 1 to 4 are the four hold timers, and none runs before a level has risen.
    for (const auto id : { 1, 2, 3, 4 })
        EXPECT_EQ (meter.getTimerInterval (id), 0) << "no hold before a rise";

    meter.timerCallback (IOMeter::pollTimerId); // both levels rise: every hold starts
    // The holds last 400 ms for the rms bar and 300 ms for the peak bar. Both hold markers wait
    // 2500 ms.
    EXPECT_EQ (meter.getTimerInterval (IOMeter::rmsBarHoldTimerId), 400);
    EXPECT_EQ (meter.getTimerInterval (IOMeter::peakBarHoldTimerId), 300);
    EXPECT_EQ (meter.getTimerInterval (IOMeter::rmsHoldHoldTimerId), 2500);
    EXPECT_EQ (meter.getTimerInterval (IOMeter::peakHoldHoldTimerId), 2500);

    meter.timerCallback (IOMeter::rmsBarHoldTimerId);
    // Once fired, a hold timer is stopped, so its release starts only once per rise.
    EXPECT_EQ (meter.getTimerInterval (IOMeter::rmsBarHoldTimerId), 0) << "a hold runs once";
}
