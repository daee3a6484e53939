/*
 * Builds the band panel. For each band it creates a gain fader, min-Q and max-Q knobs, an active
 * switch and a link toggle, all bound to parameters, plus a link min/max knob pair and a hidden
 * caption. setupSlider and setupButton sort the controls by name into minQSliders, maxQSliders,
 * gainSliders and linkButtons. The listener code pairs these lists by index, so band k must sit at
 * index k in each. The callbacks keep each band's min-Q at or below its max-Q and make linked
 * bands follow the link knobs. They also save or restore a band's Q pair in the EXTRA tree as it
 * joins or leaves the group, and a short timer marks when link-driven changes must not unlink a
 * band.
 */
#include "pages/EQ_SldrGUI.h"

#include "controls/ControlPlacement.h"
#include "controls/LayoutBounds.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"
#include "resources/Images.h"

#include <cmath>

namespace
{
using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
} // namespace

EQ_SldrGUI::EQ_SldrGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      scaleIndex ([&p] { return p.getScaleIndex(); }),
      stateWatch (p.stateRestores)
{
    using LAFs::ButtonLAF;
    using LAFs::SliderLAF;

    for (int k = 0; k < numBands; ++k)
    {
        const auto i = (size_t) k;
        gainLAFs[i] = std::make_unique<SliderLAF> (SliderLAF::BandGainSlider, SliderLAF::Continuous);
        gainFaders[i] = std::make_unique<MSlider>();
        gainFaders[i]->setName (Globals::pEqGainArray[k]);

        linkLAFs[i] = std::make_unique<ButtonLAF> (ButtonLAF::LinkButton, false);
        linkToggles[i] = std::make_unique<MToggleButton>();
        linkToggles[i]->setName (k < Globals::pLinkEqBtnArray.size() ? Globals::pLinkEqBtnArray[k] : juce::String());

        activeLAFs[i] = std::make_unique<ButtonLAF> (ButtonLAF::ActiveButton, false);
        activeSwitches[i] = std::make_unique<MToggleButton>();
        activeSwitches[i]->setName (Globals::pEqActvBtnArray[k]);

        minQLAFs[i] = std::make_unique<SliderLAF> (SliderLAF::QKnob, SliderLAF::DoubleClickEdit);
        minQKnobs[i] = std::make_unique<MSlider>();
        minQKnobs[i]->setName (Globals::pMinQArray[k]);

        maxQLAFs[i] = std::make_unique<SliderLAF> (SliderLAF::QKnob, SliderLAF::DoubleClickEdit);
        maxQKnobs[i] = std::make_unique<MSlider>();
        maxQKnobs[i]->setName (Globals::pMaxQArray[k]);
    }

    auto& tree = audioProcessor.apvts;

    // The attachments are made before setupSlider adds this as a listener, so the values they load
    // do not run the Q pairing or link logic.
    for (int k = 0; k < numBands; ++k)
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, Globals::pEqGainArray[k], *gainFaders[(size_t) k]));
    for (int k = 0; k < numBands; ++k)
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, Globals::pMinQArray[k], *minQKnobs[(size_t) k]));
    for (int k = 0; k < numBands; ++k)
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, Globals::pMaxQArray[k], *maxQKnobs[(size_t) k]));
    sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, Globals::pLinkMinSldr, linkMinSlider));
    sliderAttachments.push_back (std::make_unique<SliderAttachment> (tree, Globals::pLinkMaxSldr, linkMaxSlider));

    for (int k = 0; k < numBands; ++k)
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, Globals::pLinkEqBtnArray[k], *linkToggles[(size_t) k]));
    for (int k = 0; k < numBands; ++k)
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (tree, Globals::pEqActvBtnArray[k], *activeSwitches[(size_t) k]));

    bandOverlayImage.setSource (Images::get ("EQ_SldrGUI_Overlay"));

    for (int k = 0; k < numBands; ++k)
        setupSlider (*minQKnobs[(size_t) k], *minQLAFs[(size_t) k], juce::dontSendNotification);
    for (int k = 0; k < numBands; ++k)
        setupSlider (*maxQKnobs[(size_t) k], *maxQLAFs[(size_t) k], juce::dontSendNotification);
    for (int k = 0; k < numBands; ++k)
        setupSlider (*gainFaders[(size_t) k], *gainLAFs[(size_t) k], juce::dontSendNotification);

    // sendNotification runs buttonClicked once per switch here; these switches are not link
    // buttons, so it returns at once.
    for (int k = 0; k < numBands; ++k)
        setupButton (*activeSwitches[(size_t) k], *activeLAFs[(size_t) k], juce::sendNotification);
    // Link toggles are set up in band order, so linkButtons index k is band k, matching the Q
    // lists.
    for (int k = 0; k < numBands; ++k)
        setupButton (*linkToggles[(size_t) k], *linkLAFs[(size_t) k], juce::dontSendNotification);

    setupSlider (linkMinSlider, linkMinLAF, juce::dontSendNotification);
    setupSlider (linkMaxSlider, linkMaxLAF, juce::dontSendNotification);

    addMouseListener (this, true);

    qLinkCaption.setClickingTogglesState (true);
    qLinkCaption.setLookAndFeel (&qLinkCaptionLAF);
    addAndMakeVisible (qLinkCaption);
    qLinkCaption.addListener (this);
    qLinkCaption.setAlpha (0.0f);

    // The panel covers the page in front of the response graph: only its controls take clicks.
    setInterceptsMouseClicks (false, true);
}

