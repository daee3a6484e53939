/*
 * Builds the drive page: for each engine, a vertical fader and an on/off switch bound to apvts
 * parameters, plus a value gauge fed from that fader through driveLevelSource. Each control's
 * component name is its parameter id from the Globals arrays. resized lays every control out from
 * the page table scaled to the current size. paint draws the lit screen and overlay images behind
 * the children. visibilityChanged runs the gauges' timers only while the page is shown. The
 * destructor's order matters because attachments, look-and-feels and gauges all refer to the
 * faders and switches.
 */
#include "pages/DriveGUI.h"

#include "controls/ControlPlacement.h"
#include "controls/LayoutBounds.h"
#include "processor/PluginProcessor.h"
#include "resources/Images.h"

DriveGUI::DriveGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p)
{
    for (int k = 0; k < numEngines; ++k)
    {
        // The gauge's source captures this and k and reads the fader each time it is called, so it
        // must not run once the fader is gone.
        indicators[(size_t) k] = std::make_unique<ExtraComponent> (ExtraComponent::ValueIndicator,
                                                                   [this, k] { return driveLevelSource (k); });
        faderLAFs[(size_t) k] = std::make_unique<LAFs::SliderLAF> (LAFs::SliderLAF::DriveEngineSlider, LAFs::SliderLAF::Continuous);
        faders[(size_t) k] = std::make_unique<MSlider>();
        faders[(size_t) k]->setName (Globals::pDriveSatSliderArray[k]);
    }

    for (int k = 0; k < numEngines; ++k)
    {
        switchLAFs[(size_t) k] = std::make_unique<LAFs::ButtonLAF> (LAFs::ButtonLAF::ActiveButton, false);
        switches[(size_t) k] = std::make_unique<MToggleButton>();
        switches[(size_t) k]->setName (Globals::pDriveSatActvBtnArray[k]);
    }

    // Attachments are made only after the controls exist and are named, and they set each control
    // to its parameter's current value.
    for (int k = 0; k < numEngines; ++k)
        faderAttachments[(size_t) k] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            audioProcessor.apvts, Globals::pDriveSatSliderArray[k], *faders[(size_t) k]);

    for (int k = 0; k < numEngines; ++k)
        switchAttachments[(size_t) k] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            audioProcessor.apvts, Globals::pDriveSatActvBtnArray[k], *switches[(size_t) k]);

    for (int k = 0; k < numEngines; ++k)
        setupSlider (*faders[(size_t) k], *faderLAFs[(size_t) k], juce::Slider::LinearVertical);

    for (auto& indicator : indicators)
        addAndMakeVisible (*indicator);

    for (int k = 0; k < numEngines; ++k)
    {
        auto& button = *switches[(size_t) k];
        button.setClickingTogglesState (true);
        button.setLookAndFeel (switchLAFs[(size_t) k].get());
        addAndMakeVisible (button);
        button.addListener (this);
    }

    driveOverlayImage.setSource (Images::get ("DriveGUI_Overlay"));
    litScreenImage.setSource (Images::get ("EQGUI_LitScreen"));
}

DriveGUI::~DriveGUI()
{
    // Attachments are reset first, so none outlives the control it is bound to, whatever order the
    // member arrays are destroyed in.
    for (auto& attachment : faderAttachments)
        attachment.reset();

    for (auto& attachment : switchAttachments)
        attachment.reset();

    // Each control drops its look-and-feel pointer before the LAF objects are destroyed with their
    // arrays.
    for (auto& fader : faders)
        fader->setLookAndFeel (nullptr);

    for (auto& button : switches)
        button->setLookAndFeel (nullptr);

    // The gauges read the faders: stop them before the faders go.
    for (auto& indicator : indicators)
        indicator->stopTimer (ExtraComponent::timerId);
}

void DriveGUI::visibilityChanged()
{
    for (auto& indicator : indicators)
    {
        if (isVisible())
        {
            // One immediate update makes the gauge current as soon as the page is shown, rather
            // than only after the first interval.
            indicator->timerCallback (ExtraComponent::timerId);
            indicator->startTimer (ExtraComponent::timerId, ExtraComponent::intervalMs);
        }
        else
        {
            indicator->stopTimer (ExtraComponent::timerId);
        }
    }
}

float DriveGUI::driveLevelSource (int engine) const
{
    // A fader value of 50 gives a level of 0.5.
    return (float) (faders[(size_t) engine]->getValue() / 100.0);
}

void DriveGUI::setupSlider (MSlider& s, LAFs::SliderLAF& laf, juce::Slider::SliderStyle style)
{
    s.addListener (this);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    s.setSliderStyle (style);

    // For every LAF except NoImage the style becomes rotary. For the drive LAF it ends as
    // RotaryVerticalDrag with the value box always shown, so the LinearVertical passed in from the
    // constructor does not survive.
    if (laf.sliderType != LAFs::SliderLAF::NoImage)
    {
        s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.setLookAndFeel (&laf);
    }

    addAndMakeVisible (s);

    if (laf.sliderType == LAFs::SliderLAF::DriveEngineSlider)
    {
        laf.valueBoxAlwaysShown = true;
        s.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    }
}

void DriveGUI::resized()
{
    using namespace LayoutTables;
    const auto w = getWidth();
    const auto h = getHeight();

    for (int k = 0; k < numEngines; ++k)
        indicators[(size_t) k]->setBounds (toBounds (pageToPixels (DrivePage::indicator (k), w, h)));

    for (int k = 0; k < numEngines; ++k)
    {
        auto& fader = *faders[(size_t) k];
        auto& laf = *faderLAFs[(size_t) k];
        ControlPlacement::place (fader, laf, toBounds (pageToPixels (DrivePage::fader (k), w, h)));
        // The drag distance for the full range is 90% of the fader's height: 200 pixels high gives
        // 180. It stays at least 1 when the height is 0 before layout.
        fader.setMouseDragSensitivity (juce::jmax (1, (int) (0.9 * fader.getHeight())));
    }

    for (int k = 0; k < numEngines; ++k)
        ControlPlacement::place (*switches[(size_t) k], *switchLAFs[(size_t) k], toBounds (pageToPixels (DrivePage::onOffSwitch (k), w, h)));
}

void DriveGUI::paint (juce::Graphics& g)
{
    // An image that failed to load is skipped rather than scaled by its zero size.
    litScreenImage.drawStretched (g, getLocalBounds());
    // The overlay is drawn last, so it sits over the lit screen.
    driveOverlayImage.drawStretched (g, getLocalBounds());
}
