#pragma once

#include "pages/EngineSources.h"
#include "pages/IRGraph.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

/** The response view of the EQ page: measures the Response engine every 100 ms (timer 13) through
    the processor and follows the host rate every 50 ms (timer 8); its IRGraph plots the result. The
    timers run whether or not the view is shown. Message thread only. */
class EQ_IRGUI : public juce::AudioProcessorEditor,
                 public juce::Button::Listener,
                 public juce::Slider::Listener,
                 public juce::MultiTimer
{
public:
    enum TimerIds : int
    {
        rateTimerId = 8,
        measureTimerId = 13
    };

    static constexpr int rateIntervalMs = 50;
    static constexpr int measureIntervalMs = 100;

    explicit EQ_IRGUI (PluginProcessor& p);
    ~EQ_IRGUI() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    /** The magnitudes of the last measurement's first 1024 bins (none before the first one). */
    std::vector<double> responseDataSource();

    /** The response calculator has a rate, a block size, channels and an impulse buffer (false while
        the host prepares the engines). */
    bool isCalculatorPrepared() const;

    PluginProcessor& audioProcessor;
    /** What the graph plots: the Response engine's last measurement (wired to the processor). */
    EngineSources::ResponseMagnitudes responseMagnitudes;
    IRGraph graph;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQ_IRGUI)
};
