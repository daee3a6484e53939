#include "tools/guide/EditorScreenshots.h"

#include "editor/PluginEditor.h"
#include "pages/EQGUI.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"

namespace
{
/** Without an X server JUCE knows no display; the editor sizes itself against one, so give it a
    plain 1920 × 1080 screen (the size the hosts here run with). */
void ensureHeadlessDisplay()
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    if (! displays.displays.isEmpty())
        return;

    juce::Displays::Display screen;
    screen.isMain = true;
    screen.totalArea = screen.userArea = { 0, 0, 1920, 1080 };
    screen.scale = 1.0;
    screen.dpi = 96.0;
    displays.displays.add (screen);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void setParameter (PluginProcessor& processor, const juce::String& id, float value)
{
    if (auto* p = processor.apvts.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** A few presets in the browser's folder, so that its picture shows folders, files and a favourite. */
void writeExamplePresets (PluginProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    for (const auto* name : { "Mix Bus/Glue", "Mix Bus/Open Top", "Vocals/Presence Lift", "Vocals/Warm Body",
                              "Mastering/Gentle Tilt", "Mastering/Low End Focus" })
    {
        const auto file = PlatformPaths::presetsFolder().getChildFile (juce::String (name) + Globals::PresetExtention);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (state.getData(), state.getSize());
    }
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out) && out.getStatus().wasOk();
}

juce::Image snapshot (juce::Component& c, float scale)
{
    // The image-strip look-and-feels attach on their first paint: paint once, let their messages
    // run, then take the picture.
    (void) c.createComponentSnapshot (c.getLocalBounds());
    pumpMessages (150);
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}
} // namespace

juce::StringArray EditorScreenshots::writeAll (const juce::File& folder, float scale, const std::vector<EditorCallouts::Callout>& callouts)
{
    ensureHeadlessDisplay();
    juce::StringArray failed;

    // The about box names the plug-in format: show the one a Linux user meets first, as a host
    // would construct it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    auto processor = std::make_unique<PluginProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->prepareToPlay (48000.0, 512); // the response view measures through the prepared engine

    // A gentle, visible curve and some drive, so the pictures show the controls doing something.
    const std::pair<int, float> bandGains[] = { { 1, 3.0f }, { 3, -2.5f }, { 5, 1.5f }, { 6, -1.0f }, { 8, 4.0f } };
    for (const auto& [band, gainDb] : bandGains)
        setParameter (*processor, Globals::pEqGainArray[band], gainDb);
    setParameter (*processor, Globals::pDriveSldr, 40.0f);
    setParameter (*processor, Globals::pDriveSatSliderArray[1], 35.0f);
    setParameter (*processor, Globals::pDriveSatSliderArray[3], 20.0f);
    writeExamplePresets (*processor);

    {
        auto editor = std::make_unique<PluginEditor> (*processor);
        editor->setVisible (true);
        auto& panel = editor->mainPanel;
        pumpMessages (200);
        panel.helpStrip.textEnabled = true; // the help strip's pause after opening is over

        auto shoot = [&] (const char* fileName, LabelDisplay::TooltipEnum help) {
            panel.helpStrip.sendChangedComponent (help);
            pumpMessages (100);

            const auto picture = snapshot (*editor, scale);
            if (! writePng (picture, folder.getChildFile (fileName)))
                failed.add (fileName);

            // The markers are placed from the editor as it stands now, the picture's own layout.
            const auto name = juce::File::createFileWithoutCheckingPath (fileName).getFileNameWithoutExtension();
            if (const auto marked = EditorCallouts::forPicture (callouts, name); ! marked.empty())
            {
                const auto numberedName = name + "-numbered.png";
                if (! writePng (EditorCallouts::draw (picture, scale, *editor, marked, failed), folder.getChildFile (numberedName)))
                    failed.add (numberedName);
            }
        };

        panel.panelSwitch.setValue (0, juce::sendNotificationSync);
        panel.eqPage.graphTypeSelector.setValue (EQGUI::SlidersOnly, juce::sendNotificationSync);
        shoot ("eq-page.png", LabelDisplay::GraphSlidersTooltip);

        panel.eqPage.graphTypeSelector.setValue (EQGUI::ResponseGraph, juce::sendNotificationSync);
        pumpMessages (600); // a few of the view's measurements
        shoot ("response-view.png", LabelDisplay::GraphResponseTooltip);

        panel.panelSwitch.setValue (1, juce::sendNotificationSync);
        shoot ("drive-page.png", LabelDisplay::DrivePageTooltip);

        panel.panelSwitch.setValue (0, juce::sendNotificationSync);
        panel.eqPage.graphTypeSelector.setValue (EQGUI::SlidersOnly, juce::sendNotificationSync);
        auto& browser = panel.presetManager;
        browser.presetNameBox.triggerClick();
        pumpMessages (300);

        // Show a folder with a few presets, one of them a favourite.
        const auto mixBus = PlatformPaths::presetsFolder().getChildFile ("Mix Bus");
        browser.listModel.setFavorite (mixBus.getChildFile ("Glue" + Globals::PresetExtention));
        browser.rebuildTree (mixBus);
        browser.listModel.setDirectory (mixBus);
        browser.presetList.updateContent();
        pumpMessages (200);
        shoot ("preset-browser.png", LabelDisplay::NoTooltip);

        if (browser.isOpen())
        {
            browser.closeButton.triggerClick();
            pumpMessages (300);
        }

        editor->openAboutBox();
        pumpMessages (300); // the editor's timer shows the box

        // The box alone, at twice the scale: in the guide it sits in a narrow column beside the
        // menu's text, where the whole editor would print its lines too small to read.
        {
            const auto aboutScale = 2.0f * scale;
            const auto box = (editor->versionWindow.getBounds().toFloat() * aboutScale).getSmallestIntegerContainer();
            const auto picture = snapshot (*editor, aboutScale).getClippedImage (box);
            if (! writePng (picture, folder.getChildFile ("about-box.png")))
                failed.add ("about-box.png");
        }

        editor.reset();
        pumpMessages (100);
    }

    processor->releaseResources();
    processor.reset();
    pumpMessages (100);
    return failed;
}

bool EditorScreenshots::writeWithSettings (const juce::File& file, float scale, const std::function<void (PluginProcessor&)>& setUp)
{
    ensureHeadlessDisplay();
    auto processor = std::make_unique<PluginProcessor>();
    processor->prepareToPlay (48000.0, 512);
    setUp (*processor);

    bool written = false;
    {
        auto editor = std::make_unique<PluginEditor> (*processor);
        editor->setVisible (true);
        auto& panel = editor->mainPanel;
        pumpMessages (200);
        panel.panelSwitch.setValue (0, juce::sendNotificationSync);
        panel.eqPage.graphTypeSelector.setValue (EQGUI::SlidersOnly, juce::sendNotificationSync);
        panel.helpStrip.sendChangedComponent (LabelDisplay::NoTooltip);
        pumpMessages (100);
        written = writePng (snapshot (*editor, scale), file);
        editor.reset();
        pumpMessages (100);
    }

    processor->releaseResources();
    return written;
}
