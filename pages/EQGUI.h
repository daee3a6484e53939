#pragma once

#include "controls/ButtonLAF.h"
#include "controls/LabelDisplay.h"
#include "controls/MSlider.h"
#include "controls/SliderLAF.h"
#include "controls/PrescaledImage.h"
#include "pages/EQ_IRGUI.h"
#include "pages/EngineSources.h"
#include "pages/EQ_SldrGUI.h"
#include "pages/EQ_SpectrumGUI.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

/** The EQ page: the band slider panel in front of one of two displays (spectrum bars or response
    graph), chosen with a three-step graph-type selector (0 bars, 1 response, 2 sliders only) that is
    kept in the EXTRA entry graphType_sldr as value + 1; and three read-outs showing, for the band last
    pointed at, its min-Q, max-Q and the Q the Main engine uses now. Two transparent buttons over the
    Q icons exist for the hover help. Covers a 642 x 306 unit page. Message thread only. */
class EQGUI : public juce::AudioProcessorEditor,
              public juce::Button::Listener,
              public juce::Slider::Listener,
              public juce::MultiTimer
{
public:
    enum GraphTypes
    {
        SpectrumBars = 0,
        ResponseGraph = 1,
        SlidersOnly = 2
    };

    explicit EQGUI (PluginProcessor& p);
    ~EQGUI() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int) override {}

    /** Shows the panels that match the selector's value. */
    void checkGUIs();

    /** Updates the read-outs for the band (or the link section) that c belongs to. */
    void showActualQValue (juce::Component* c);

    /** The stored graph type (EXTRA value - 1), limited to the three views; 0 when missing or not a number. */
    static int graphTypeFromStored (const juce::var& stored);

    /** The screen artwork, scaled once per size. */
    PrescaledImage unlitScreenImage;
    PrescaledImage litScreenImage;
    PluginProcessor& audioProcessor;

    /** The Q read-out's source: the Q the Main engine's band uses now (wired to the processor). */
    EngineSources::BandQ currentBandQ;
    /** The screen is lit unless this says the Main engine is bypassed (wired to the processor). */
    EngineSources::Bypassed engineBypassed;

    EQ_SldrGUI sliderPanel;
    EQ_IRGUI irPanel;
    EQ_SpectrumGUI spectrumPanel;

    LAFs::SliderLAF graphTypeLAF { LAFs::SliderLAF::GraphTypeSelector, LAFs::SliderLAF::ClickStep };
    MSlider graphTypeSelector;
    LAFs::ButtonLAF minQCaptionLAF { LAFs::ButtonLAF::NoImage, false };
    juce::TextButton minQCaption;
    LAFs::ButtonLAF maxQCaptionLAF { LAFs::ButtonLAF::NoImage, false };
    juce::TextButton maxQCaption;
    LabelDisplay minQReadout;
    LabelDisplay maxQReadout;
    LabelDisplay currentQReadout;

    /** The last band's position on the band panel's doubled grid (486 + 93 * band); not used by the layout. */
    int currentBandPosition = 0;

private:
    /** The band panel's sliders this page listens to: every band's Q and gain sliders, both link sliders. */
    juce::Array<MSlider*> followedSliders();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQGUI)
};
