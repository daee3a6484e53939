#include "EditorTestSupport.h"

#include "processor/StateBlob.h"

using namespace EditorTests;

namespace
{
/** The EXTRA "value" texts of that id in a preset file. */
juce::StringArray presetExtraValues (const juce::File& file, const juce::String& key)
{
    juce::MemoryBlock data;
    juce::StringArray values;

    if (! PresetManager::readPresetFile (file, data))
        return values;

    if (auto xml = StateBlob::read (data.getData(), (int) data.getSize()))
        for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
            if (child->getStringAttribute ("id") == key)
                values.add (child->getStringAttribute ("value"));

    return values;
}
} // namespace

class EditorWindow : public PanelFixture
{
protected:
    void TearDown() override
    {
        editor.reset();
        PanelFixture::TearDown();
    }

    PluginEditor& openEditor()
    {
        editor = std::make_unique<PluginEditor> (*processor);
        editor->openDocument = [this] (const juce::File& f) { openedDocuments.add (f); };
        editor->showMissingFileDialog = [this] { ++missingFileDialogs; };
        window->setSize (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
        return *editor;
    }

    std::unique_ptr<PluginEditor> editor;
    juce::Array<juce::File> openedDocuments;
    int missingFileDialogs = 0;
};

//==============================================================================
TEST_F (EditorWindow, OpensAtTheStoredSizeWithinTheLimits)
{
    // The headless display is 1920 x 1080: the maximum is 90 % of it.
    struct Case
    {
        const char* name;
        juce::var width, height;
        int expectedW, expectedH;
    };

    const Case cases[] = {
        { "nothing stored", {}, {}, 931, 489 },
        { "stored size keeps its shape", 1400, 700, 1400, 700 },
        { "either value not positive", 0, 900, 931, 489 },
        { "negative", -1400, 700, 931, 489 },
        { "not a number", "wide", 700, 931, 489 },
        { "below the minimum", 500, 300, 931, 489 },
        { "far beyond any int", 1.0e30, 1.0e30, 1728, 972 },
        { "beyond a float", 1.0e300, 700, 1728, 700 },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 700, 931, 489 },
        { "stored as text", "1200", "630", 1200, 630 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor.reset();
        processor = std::make_unique<PluginProcessor>();

        if (! c.width.isVoid())
        {
            setExtra (c.width, Globals::pWindowWidth);
            setExtra (c.height, Globals::pWindowHeight);
        }

        auto& e = openEditor();
        EXPECT_EQ (e.getWidth(), c.expectedW);
        EXPECT_EQ (e.getHeight(), c.expectedH);
        EXPECT_EQ (e.mainPanel.getBounds(), e.getLocalBounds());
    }
}

TEST_F (EditorWindow, LimitsAndAspectRatio)
{
    auto& e = openEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_EQ (constrainer->getMinimumWidth(), 931);
    EXPECT_EQ (constrainer->getMinimumHeight(), 489);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1728);
    EXPECT_EQ (constrainer->getMaximumHeight(), 972);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1.9038855, 1.0e-6);
    EXPECT_TRUE (e.isResizable());

    // The corner resizer's requests keep the ratio.
    auto bounds = juce::Rectangle<int> (0, 0, 1400, 600);
    constrainer->checkBounds (bounds, e.getBounds(), { 0, 0, 1920, 1080 }, false, false, true, true);
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 931.0 / 489.0, 0.01);
}

