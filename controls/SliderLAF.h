#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/ControlImages.h"

namespace LAFs
{
/** Draws one slider as a film strip and gives it its interaction style and its fading value box.

    Every film-strip slider owns one. The owner declares it before its slider (a rotary-style MSlider),
    hands it over with setLookAndFeel and never shows it; the object attaches itself to the slider (as
    slider, mouse and key listener) the first time it paints it, and again after every layout that
    re-arms attachPending. After each layout the owner writes sliderSize. Message thread only.

    Timers: 0 fades the value box in (25 ms ticks), 2 waits for the mouse to leave (1000 ms), 1 fades it
    out (50 ms ticks).
*/
class SliderLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Label::Listener,
                  public juce::KeyListener,
                  public juce::Slider::Listener
{
public:
    /** The strip of a slider. Any other value behaves like NoImage. */
    enum SliderTypes
    {
        NoImage = 0,
        MainKnob = 1,
        PanelSwitch = 15,
        GraphTypeSelector = 16,
        BandGainSlider = 18,
        DriveEngineSlider = 19,
        QKnob = 20,
        TrimKnob = 22
    };

    enum SliderModes
    {
        Continuous = 0,     ///< the frame follows the value; JUCE's dragging plus fine mode
        RegionSwitch = 1,   ///< two stacked halves: a left click chooses the clicked half, a right click toggles
        ClickStep = 2,      ///< left click steps up, right click steps down, both wrapping
        DoubleClickEdit = 3 ///< as Continuous; the value box shows only while a double-click edits it
    };

    /** The images a type draws from; invalid images where the type has none. */
    struct Artwork
    {
        juce::Image strip;          ///< every type but PanelSwitch
        juce::Image upperStrip;     ///< PanelSwitch
        juce::Image lowerStrip;     ///< PanelSwitch
        juce::Image pressedOverlay; ///< PanelSwitch
        juce::Image gainOverlay;    ///< BandGainSlider
    };

    /** The embedded images of a type. */
    static Artwork loadArtwork (SliderTypes);

    /** The layout of a type's strip (for PanelSwitch, its upper strip's); nullptr for NoImage. */
    static const ControlImages::ImageLayout* stripLayoutOf (SliderTypes) noexcept;

    /** The number of frames a type's strip is cut into (100 for a type without a strip). */
    static int frameCountFor (SliderTypes) noexcept;

    /** The frame a proportion of 0 … 1 selects among frameCount frames: the nearest whole number to
        (frameCount − 1) × proportion, halves away from zero. */
    static int frameIndexFor (int frameCount, float proportion) noexcept;

    /** Builds the look-and-feel of one slider from the embedded images. */
    SliderLAF (SliderTypes type, SliderModes mode);

    /** The same with the images given (tests, or artwork held elsewhere). */
    SliderLAF (SliderTypes type, SliderModes mode, Artwork artwork);

    ~SliderLAF() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void labelTextChanged (juce::Label*) override {}
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void timerCallback (int timerID) override;
    void sliderValueChanged (juce::Slider*) override {}
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    //==============================================================================
    enum TimerIds : int
    {
        fadeInTimerId,
        fadeOutTimerId,
        fadeDelayTimerId
    };

    static constexpr int fadeInIntervalMs = 25;
    static constexpr int fadeOutIntervalMs = 50;
    static constexpr int fadeDelayMs = 1000;

    const SliderTypes sliderType;
    const SliderModes sliderMode;
    int frameCount = 100;
    int stepCount = 3;

    juce::Array<juce::Image> frames;
    juce::Array<juce::Image> upperFrames; ///< PanelSwitch: off, on
    juce::Array<juce::Image> lowerFrames; ///< PanelSwitch: off, on
    juce::Rectangle<float> upperHalf;
    juce::Rectangle<float> lowerHalf;
    juce::Image pressedOverlay;
    bool pressedOverlayShown = false;
    juce::Image gainOverlay;

    /** Owner-written (EQ page): draw the band gain overlay under the fader frame. */
    bool showGainOverlay = true;
    /** Owner-written (main panel): the page switch draws neither half lit. */
    int switchDimmed = 0;
    /** Owner-written: the value box never hides or fades. */
    bool valueBoxAlwaysShown = false;
    /** Owner-written (DoubleClickEdit): where the value is written with one decimal, in yellow, while
        its value box is not being edited; empty (the default) writes nothing. Slider coordinates. */
    juce::Rectangle<int> valueTextArea;
    /** The height of the value text's font in a valueTextArea. */
    static float valueTextHeight (juce::Rectangle<int> area) noexcept;
    /** Owner-written after each layout: the slider's size (x = width, y = height). */
    juce::Point<float> sliderSize { 90.0f, 90.0f };
    /** Owner-written: the area (slider coordinates) the value box must stay within, e.g. the part of
        the slider inside the window; empty leaves the box where the layout rule puts it. */
    juce::Rectangle<int> valueBoxArea;
    juce::Rectangle<float> frameBounds;

    /** The part of a knob a user grabs to turn it, in slider coordinates: the knob's circle in its frame
        (as last drawn). Its value box lets presses there through. Nothing for the other types. */
    bool grabAreaContains (juce::Point<float> sliderPoint) const noexcept;

    juce::Component::SafePointer<juce::Slider> attachedSlider;
    /** Set by the owner after each layout: the next paint attaches to the painted slider. */
    bool attachPending = true;
    /** The slider's value box (owned by the slider). */
    juce::Component::SafePointer<juce::Label> valueBox;
    juce::Font valueFont { 17.0f, juce::Font::plain };

private:
    bool isActive() const noexcept;
    void attachTo (juce::Slider&);
    void updateFrameBounds (const juce::Slider&);
    juce::Point<float> compositeFrameSize() const;
    void drawPanelSwitch (juce::Graphics&, double value);
    void drawFrame (juce::Graphics&, int index) const;
    void startFadeIn();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
};
} // namespace LAFs