EQ_SldrGUI::~EQ_SldrGUI()
{
    // The attachments go before any control, so none outlives the control it is bound to; the four
    // lists hold only non-owning pointers and are just emptied.
    stopTimer (linkTimerId);
    removeMouseListener (this);
    sliderAttachments.clear();
    buttonAttachments.clear();

    minQSliders.clear();
    maxQSliders.clear();
    gainSliders.clear();
    linkButtons.clear();

    for (auto* s : { &linkMinSlider, &linkMaxSlider })
        s->setLookAndFeel (nullptr);

    qLinkCaption.setLookAndFeel (nullptr);

    for (int k = 0; k < numBands; ++k)
    {
        const auto i = (size_t) k;
        gainFaders[i]->setLookAndFeel (nullptr);
        minQKnobs[i]->setLookAndFeel (nullptr);
        maxQKnobs[i]->setLookAndFeel (nullptr);
        linkToggles[i]->setLookAndFeel (nullptr);
        activeSwitches[i]->setLookAndFeel (nullptr);
    }
}

//==============================================================================
void EQ_SldrGUI::setupSlider (MSlider& s, LAFs::SliderLAF& laf, juce::NotificationType)
{
    s.addListener (this);
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    // A NoImage look-and-feel is not installed, so the slider keeps its default drawing.
    if (laf.sliderType != LAFs::SliderLAF::NoImage)
        s.setLookAndFeel (&laf);

    addAndMakeVisible (s);

    const auto name = s.getName();

    // Sorting goes by substring of the name, and "minq" is tested first; a slider whose name holds
    // none of the three joins no list.
    if (name.contains ("minq"))
        minQSliders.add (&s);
    else if (name.contains ("maxq"))
        maxQSliders.add (&s);
    else if (name.contains ("eqgain"))
        gainSliders.add (&s);

    if (laf.sliderType == LAFs::SliderLAF::BandGainSlider)
    {
        laf.valueBoxAlwaysShown = true;
        // This replaces the style set above, so gain faders drag vertically only.
        s.setSliderStyle (juce::Slider::RotaryVerticalDrag);

        // The faders stand side by side over the whole response graph: only the drawn column is the
        // control, so a press beside it reaches the graph and its read-out.
        s.hitTestMode = 1;
        s.hitRect = { LayoutTables::BandPanel::gainFaderColumnX, 0.0f, LayoutTables::BandPanel::gainFaderColumnW, 1.0f };
    }
    else if (laf.sliderType == LAFs::SliderLAF::QKnob)
    {
        // Q knobs drag horizontally only, replacing the style set above.
        s.setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    }
}