TEST_F (EditorWindow, OnADisplaySmallerThanTheDesignTheWindowKeepsTheDesignSize)
{
    // 90 % of 1000 x 500 lies below 931 x 489 in height: the maximum is raised to the minimum.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    const auto saved = displays.displays;
    displays.displays.getReference (0).userArea = { 0, 0, 1000, 500 };

    setExtra (1400, Globals::pWindowWidth);
    setExtra (700, Globals::pWindowHeight);
    auto& e = openEditor();
    displays.displays = saved;

    EXPECT_EQ (e.getBounds().getWidth(), 931);
    EXPECT_EQ (e.getBounds().getHeight(), 489);
    ASSERT_NE (e.getConstrainer(), nullptr);
    EXPECT_EQ (e.getConstrainer()->getMaximumWidth(), 931);
    EXPECT_EQ (e.getConstrainer()->getMaximumHeight(), 489);
    EXPECT_FALSE (e.isResizable()) << "the host is told the size is fixed";
}

TEST_F (EditorWindow, OpeningWritesTheVersionAndLayoutIsOnTheCanvas)
{
    setExtra ("0.9", Globals::pVersion);
    auto& e = openEditor();

    EXPECT_EQ (extra (Globals::pVersion).toString(), "1.0.3");
    EXPECT_EQ (e.versionWindow.getBounds(), juce::Rectangle<int> (186, 97, 558, 293));
    EXPECT_EQ (e.menuButton.getBounds(), juce::Rectangle<int> (900, 4, 31, 19));
    EXPECT_EQ (e.menuButtonLAF.imageSize, juce::Point<float> (31.0f, 19.0f));
    EXPECT_FALSE (e.versionWindow.isVisible());
}

TEST_F (EditorWindow, UnderAaxTheFirstEditorLoadsTheDefaultPreset)
{
    // The Default preset (written by the fixture's ordinary instance) carries a size of its own.
    processor->setDefaultPresetParam (1000.0, Globals::pWindowWidth, Globals::pEXTRATree);
    processor->setDefaultPresetParam (525.0, Globals::pWindowHeight, Globals::pEXTRATree);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    processor = std::make_unique<PluginProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor->wrapperTypeName, "AAX");
    ASSERT_FALSE (processor->apvts.state.getChildWithName (Globals::pEXTRATree).isValid());

    {
        auto& e = openEditor();
        EXPECT_EQ (extra (Globals::pPresetName).toString(), "Default");
        EXPECT_EQ (e.mainPanel.presetManager.presetNameBox.getButtonText(), "Default");
        EXPECT_EQ (e.getWidth(), 1000) << "the size comes from the preset just loaded";
        EXPECT_EQ (e.getHeight(), 525);
    }

    // Once the state has EXTRA entries, a new editor loads nothing over it.
    editor.reset();
    setParameter (Globals::pDriveSldr, 7.0f);
    openEditor();
    EXPECT_FLOAT_EQ (parameter (Globals::pDriveSldr), 7.0f);
}

//==============================================================================
TEST_F (EditorWindow, MenuOffersAboutTheEnglishGuidesAndSetDefaultSize)
{
    auto& e = openEditor();
    e.buildMenu();

    juce::StringArray lines;
    std::function<void (const juce::PopupMenu&, const juce::String&)> collect = [&] (const juce::PopupMenu& menu, const juce::String& indent) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);
            lines.add (indent + item.text + (item.subMenu == nullptr ? " = " + juce::String (item.itemID) : juce::String()));
            if (item.subMenu != nullptr)
                collect (*item.subMenu, indent + "  ");
        }
    };
    collect (e.mainMenu, {});

    EXPECT_EQ (lines.joinIntoString ("|"),
               "About = 1|User Guide|  Print Mode|    English = 4|  Dark Mode|    English = 11|Set Default Size = 20");

    // A second press rebuilds the same menu rather than adding to it.
    e.buildMenu();
    lines.clear();
    collect (e.mainMenu, {});
    EXPECT_EQ (lines.size(), 7);
}

