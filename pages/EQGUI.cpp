/*
 * Builds the EQ page. It owns the band slider panel, the response view and the spectrum view, and
 * shows the view the graph-type selector picks, with the slider panel over it. The selector's
 * value is read from the EXTRA tree at construction and written back as value + 1 on each change.
 * Slider changes and mouse entry or presses on child controls all go through showActualQValue,
 * which refreshes the three Q read-outs. paint draws the screen art, and paintOverChildren draws
 * the response graph's waiting message and read-out above the band faders.
 */
#include "pages/EQGUI.h"

#include "controls/ControlPlacement.h"
#include "controls/LayoutBounds.h"
#include "processor/ExtraSettings.h"
#include "processor/PluginProcessor.h"
#include "resources/Images.h"

#include <cmath>

EQGUI::EQGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      currentBandQ ([&p] (int band) { return p.getCurrentBandQ (band); }),
      engineBypassed ([&p] { return p.isEngineBypassed(); }),
      sliderPanel (p),
      irPanel (p),
      spectrumPanel (p),
      minQReadout (p, LabelDisplay::ReadoutMode),
      maxQReadout (p, LabelDisplay::ReadoutMode),
      currentQReadout (p, LabelDisplay::ReadoutMode)
{
    addAndMakeVisible (irPanel);
    addAndMakeVisible (spectrumPanel);
    addAndMakeVisible (sliderPanel);
    // Listening to every child's mouse events lets mouseEnter and mouseDown see which band control
    // the pointer is on.
    addMouseListener (this, true);

    unlitScreenImage.setSource (Images::get ("EQGUI_UnlitScreen"));
    litScreenImage.setSource (Images::get ("EQGUI_LitScreen"));

    graphTypeSelector.setName (Globals::pGraphTypeSldr);
    graphTypeSelector.setRange (SpectrumBars, SlidersOnly, 1.0);
    graphTypeSelector.setValue (graphTypeFromStored (audioProcessor.getEXTRAState (Globals::pGraphTypeSldr, Globals::pEXTRATree)),
                                juce::sendNotificationAsync);
    graphTypeSelector.addListener (this);

    graphTypeSelector.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    graphTypeSelector.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    graphTypeSelector.setLookAndFeel (&graphTypeLAF);
    graphTypeSelector.wheelEnabled = false;
    addAndMakeVisible (graphTypeSelector);

    // Called directly so the panels match the stored view before the first paint, without waiting
    // for the asynchronous notification.
    checkGUIs();

    addAndMakeVisible (minQReadout);
    addAndMakeVisible (maxQReadout);
    addAndMakeVisible (currentQReadout);

    // Value changes on these sliders refresh the Q read-outs through sliderValueChanged.
    for (auto* slider : followedSliders())
        slider->addListener (this);

    for (auto [caption, laf] : { std::pair<juce::TextButton*, LAFs::ButtonLAF*> { &minQCaption, &minQCaptionLAF },
                                 std::pair<juce::TextButton*, LAFs::ButtonLAF*> { &maxQCaption, &maxQCaptionLAF } })
    {
        caption->setClickingTogglesState (true);
        caption->setLookAndFeel (laf);
        addAndMakeVisible (*caption);
        caption->addListener (this);
        // At alpha 0 the captions are invisible but still take mouse events.
        caption->setAlpha (0.0f);
    }
}

EQGUI::~EQGUI()
{
    // Listeners and look-and-feel pointers are dropped while the listened-to controls and the
    // look-and-feel members still exist.
    removeMouseListener (this);
    graphTypeSelector.removeListener (this);

    for (auto* slider : followedSliders())
        slider->removeListener (this);

    graphTypeSelector.setLookAndFeel (nullptr);
    minQCaption.setLookAndFeel (nullptr);
    maxQCaption.setLookAndFeel (nullptr);
}

juce::Array<MSlider*> EQGUI::followedSliders()
{
    juce::Array<MSlider*> sliders;

    // The list order is every min-Q slider, then every max-Q slider, then every gain slider, then
    // the two link sliders.
    for (auto* group : { &sliderPanel.minQSliders, &sliderPanel.maxQSliders, &sliderPanel.gainSliders })
        sliders.addArray (*group);

    sliders.add (&sliderPanel.linkMinSlider, &sliderPanel.linkMaxSlider);
    return sliders;
}

int EQGUI::graphTypeFromStored (const juce::var& stored)
{
    // For example, a stored 2 gives ResponseGraph, and an out-of-range 9 is clamped to
    // SlidersOnly.
    return juce::jlimit ((int) SpectrumBars, (int) SlidersOnly, ExtraSettings::storedStateMinusOne (stored));
}

void EQGUI::checkGUIs()
{
    const auto v = (int) graphTypeSelector.getValue();
    // The gain overlay is drawn in the two views without spectrum bars.
    const auto overlay = v == ResponseGraph || v == SlidersOnly;

    for (int k = 0; k < EQ_SldrGUI::numBands; ++k)
    {
        sliderPanel.gainLAFs[(size_t) k]->showGainOverlay = overlay;

        // Faders whose look-and-feel has no attached slider keep the new flag without a repaint
        // here.
        if (sliderPanel.gainLAFs[(size_t) k]->attachedSlider != nullptr)
            sliderPanel.gainFaders[(size_t) k]->repaint();
    }

    // A value outside the three views hides the slider panel and both Q read-outs, and shows
    // neither display.
    const auto known = v >= SpectrumBars && v <= SlidersOnly;
    sliderPanel.setVisible (known);
    spectrumPanel.setVisible (v == SpectrumBars);
    irPanel.setVisible (v == ResponseGraph);
    minQReadout.setVisible (known);
    maxQReadout.setVisible (known);
}

