#pragma once

#include "../controls/ControlTestSupport.h"
#include "../processor/ProcessorTestSupport.h"

#include "editor/PluginEditor.h"
#include "editor/PluginGUI.h"
#include "processor/PluginProcessor.h"

#include <memory>

/** What the editor tests share: a processor whose user data lives in a temporary folder, a headless
    window to put the panel or the editor in, and stand-ins for the pages' controls that the panel
    acts on (band gain faders bound to their parameters, Q knobs, drive faders). */
namespace skyloop::test
{
/** The band and drive controls the panel acts on, named and bound as the pages name and bind theirs. */
struct FakePages
{
    explicit FakePages (PluginProcessor& p)
    {
        for (int band = 0; band < Globals::numBands; ++band)
        {
            auto* gain = gains.add (new MSlider());
            gain->setName (Globals::pEqGainArray[band]);
            gainAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (p.apvts, Globals::pEqGainArray[band], *gain));

            auto* minQ = minQs.add (new MSlider());
            minQ->setName (Globals::pMinQArray[band]);
            auto* maxQ = maxQs.add (new MSlider());
            maxQ->setName (Globals::pMaxQArray[band]);
        }

        for (int k = 0; k < Globals::numDrives; ++k)
        {
            auto* fader = drives.add (new MSlider());
            fader->setName (Globals::pDriveSatSliderArray[k]);
        }

        graphTypeSelector.setRange (0.0, 2.0, 1.0);
        graphTypeSelector.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        graphTypeSelector.setName (Globals::pGraphTypeSldr);
    }

    /** Lays the controls out on the pages (gain faders in a row, Q knobs above, drive faders on the other). */
    void layOut()
    {
        for (int band = 0; band < Globals::numBands; ++band)
        {
            eqPage.addAndMakeVisible (gains[band]);
            gains[band]->setBounds (60 + 50 * band, 120, 40, 150);
            eqPage.addAndMakeVisible (minQs[band]);
            minQs[band]->setBounds (60 + 50 * band, 60, 40, 25);
            eqPage.addAndMakeVisible (maxQs[band]);
            maxQs[band]->setBounds (60 + 50 * band, 30, 40, 25);
        }

        for (int k = 0; k < Globals::numDrives; ++k)
        {
            drivePage.addAndMakeVisible (drives[k]);
            drives[k]->setBounds (60 + 80 * k, 100, 40, 150);
        }

        eqPage.addAndMakeVisible (graphTypeSelector);
        graphTypeSelector.setBounds (10, 5, 40, 20);
    }

    PluginGUI::PageLinks links()
    {
        layOut();
        PluginGUI::PageLinks l;
        l.eqPage = &eqPage;
        l.drivePage = &drivePage;
        l.graphTypeSelector = &graphTypeSelector;
        l.currentQReadout = currentQReadout.get();
        l.showActualQValue = [this] (juce::Component* c) { lastShownQ = c; };

        for (int band = 0; band < Globals::numBands; ++band)
        {
            l.gainSliders.add (gains[band]);
            l.minQSliders.add (minQs[band]);
            l.maxQSliders.add (maxQs[band]);
        }

        for (auto* d : drives)
            l.driveFaders.add (d);

        return l;
    }

    juce::Component eqPage, drivePage;
    juce::OwnedArray<MSlider> gains, minQs, maxQs, drives;
    MSlider graphTypeSelector;
    std::unique_ptr<LabelDisplay> currentQReadout;
    juce::Component* lastShownQ = nullptr;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> gainAttachments;
};

/** A processor, a headless window and the main panel in it at the design size. */
class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<PluginProcessor>();
        window = std::make_unique<TestWindow> (juce::Rectangle<int> (0, 0, 931, 489));
    }

    void TearDown() override
    {
        editor.reset();
        panel.reset();
        pages.reset();
        window.reset();
        processor.reset();
        pumpMessages();
    }

    /** Builds the panel (after the test has prepared the state it should open on). */
    PluginGUI& openPanel (bool withPages = true)
    {
        panel = std::make_unique<PluginGUI> (*processor);

        if (withPages)
        {
            pages = std::make_unique<FakePages> (*processor);
            pages->currentQReadout = std::make_unique<LabelDisplay> (*processor, LabelDisplay::ReadoutMode);
            panel->attachPages (pages->links());
        }

        window->addAndMakeVisible (*panel);
        panel->setBounds (0, 0, 931, 489);
        pumpMessages();
        (void) panel->createComponentSnapshot (panel->getLocalBounds()); // the look-and-feels attach on their first paint
        panel->helpStrip.textEnabled = true;                             // the help strip's pause after opening is over
        return *panel;
    }

    /** Builds the whole editor in the window, which takes the editor's size. */
    PluginEditor& openEditor()
    {
        editor = std::make_unique<PluginEditor> (*processor);
        window->setSize (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
        return *editor;
    }

    float parameter (const juce::String& id) const
    {
        return processor->apvts.getRawParameterValue (id)->load();
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* p = processor->apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    juce::var extra (const juce::String& key) const { return processor->getEXTRAState (key, Globals::pEXTRATree); }
    void setExtra (const juce::var& v, const juce::String& key) { processor->setEXTRAState (v, key, Globals::pEXTRATree); }

    ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<FakePages> pages;
    std::unique_ptr<PluginGUI> panel;
    std::unique_ptr<PluginEditor> editor;
};
} // namespace skyloop::test