void EQ_SldrGUI::setupButton (MToggleButton& b, LAFs::ButtonLAF& laf, juce::NotificationType n)
{
    b.setClickingTogglesState (true);
    b.setLookAndFeel (&laf);
    addAndMakeVisible (b);
    b.addListener (this);

    // With sendNotification the click handler runs once at once, as if the button had been
    // clicked.
    if (n == juce::sendNotification)
        buttonClicked (&b);

    // Only names holding "linkeq" become link buttons, so unnamed toggles never take part in
    // linking.
    if (b.getName().contains ("linkeq"))
        linkButtons.add (&b);

    if (laf.buttonType == LAFs::ButtonLAF::ActiveButton)
    {
        // Only the drawn circle of a band switch takes clicks.
        b.hitTestMode = 2;
        b.circleCentre = { 1.0f, 1.0f };
        b.circleRadius = 0.75f;
    }
}

void EQ_SldrGUI::setSliderPos (int x, int y, int w, int h, MSlider& s, LAFs::SliderLAF& laf)
{
    // The rectangle is in the band panel's grid units; gridToPixels scales it to the panel's
    // current size.
    const LayoutTables::UnitRect grid { (float) x, (float) y, (float) w, (float) h };
    ControlPlacement::place (s, laf, toBounds (LayoutTables::BandPanel::gridToPixels (grid, getWidth(), getHeight())));

    // JUCE refuses a drag distance of 0: a panel laid out at zero size keeps 1 pixel.
    if (laf.sliderType == LAFs::SliderLAF::QKnob)
    {
        s.setMouseDragSensitivity (juce::jmax (1, s.getWidth()));

        // The value is written beside the knob's track, so every Q can be read at a glance.
        const auto textX = (int) (LayoutTables::BandPanel::qKnobValueTextX * (float) s.getWidth());
        laf.valueTextArea = { textX, 0, s.getWidth() - textX, s.getHeight() };
    }
    else if (laf.sliderType == LAFs::SliderLAF::BandGainSlider)
        s.setMouseDragSensitivity (juce::jmax (1, (int) (0.9 * s.getHeight())));
}

void EQ_SldrGUI::resized()
{
    using namespace LayoutTables;
    const auto w = getWidth();
    const auto h = getHeight();

    const auto placeButton = [w, h] (juce::Button& b, LAFs::ButtonLAF& laf, UnitRect r) {
        ControlPlacement::place (b, laf, toBounds (pageToPixels (r, w, h)));
    };

    const auto placeSlider = [this] (MSlider& s, LAFs::SliderLAF& laf, UnitRect g) {
        setSliderPos ((int) g.x, (int) g.y, (int) g.w, (int) g.h, s, laf);
    };

    for (int k = 0; k < numBands; ++k)
        placeButton (*linkToggles[(size_t) k], *linkLAFs[(size_t) k], BandPanel::linkButton (k));
    for (int k = 0; k < numBands; ++k)
        placeSlider (*gainFaders[(size_t) k], *gainLAFs[(size_t) k], BandPanel::gainFaderGrid (k));
    for (int k = 0; k < numBands; ++k)
        placeButton (*activeSwitches[(size_t) k], *activeLAFs[(size_t) k], BandPanel::onOffSwitch (k));
    for (int k = 0; k < numBands; ++k)
        placeSlider (*maxQKnobs[(size_t) k], *maxQLAFs[(size_t) k], BandPanel::maxQKnobGrid (k));
    for (int k = 0; k < numBands; ++k)
        placeSlider (*minQKnobs[(size_t) k], *minQLAFs[(size_t) k], BandPanel::minQKnobGrid (k));

    placeButton (qLinkCaption, qLinkCaptionLAF, BandPanel::qLinkCaption);
    placeSlider (linkMaxSlider, linkMaxLAF, BandPanel::linkMaxKnobGrid);
    placeSlider (linkMinSlider, linkMinLAF, BandPanel::linkMinKnobGrid);
}

juce::Rectangle<int> EQ_SldrGUI::frequencyLabelBounds (int band) const
{
    const auto r = LayoutTables::BandPanel::frequencyLabel (band);
    const auto sx = (float) getWidth() / LayoutTables::pageWidth;
    const auto sy = (float) getHeight() / LayoutTables::pageHeight;
    // Page units are scaled per axis and each edge is rounded: on a 1284-pixel-wide panel (642
    // units), x = 10.3 gives round(20.6) = 21.
    return { (int) std::lround (r.x * sx), (int) std::lround (r.y * sy), (int) std::lround (r.w * sx), (int) std::lround (r.h * sy) };
}