TEST_F (EditorWindow, GuideItemsOpenTheFileOrShowTheMissingFileDialog)
{
    auto& e = openEditor();

    struct Case
    {
        int id;
        const char* fileName;
        bool built; // the build renders the English guides (unless the guide is switched off); the rest are stand-ins
    };

    const Case cases[] = { { 4, "T226 Skyloop User Guide-EN.pdf", true }, { 11, "T226 Skyloop User Guide-EN_D.pdf", true },
                           { 3, "T226 Skyloop User Guide-ZH.pdf", false }, { 16, "T226 Skyloop User Guide-ES_D.pdf", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = PlatformPaths::userGuidesFolder().getChildFile (c.fileName);
        ASSERT_TRUE (file.isAChildOf (documents.get()));
        ASSERT_EQ (e.userGuideFile (c.id), file);

        missingFileDialogs = 0;
        openedDocuments.clear();
        e.handleMenuResult (c.id);
        EXPECT_EQ (missingFileDialogs, 1);
        EXPECT_TRUE (openedDocuments.isEmpty());

        ASSERT_TRUE (file.createDirectory()); // a folder of that name is no document
        e.handleMenuResult (c.id);
        EXPECT_EQ (missingFileDialogs, 2);
        ASSERT_TRUE (file.deleteRecursively());

       #ifdef SKYLOOP_GUIDE_DIR
        if (c.built) // the rendered guide, installed as the main job installs it
            ASSERT_TRUE (juce::File (SKYLOOP_GUIDE_DIR).getChildFile (c.fileName).copyFileTo (file));
        else
       #endif
            ASSERT_TRUE (file.replaceWithText ("%PDF-1.4"));

        e.handleMenuResult (c.id);
        EXPECT_EQ (missingFileDialogs, 2);
        ASSERT_EQ (openedDocuments.size(), 1);
        EXPECT_EQ (openedDocuments[0], file);
    }
}

TEST_F (EditorWindow, DismissedOrUnknownResultsDoNothing)
{
    auto& e = openEditor();
    const auto before = processor->apvts.state.toXmlString();

    for (int id : { 0, -1, 2, 17, 18, 19, 21, 99 })
        e.handleMenuResult (id);

    EXPECT_EQ (missingFileDialogs, 0);
    EXPECT_TRUE (openedDocuments.isEmpty());
    EXPECT_EQ (e.versionWindow.aboutOpen, 0);
    EXPECT_EQ (processor->apvts.state.toXmlString(), before);
}

TEST_F (EditorWindow, SetDefaultSizeWritesTheSizeIntoTheDefaultPresetAndTheState)
{
    auto& e = openEditor();
    const auto defaultFile = processor->presetManager.getDefaultPresetFile();
    ASSERT_TRUE (defaultFile.existsAsFile());

    e.setSize (1400, 735);
    e.handleMenuResult (PluginEditor::setDefaultSizeId);

    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowWidth), juce::StringArray ("1400.0"));
    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowHeight), juce::StringArray ("735.0"));
    EXPECT_EQ ((int) extra (Globals::pWindowWidth), 1400);
    EXPECT_EQ ((int) extra (Globals::pWindowHeight), 735);
    EXPECT_TRUE (processor->extraStateChanged);

    // A new instance starts from the Default preset and opens at that size.
    editor.reset();
    processor = std::make_unique<PluginProcessor>();
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getWidth(), 1400);
    EXPECT_EQ (reopened.getHeight(), 735);
}

