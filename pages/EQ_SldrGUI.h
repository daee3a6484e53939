#pragma once

#include "controls/ButtonLAF.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/PrescaledImage.h"
#include "controls/SliderLAF.h"
#include "pages/EngineSources.h"
#include "pages/StateApplyWatch.h"
#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class PluginProcessor;

/** The control surface of the band equaliser: per band a gain fader, a Q-link button, an on/off
    switch and max-Q and min-Q knobs, plus the Q-link section (link-max and link-min knobs); the band
    centre frequencies of the current scale are written under the faders. Every control is bound to its
    parameter; the panel holds no values of its own.

    Q rules (run for every knob change, whoever made it):
    - a band's min-Q never stays above its max-Q: the knob that moved pushes the other along; the same
      holds for the link pair;
    - linking a band saves its Q pair as EXTRA backups; the first linked band seeds the link knobs (and
      every band's backups are rewritten), later bands take the link knobs' pair; unlinking restores the
      band's backups, and the link knobs drop to their lowest value when no band is left linked;
    - moving the link knobs moves every linked band; a linked band whose own Q knob moves outside the
      50 ms window after a link change (timer 7) leaves the group ("UnLinked", link parameter 0, no
      restore);
    - Alt + left click on a Q knob resets it to the band's default.
    None of the rules acts while a whole state is being applied: it arrives as stored.

    Covers the whole EQ page and lets clicks through where it has no control, so the response graph
    behind it can be reached; a gain fader takes clicks only on its drawn column (the faders together
    span the graph's width). Message thread only. */
class EQ_SldrGUI : public juce::AudioProcessorEditor,
                   public juce::Button::Listener,
                   public juce::Slider::Listener,
                   public juce::MultiTimer
{
public:
    static constexpr int numBands = ParameterTable::numBands;
    static constexpr int linkTimerId = 7;
    static constexpr int linkWindowMs = 50;
    static constexpr int linkIndexCharacter = 14;
    static inline const juce::String unlinkedText { "UnLinked" };

    explicit EQ_SldrGUI (PluginProcessor& p);
    ~EQ_SldrGUI() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerID) override;

    void setupSlider (MSlider& s, LAFs::SliderLAF& laf, juce::NotificationType);
    void setupButton (MToggleButton& b, LAFs::ButtonLAF& laf, juce::NotificationType n);
    void setSliderPos (int x, int y, int w, int h, MSlider& s, LAFs::SliderLAF& laf);

    /** The band a link button belongs to, read from its name; -1 for any other button. */
    int bandOfLinkButton (const juce::Button* b) const;

    /** A whole state is being applied to the parameters (the rules then stand still). */
    bool isApplyingState() const { return stateWatch.isApplying(); }

    /** The frequency label rectangle of band k in pixels (each value rounded to nearest). */
    juce::Rectangle<int> frequencyLabelBounds (int band) const;

    /** The labels written under the faders: the band centres of scaleIndex's scale, in whole Hz
        (truncated). */
    juce::StringArray frequencyLabelTexts() const;

    //==============================================================================
    /** The band overlay artwork, scaled once per size. */
    PrescaledImage bandOverlayImage;
    PluginProcessor& audioProcessor;
    /** The frequency labels' scale: the Main engine's (wired to the processor). */
    EngineSources::ScaleIndex scaleIndex;

    std::array<std::unique_ptr<LAFs::SliderLAF>, numBands> gainLAFs;
    std::array<std::unique_ptr<MSlider>, numBands> gainFaders;
    std::array<std::unique_ptr<LAFs::ButtonLAF>, numBands> linkLAFs;
    std::array<std::unique_ptr<MToggleButton>, numBands> linkToggles;
    std::array<std::unique_ptr<LAFs::ButtonLAF>, numBands> activeLAFs;
    std::array<std::unique_ptr<MToggleButton>, numBands> activeSwitches;

    /** The band controls in band order (filled from the controls' names; non-owning). */
    juce::Array<MSlider*> minQSliders, maxQSliders, gainSliders;
    juce::Array<MToggleButton*> linkButtons;

    std::array<std::unique_ptr<LAFs::SliderLAF>, numBands> minQLAFs;
    std::array<std::unique_ptr<MSlider>, numBands> minQKnobs;
    std::array<std::unique_ptr<LAFs::SliderLAF>, numBands> maxQLAFs;
    std::array<std::unique_ptr<MSlider>, numBands> maxQKnobs;

    LAFs::SliderLAF linkMinLAF { LAFs::SliderLAF::QKnob, LAFs::SliderLAF::DoubleClickEdit };
    MSlider linkMinSlider;
    LAFs::ButtonLAF qLinkCaptionLAF { LAFs::ButtonLAF::NoImage, false };
    juce::TextButton qLinkCaption;
    LAFs::SliderLAF linkMaxLAF { LAFs::SliderLAF::QKnob, LAFs::SliderLAF::DoubleClickEdit };
    MSlider linkMaxSlider;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

private:
    void setExtra (double value, const juce::String& key);
    double readExtra (const juce::String& key);
    int countLinkedBands() const;

    StateApplyWatch stateWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQ_SldrGUI)
};