juce::StringArray EQ_SldrGUI::frequencyLabelTexts() const
{
    juce::StringArray texts;

    // One label per frequency of the scale the processor selects now, truncated to whole hertz.
    for (const auto frequency : Globals::scaleWraperArray.getReference (scaleIndex()))
        texts.add (juce::String ((int) frequency));

    return texts;
}

void EQ_SldrGUI::paint (juce::Graphics& g)
{
    bandOverlayImage.drawStretched (g, getLocalBounds());

    auto font = juce::Font (10.0f, juce::Font::plain).withHorizontalScale (0.75f);
    const auto texts = frequencyLabelTexts();

    for (int k = 0; k < texts.size(); ++k)
    {
        g.setColour (juce::Colours::white);
        // 13.5 page units scaled to the panel: a panel 612 pixels high (306 units) gives 27-pixel
        // text.
        font.setHeight (13.5f * (float) getHeight() / LayoutTables::pageHeight);
        g.setFont (font);
        g.setOpacity (0.9f);
        g.drawFittedText (texts[k], frequencyLabelBounds (k), juce::Justification::centred, 1);
    }
}

//==============================================================================
int EQ_SldrGUI::bandOfLinkButton (const juce::Button* b) const
{
    for (auto* link : linkButtons)
        if (link == b)
            return juce::jlimit (0, numBands - 1, b->getName().substring (linkIndexCharacter).getIntValue());

    // -1 marks a button that is not a link toggle; callers return on it.
    return -1;
}

int EQ_SldrGUI::countLinkedBands() const
{
    int n = 0;

    for (auto* link : linkButtons)
        n += link->getToggleState() ? 1 : 0;

    return n;
}

void EQ_SldrGUI::setExtra (double value, const juce::String& key)
{
    audioProcessor.setEXTRAState (value, key, Globals::pEXTRATree);
}

double EQ_SldrGUI::readExtra (const juce::String& key)
{
    // A missing entry reads as a text whose numeric value is 0 (the knob's range then gives 0.1).
    const auto value = StateBlob::readNumber (audioProcessor.getEXTRAState (key, Globals::pEXTRATree));
    // NaN or infinite entries read as 0 as well.
    return std::isfinite (value) ? value : 0.0;
}

void EQ_SldrGUI::sliderValueChanged (juce::Slider* s)
{
    // While isApplyingState() is true, the values that arrive are not pushed between knobs.
    if (isApplyingState())
        return;

    // 1. A band's own pair: the knob that moved pushes the other along.
    for (int k = 0; k < maxQSliders.size() && k < minQSliders.size(); ++k)
    {
        auto* maxQ = maxQSliders[k];
        auto* minQ = minQSliders[k];

        // For example, min-Q 2 with max-Q dragged to 1.5 sets min-Q to 1.5 asynchronously;
        // dragging min-Q above max-Q pushes max-Q up the same way.
        if (maxQ->getValue() < minQ->getValue() && s == maxQ)
            minQ->setValue (maxQ->getValue(), juce::sendNotificationAsync);

        if (maxQ->getValue() < minQ->getValue() && s == minQ)
            maxQ->setValue (minQ->getValue(), juce::sendNotificationAsync);
    }

    const auto isLinkKnob = s == &linkMinSlider || s == &linkMaxSlider;

    // Each link-knob move restarts the window, so the band knobs that follow in step 3 are not
    // unlinked by step 4.
    if (isLinkKnob)
        startTimer (linkTimerId, linkWindowMs);

    // 2. The link pair, the same way.
    if (linkMaxSlider.getValue() < linkMinSlider.getValue() && s == &linkMaxSlider)
        linkMinSlider.setValue (linkMaxSlider.getValue(), juce::sendNotification);

    if (s == &linkMinSlider && linkMaxSlider.getValue() < linkMinSlider.getValue())
        linkMaxSlider.setValue (linkMinSlider.getValue(), juce::sendNotification);

    // 3. The group follows the link knobs.
    if (isLinkKnob)
    {
        // Index k here is the band, because link toggles and Q knobs were listed in band order.
        for (int k = 0; k < linkButtons.size(); ++k)
        {
            if (linkButtons[k]->getToggleState())
            {
                minQSliders[k]->setValue (linkMinSlider.getValue(), juce::sendNotification);
                maxQSliders[k]->setValue (linkMaxSlider.getValue(), juce::sendNotification);
            }
        }
    }

    // 4. A linked band whose own knob moved outside the link window leaves the group, keeping its Q.
    for (int k = 0; k < linkButtons.size() && k < minQSliders.size() && k < maxQSliders.size(); ++k)
    {
        auto* link = linkButtons[k];

        // Outside the link window, moving a linked band's own knob unlinks it. The toggle changes
        // without notification, so buttonClicked does not restore the backup, and the parameter is
        // cleared separately so the host sees the change.
        if ((s == minQSliders[k] || s == maxQSliders[k]) && link->getToggleState() && ! isTimerRunning (linkTimerId))
        {
            link->setToggleState (false, juce::dontSendNotification);
            link->repaint();
            link->setButtonText (unlinkedText);

            if (auto* parameter = audioProcessor.apvts.getParameter (Globals::pLinkEqBtnArray[k]))
                parameter->setValueNotifyingHost (0.0f);
        }
    }
}