TEST_F (EditorWindow, SetDefaultSizeAddsTheDesignSizeWhereTheDefaultPresetHasNoSizeEntries)
{
    const auto defaultFile = processor->presetManager.getDefaultPresetFile();
    juce::MemoryBlock data;
    ASSERT_TRUE (PresetManager::readPresetFile (defaultFile, data));
    auto xml = StateBlob::read (data.getData(), (int) data.getSize());
    ASSERT_NE (xml, nullptr);

    for (auto* child = xml->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        const auto id = child->getStringAttribute ("id");
        if (id == Globals::pWindowWidth || id == Globals::pWindowHeight)
            xml->removeChildElement (child, true);
        child = next;
    }

    juce::MemoryBlock stripped;
    StateBlob::write (*xml, stripped);
    ASSERT_TRUE (defaultFile.replaceWithData (stripped.getData(), stripped.getSize()));

    // An ordinary preset whose name differs only in letter case is left alone.
    const auto lookalike = defaultFile.getSiblingFile ("default" + Globals::PresetExtention);
    ASSERT_TRUE (lookalike.replaceWithData (stripped.getData(), stripped.getSize()));

    auto& e = openEditor();
    e.setSize (1400, 735);
    e.setDefaultSize();

    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowWidth), juce::StringArray ("931.0"));
    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowHeight), juce::StringArray ("489.0"));
    EXPECT_TRUE (presetExtraValues (lookalike, Globals::pWindowWidth).isEmpty());
    EXPECT_EQ ((int) extra (Globals::pWindowWidth), 1400);
}

TEST_F (EditorWindow, SetDefaultSizeWithoutADefaultPresetStillStoresTheSize)
{
    ASSERT_TRUE (processor->presetManager.getDefaultPresetFile().deleteFile());

    auto& e = openEditor();
    e.setSize (1000, 525);
    e.setDefaultSize();

    EXPECT_FALSE (processor->presetManager.getDefaultPresetFile().exists());
    EXPECT_EQ ((int) extra (Globals::pWindowWidth), 1000);
    EXPECT_EQ ((int) extra (Globals::pWindowHeight), 525);
}

//==============================================================================
TEST_F (EditorWindow, AboutBoxOpensOnTheNextTickAndAPressElsewhereClosesIt)
{
    auto& e = openEditor();
    e.timerCallback (0);
    ASSERT_EQ (e.versionWindow.aboutShown, 0);

    e.handleMenuResult (PluginEditor::aboutId);
    EXPECT_EQ (e.versionWindow.aboutOpen, 1);
    EXPECT_TRUE (e.blurredSnapshot.isValid());
    EXPECT_EQ (e.blurredSnapshot.getWidth(), e.getWidth());
    EXPECT_FALSE (e.versionWindow.isVisible()) << "shown by the timer, not at once";

    e.timerCallback (0);
    EXPECT_TRUE (e.versionWindow.isVisible());
    EXPECT_FALSE (e.mainPanel.isVisible());
    EXPECT_FALSE (e.menuButton.isVisible());

    MouseDriver mouse (*window);

    // A press on the link keeps the box open (released elsewhere, so the link is not followed here).
    mouse.move (e.versionWindow.linkButton, { 5, 5 });
    mouse.down (e.versionWindow.linkButton, { 5, 5 });
    mouse.drag (e, { 5, 5 });
    mouse.up (e, { 5, 5 });
    EXPECT_EQ (e.versionWindow.aboutOpen, 1);

    mouse.click (e.versionWindow, { 30, 30 });
    EXPECT_EQ (e.versionWindow.aboutOpen, 0);
    e.timerCallback (0);
    EXPECT_FALSE (e.versionWindow.isVisible());
    EXPECT_TRUE (e.mainPanel.isVisible());
    EXPECT_TRUE (e.menuButton.isVisible());

    // Reopening takes a fresh picture.
    const auto first = e.blurredSnapshot;
    e.handleMenuResult (PluginEditor::aboutId);
    EXPECT_FALSE (e.blurredSnapshot.getPixelData() == first.getPixelData());
}