void EQGUI::showActualQValue (juce::Component* c)
{
    if (c == nullptr)
        return;

    auto& panel = sliderPanel;

    // Band i matches through any of its three sliders; the read-outs then show that band's current
    // Q, min-Q and max-Q.
    for (int i = 0; i < panel.minQSliders.size(); ++i)
    {
        if (c == panel.minQSliders[i] || c == panel.maxQSliders[i] || c == panel.gainSliders[i])
        {
            currentQReadout.sendChangedComponent (currentBandQ (i));
            // For example, band 0 gives 486 and band 3 gives 486 + 279 = 765.
            currentBandPosition = 486 + 93 * i;
            resized();
            repaint();
            minQReadout.sendChangedComponent (*panel.minQSliders[i]);
            maxQReadout.sendChangedComponent (*panel.maxQSliders[i]);
        }
    }

    // The link knobs update only the min and max read-outs; the current-Q read-out keeps its last
    // band.
    if (c == &panel.linkMinSlider || c == &panel.linkMaxSlider)
    {
        minQReadout.sendChangedComponent (panel.linkMinSlider);
        maxQReadout.sendChangedComponent (panel.linkMaxSlider);
    }
}

void EQGUI::sliderValueChanged (juce::Slider* s)
{
    if (s == &graphTypeSelector)
    {
        checkGUIs();
        // Stored as value + 1: ResponseGraph (1) is kept as 2, which graphTypeFromStored turns
        // back into 1.
        audioProcessor.setEXTRAState ((int) graphTypeSelector.getValue() + 1, Globals::pGraphTypeSldr, Globals::pEXTRATree);
    }

    // The graph-type selector belongs to no band, so this call changes nothing for it.
    showActualQValue (s);
}

void EQGUI::mouseEnter (const juce::MouseEvent& e)
{
    showActualQValue (e.eventComponent);
}

void EQGUI::mouseDown (const juce::MouseEvent& e)
{
    showActualQValue (e.eventComponent);
}

void EQGUI::mouseExit (const juce::MouseEvent& e)
{
    // Leaving a link toggle clears the current-Q read-out; other components leave it as it is.
    for (auto* link : sliderPanel.linkButtons)
    {
        if (e.eventComponent == link)
        {
            currentQReadout.sendChangedComponent (LabelDisplay::NoTooltip);
            repaint();
            return;
        }
    }
}

void EQGUI::resized()
{
    using namespace LayoutTables;
    const auto w = getWidth();
    const auto h = getHeight();

    sliderPanel.setBounds (0, 0, w, h);

    const auto* f = EQPage::responseGraphFractions;
    // The response view takes fixed fractions of the page width and height, truncated to whole
    // pixels.
    irPanel.setBounds ((int) (f[0] * w), (int) (f[1] * h), (int) (f[2] * w), (int) (f[3] * h));
    spectrumPanel.setBounds (0, 0, w, h);

    ControlPlacement::place (graphTypeSelector, graphTypeLAF, toBounds (pageToPixels (EQPage::graphTypeSelector, w, h)));

    ControlPlacement::place (maxQCaption, maxQCaptionLAF, toBounds (pageToPixels (EQPage::maxQCaption, w, h)));
    ControlPlacement::place (minQCaption, minQCaptionLAF, toBounds (pageToPixels (EQPage::minQCaption, w, h)));

    maxQReadout.setBounds (toBounds (pageToPixels (EQPage::maxQReadout, w, h)));
    minQReadout.setBounds (toBounds (pageToPixels (EQPage::minQReadout, w, h)));
    currentQReadout.setBounds (toBounds (pageToPixels (EQPage::currentQReadout, w, h)));
}

void EQGUI::paint (juce::Graphics& g)
{
    // An image that failed to load is skipped rather than scaled by its zero size.
    unlitScreenImage.drawStretched (g, getLocalBounds());

    // The lit screen covers the unlit one unless the Main engine is bypassed.
    if (! engineBypassed())
        litScreenImage.drawStretched (g, getLocalBounds());
}

void EQGUI::paintOverChildren (juce::Graphics& g)
{
    // The band faders stand in front of the response graph: its messages go over them.
    if (! irPanel.isVisible())
        return;

    auto& graph = irPanel.graph;

    // The graph's own area is converted into page coordinates so the message lands over it.
    if (graph.isWaitingForData())
        IRGraph::drawWaitingMessage (g, getLocalArea (&graph, graph.getLocalBounds()));

    if (graph.isShowingReadOut())
    {
        juce::Graphics::ScopedSaveState state (g);
        // Moving the origin lets the graph draw its read-out in its own coordinates; the saved
        // state restores the origin afterwards.
        g.setOrigin (getLocalPoint (&graph, juce::Point<int>()));
        graph.drawReadOut (g);
    }
}