void EQ_SldrGUI::buttonClicked (juce::Button* b)
{
    const auto k = bandOfLinkButton (b);

    if (k < 0 || isApplyingState())
        return;

    // The window covers the Q changes this handler makes, so step 4 of sliderValueChanged does not
    // unlink the band they move.
    startTimer (linkTimerId, linkWindowMs);
    const auto linked = b->getToggleState();

    // Leaving the group restores the Q pair saved when the band joined.
    if (! linked)
    {
        maxQSliders[k]->setValue (readExtra (Globals::pMaxQBackupArray[k]), juce::sendNotification);
        minQSliders[k]->setValue (readExtra (Globals::pMinQBackupArray[k]), juce::sendNotification);
    }
    else
    {
        // Joining saves the band's own Q pair before the link knobs overwrite it.
        setExtra (minQSliders[k]->getValue(), Globals::pMinQBackupArray[k]);
        setExtra (maxQSliders[k]->getValue(), Globals::pMaxQBackupArray[k]);
    }

    const auto n = countLinkedBands();

    // With no band linked, both link knobs return to 0.
    if (n == 0)
    {
        linkMinSlider.setValue (0.0, juce::sendNotificationAsync);
        linkMaxSlider.setValue (0.0, juce::sendNotificationAsync);
    }
    else if (n == 1 && linked)
    {
        // The first band to join gives the link knobs its Q pair, and every band's pair is then
        // saved as its backup.
        linkMinSlider.setValue (minQSliders[k]->getValue(), juce::sendNotification);
        linkMaxSlider.setValue (maxQSliders[k]->getValue(), juce::sendNotification);

        for (int j = 0; j < minQSliders.size() && j < maxQSliders.size(); ++j)
        {
            setExtra (minQSliders[j]->getValue(), Globals::pMinQBackupArray[j]);
            setExtra (maxQSliders[j]->getValue(), Globals::pMaxQBackupArray[j]);
        }
    }
    else if (n >= 2 && linked)
    {
        // A band joining an existing group takes the link knobs' values.
        minQSliders[k]->setValue (linkMinSlider.getValue(), juce::sendNotification);
        maxQSliders[k]->setValue (linkMaxSlider.getValue(), juce::sendNotification);
    }
}

void EQ_SldrGUI::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = juce::ModifierKeys::currentModifiers;

    // Alt with the left button resets a Q knob to its band default; a band with no default gets 0.
    if (! (mods.isAltDown() && mods.isLeftButtonDown()))
        return;

    for (int k = 0; k < minQSliders.size() && k < maxQSliders.size(); ++k)
    {
        if (e.eventComponent == minQSliders[k])
            minQSliders[k]->setValue (k < Globals::minQDefaultValues.size() ? Globals::minQDefaultValues[k] : 0.0f, juce::sendNotification);

        if (e.eventComponent == maxQSliders[k])
            maxQSliders[k]->setValue (k < Globals::maxQDefaultValues.size() ? Globals::maxQDefaultValues[k] : 0.0f, juce::sendNotification);
    }
}

void EQ_SldrGUI::timerCallback (int timerID)
{
    // Stopped on its first tick, the timer runs as a one-shot window of linkWindowMs, which
    // isTimerRunning reports.
    if (timerID == linkTimerId)
        stopTimer (linkTimerId);
}