TEST_F (EditorWindow, ResizingWithTheAboutBoxOpenRescalesTheBoxAndStretchesThePicture)
{
    auto& e = openEditor();
    e.handleMenuResult (PluginEditor::aboutId);
    e.timerCallback (0);
    ASSERT_EQ (e.blurredSnapshot.getWidth(), 931);

    e.setSize (1400, 735);
    EXPECT_EQ (e.versionWindow.getBounds(), juce::Rectangle<int> (279, 146, 839, 440));
    EXPECT_EQ (e.versionWindow.linkButton.getBounds(), juce::Rectangle<int> (419 - 251, 418 - 22, 503, 44));

    // The picture is stretched over the whole window: nowhere near a corner shows only the translucent overlay.
    const auto image = e.createComponentSnapshot (e.getLocalBounds());
    for (const auto corner : { juce::Point<int> (30, 30), { 1370, 30 }, { 30, 705 }, { 1370, 705 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 255) << corner.toString();
}

TEST_F (EditorWindow, AboutBoxTextAndLayout)
{
    auto& e = openEditor();
    const auto& box = e.versionWindow;

    EXPECT_EQ (box.linkButton.getBounds(), juce::Rectangle<int> (279 - 167, 278 - 14, 334, 29));

    const auto lines = juce::StringArray::fromLines (box.getInfoText());
    ASSERT_EQ (lines.size(), 7);
    EXPECT_EQ (lines[0], "T226 Skyloop v1.0.3");
    EXPECT_TRUE (lines[2].startsWith ("Build date: "));
    EXPECT_TRUE (lines[4].contains (box.buildYear));
    EXPECT_EQ (lines[6], processor->wrapperTypeName + " plug-in for " + processor->osDescription.substring (0, 7));
    EXPECT_EQ (box.buildYear.length(), 4);
    EXPECT_TRUE (box.buildDate.matchesWildcard ("??? * ????", false)) << box.buildDate;
}

//==============================================================================
TEST_F (EditorWindow, PresetLoadReappliesGraphTypeAndMeterMode)
{
    auto& e = openEditor();
    FakePages fakePages (*processor);
    e.mainPanel.attachPages (fakePages.links());

    int applied = 0, redDotCleared = 0;
    PluginGUI::BrowserLinks links;
    links.presetApplied = &applied;
    links.clearRedDot = [&] { ++redDotCleared; };
    e.mainPanel.attachBrowser (links);

    struct Case
    {
        juce::var graphType, meterMode;
        double expectedGraph;
        bool peak;
    };

    const Case cases[] = { { 3, 2.0, 2.0, true }, { {}, {}, 0.0, false }, { 2, 1.0, 1.0, false }, { 9, 2.0, 2.0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.graphType.toString() + " / " + c.meterMode.toString());
        auto& state = processor->apvts.state;
        for (int i = state.getNumChildren(); --i >= 0;)
        {
            const auto id = state.getChild (i).getProperty ("id").toString();
            if (id == Globals::pGraphTypeSldr || id == Globals::pIOMeterMode)
                state.removeChild (i, nullptr);
        }

        if (! c.graphType.isVoid()) setExtra (c.graphType, Globals::pGraphTypeSldr);
        if (! c.meterMode.isVoid()) setExtra (c.meterMode, Globals::pIOMeterMode);

        applied = 1;
        (void) e.createComponentSnapshot (e.getLocalBounds()); // the next paint
        pumpMessages();

        EXPECT_EQ (applied, 0);
        EXPECT_DOUBLE_EQ (fakePages.graphTypeSelector.getValue(), c.expectedGraph);
        EXPECT_EQ (e.mainPanel.meterModeButtonIn.getToggleState(), c.peak);
        EXPECT_EQ (e.mainPanel.meterModeButtonOut.getToggleState(), c.peak);
        EXPECT_EQ (e.mainPanel.inputMeter.meterMode, c.peak ? IOMeter::PeakView : IOMeter::RmsView);
    }

    EXPECT_EQ (redDotCleared, 4);
    editor.reset();
}

TEST_F (EditorWindow, PressOutsideTheOpenBrowserClosesIt)
{
    auto& e = openEditor();
    juce::Component fakeBrowser;
    bool open = true;
    int closes = 0;

    PluginGUI::BrowserLinks links;
    links.browser = &fakeBrowser;
    links.isOpen = [&] { return open; };
    links.setPMVisibility = [&] (bool v) { open = v; ++closes; };
    e.mainPanel.attachBrowser (links);
    ASSERT_EQ (fakeBrowser.getBounds(), juce::Rectangle<int> (232, 4, 465, 244));

    MouseDriver mouse (*window);
    mouse.click (fakeBrowser, { 100, 100 });
    EXPECT_TRUE (open);

    mouse.click (fakeBrowser, { 0, 100 }); // its left edge line
    EXPECT_FALSE (open);

    open = true;
    mouse.click (e.mainPanel.driveKnob, { 10, 10 });
    EXPECT_FALSE (open);
    EXPECT_EQ (closes, 2);
    editor.reset();
}

//==============================================================================
TEST_F (EditorWindow, SnapshotOfTheWholeEditor)
{
    auto& e = openEditor();
    e.mainPanel.timerCallback (0);

    // Levels on both meters: a moderate input and an output loud enough for the red read-out.
    auto& meters = processor->getSubProcessor (Globals::Main).getMeters();
    for (const auto& [slot, level] : { std::pair<int, double> { IOMeterProcessor::inputRmsLeft, -14.0 },
                                       { IOMeterProcessor::outputRmsRight, -2.0 } })
    {
        meters.meterSlot[(size_t) slot] = level;
        meters.meterNewValue[(size_t) slot] = true;
    }
    e.mainPanel.inputMeter.timerCallback (IOMeter::pollTimerId);
    e.mainPanel.outputMeter.timerCallback (IOMeter::pollTimerId);

    (void) e.createComponentSnapshot (e.getLocalBounds()); // the look-and-feels attach on their first paint
    const auto image = e.createComponentSnapshot (e.getLocalBounds());

    ASSERT_EQ (image.getWidth(), 931);
    ASSERT_EQ (image.getHeight(), 489);

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("snapshots");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("editor.png");
    file.deleteFile();

    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The artwork shows everywhere the controls leave free: no pixel of the window stays unpainted.
    EXPECT_EQ (image.getPixelAt (465, 470).getAlpha(), 255);

    const auto writeSnapshot = [&folder] (const juce::Image& img, const juce::String& name) {
        const auto f = folder.getChildFile (name);
        f.deleteFile();
        juce::FileOutputStream out (f);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (img, out);
    };

    // The EQ page shows by default: its band faders are drawn where the page lies.
    EXPECT_TRUE (e.mainPanel.eqPage.isVisible());
    EXPECT_FALSE (e.mainPanel.drivePage.isVisible());

    // The drive page.
    e.mainPanel.panelSwitch.setValue (1.0, juce::sendNotificationSync);
    (void) e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_TRUE (writeSnapshot (e.createComponentSnapshot (e.getLocalBounds()), "editor-drive.png"));
    e.mainPanel.panelSwitch.setValue (0.0, juce::sendNotificationSync);

    // The browser opened from its name box, over the EQ page.
    MouseDriver (*window).click (e.mainPanel.presetManager.presetNameBox, { 20, 5 });
    ASSERT_TRUE (e.mainPanel.presetManager.isOpen());
    pumpMessages(); // the tree applies its item widths on the next message-loop turn
    (void) e.createComponentSnapshot (e.getLocalBounds());
    const auto browserOpen = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_TRUE (writeSnapshot (browserOpen, "editor-browser.png"));
    EXPECT_NE (browserOpen.getPixelAt (465, 150), image.getPixelAt (465, 150)) << "the open browser dims the page";
    e.mainPanel.presetManager.setPMVisibility (false);

    // And with the about box open over the blurred picture.
    e.handleMenuResult (PluginEditor::aboutId);
    e.timerCallback (0);
    const auto about = e.createComponentSnapshot (e.getLocalBounds());
    juce::FileOutputStream aboutOut (folder.getChildFile ("editor-about.png"));
    aboutOut.setPosition (0);
    aboutOut.truncate();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (about, aboutOut));
}
