#pragma once

#include "pages/EQBarMeter.h"
#include "pages/EngineSources.h"
#include "pages/SightWatcher.h"
#include "pages/SpectAnalyserComponent.h"
#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class PluginProcessor;

/** The spectrum view of the EQ page: ten bars, one behind each band fader, showing the output level at
    the band's centre frequency in the current scale, read from the analyser it owns. It covers the
    whole page; the page shows it only in the spectrum view. Message thread only. */
class EQ_SpectrumGUI : public juce::AudioProcessorEditor,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::MultiTimer
{
public:
    static constexpr float levelFloorDb = -80.0f;
    static constexpr float levelCeilingDb = -6.0f;

    explicit EQ_SpectrumGUI (PluginProcessor& p);
    ~EQ_SpectrumGUI() override;

    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int) override {}

    /** The bin that holds a band centre of frequencyHz at sampleRate (4096-point spectrum, 0 ... 2047);
        -1 when the rate is not a positive number. */
    static int binForFrequency (float frequencyHz, float sampleRate) noexcept;

    /** Maps a spectrum level in dB to the bar level: 0 below -80 dB, 1 above -6 dB, linear between. */
    static float levelForDb (float db) noexcept;

    /** Band k's (1 ... 10) bar level under scaleIndex's scale, the stored host rate and the
        analyser's spectrum; 0 while the rate is unknown. */
    float bandLevelSource (int band) const;

    PluginProcessor& audioProcessor;
    /** The bars' scale: the Main engine's (wired to the processor). */
    EngineSources::ScaleIndex scaleIndex;
    std::array<std::unique_ptr<EQBarMeter>, ParameterTable::numBands> meters;
    SpectAnalyserComponent analyser;

private:
    /** Wakes the analyser from its out-of-sight rest when the bars show again. */
    SightWatcher analyserWake { *this, [this] { analyser.cameIntoSight(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQ_SpectrumGUI)
};
