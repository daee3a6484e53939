#pragma once

#include "controls/ButtonLAF.h"
#include "controls/LayoutTables.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/SliderLAF.h"
#include "controls/PrescaledImage.h"
#include "pages/ExtraComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class PluginProcessor;

/** The drive page: for each drive engine a fader, an on/off switch below it and a gauge
    above it that follows the fader. Every control is bound to its parameter; the page itself only
    builds, lays out and paints (always on the lit screen: it is hidden while bypassed). Covers a
    642 x 306 unit page. Message thread only. */
class DriveGUI : public juce::AudioProcessorEditor,
                 public juce::Button::Listener,
                 public juce::Slider::Listener,
                 public juce::MultiTimer
{
public:
    static constexpr int numEngines = LayoutTables::DrivePage::numEngines;

    explicit DriveGUI (PluginProcessor& p);
    ~DriveGUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The gauges follow their faders only while the page is shown: hidden, their timers stop (one
        wake-up per engine of the message thread every 60 ms for a picture nobody sees); shown again, each
        catches up at once and polls again. */
    void visibilityChanged() override;
    void buttonClicked (juce::Button*) override {}
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int) override {}

    /** Drive fader k's (0 ... numEngines - 1) value as a proportion of its 0 ... 100 range. */
    float driveLevelSource (int engine) const;

    void setupSlider (MSlider& s, LAFs::SliderLAF& laf, juce::Slider::SliderStyle style);

    /** The page artwork, scaled once per size. */
    PrescaledImage driveOverlayImage;
    PluginProcessor& audioProcessor;
    PrescaledImage litScreenImage;

    std::array<std::unique_ptr<ExtraComponent>, numEngines> indicators;
    std::array<std::unique_ptr<LAFs::SliderLAF>, numEngines> faderLAFs;
    std::array<std::unique_ptr<MSlider>, numEngines> faders;
    std::array<std::unique_ptr<LAFs::ButtonLAF>, numEngines> switchLAFs;
    std::array<std::unique_ptr<MToggleButton>, numEngines> switches;

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numEngines> faderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numEngines> switchAttachments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveGUI)
};
