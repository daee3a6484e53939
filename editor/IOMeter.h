#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>

/** One vertical level meter of the main panel: polls an RMS and a peak level source every 50 ms, runs
    each through a fast bar ballistic and a slow hold ballistic, and draws the selected pair as a
    film-strip bar, a hold marker above it and a read-out of the hold value.

    Levels are clamped to minDb … maxDb. A rise is taken at once and then held (bar 400 ms RMS / 300 ms
    peak, hold marker 2500 ms); afterwards each tick skips a few steps of a linear ramp towards the new
    level, so the release approaches it roughly exponentially. A poll repaints the meter only when what
    it draws changes (the bar's frame, the marker's frame, the read-out's text or colour, the view).
    Message thread only. */
class IOMeter : public juce::Component,
                public juce::MultiTimer
{
public:
    /** The hold read-out turns red from this level up (dBFS). */
    static constexpr float holdReadoutRedDb = -3.0f;

    using LevelSource = std::function<float()>;

    enum MeterModes
    {
        PeakView = 0,
        RmsView = 1
    };

    /** A linear ramp with the three operations the ballistics need. */
    struct Ramp
    {
        float current = -60.0f;
        float target = -60.0f;
        int countdown = 0;
        float step = 0.0f;
        int stepsToTarget = 1;

        void setCurrentAndTarget (float v) noexcept;
        /** Restarts the ramp only when the target really changes. */
        void setTarget (float v) noexcept;
        void skip (int n) noexcept;
    };

    /** Takes the RMS source first and the peak source second; uses the embedded strips. */
    IOMeter (LevelSource&& rmsSource, LevelSource&& peakSource);

    /** The same with the strips given (tests). */
    IOMeter (LevelSource&& rmsSource, LevelSource&& peakSource, juce::Image barStrip, juce::Image holdStrip);

    ~IOMeter() override;

    /** Cuts a strip of count equal frames, frame 0 at the top; an invalid strip gives count empty frames. */
    static void setup (juce::Image strip, juce::Array<juce::Image>& frames, int count);

    /** The frame of a level in dB: -48 dB and below give 0, 0 dB and above numFrames - 1. */
    static int frameIndexFor (float levelDb, int numFrames) noexcept;

    void timerCallback (int timerID) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    enum TimerIds : int
    {
        pollTimerId,
        rmsBarHoldTimerId,
        peakBarHoldTimerId,
        rmsHoldHoldTimerId,
        peakHoldHoldTimerId
    };

    static constexpr int pollIntervalMs = 50;

    const float minDb = -60.0f;
    const float maxDb = 12.0f;

    LevelSource rmsSource;
    LevelSource peakSource;
    float rmsLevel = -60.0f;

    juce::Array<juce::Image> barImages;
    juce::Array<juce::Image> holdImages;

    Ramp rmsBar, rmsHold;
    int rmsBarReleasing = 1;
    int rmsHoldReleasing = 1;

    float peakLevel = -60.0f;
    Ramp peakBar, peakHold;
    int peakBarReleasing = 1;
    int peakHoldReleasing = 1;

    /** Written by the owner: RmsView or PeakView. */
    int meterMode = PeakView;
    const int numFrames = 28;

private:
    /** What a paint draws from; equal pictures need no repaint. */
    struct Picture
    {
        int mode = -1;
        int barFrame = -1;
        int holdFrame = -1;
        juce::String readOut;
        bool readOutRed = false;
        juce::Rectangle<int> bounds;

        bool operator== (const Picture&) const;
    };

    Picture currentPicture() const;

    /** The hold read-out's text for a value; formatted only when the value differs from the last one
        asked for (a meter at rest asks for the same value on every poll). */
    const juce::String& readOutText (float holdValue) const;
    mutable float readOutValue = std::numeric_limits<float>::quiet_NaN();
    mutable juce::String readOutCache;
    void follow (Ramp&, float level, int& releasing, int holdTimerId, int holdMs, int skipSteps);

    Picture lastPicture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};
