#include "EditorTestSupport.h"

#include "TestSnapshot.h"
#include "editor/NoticeDialog.h"
#include "processor/StateBlob.h"

using namespace skyloop::test;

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

/** Writes the state as a preset file would hold it. */
bool writePresetFile (const juce::File& file, const juce::XmlElement& state)
{
    juce::MemoryBlock blob;
    StateBlob::write (state, blob);
    return file.replaceWithData (blob.getData(), blob.getSize());
}
} // namespace

class EditorWindow : public PanelFixture
{
protected:
    PluginEditor& openEditor()
    {
        auto& opened = PanelFixture::openEditor();
        opened.openDocument = [this] (const juce::File& f) { openedDocuments.add (f); };
        opened.showMissingFileDialog = [this] (const juce::String& name, const juce::Array<juce::File>& folders) {
            ++missingFileDialogs;
            missingName = name;
            missingFolders = folders;
        };
        // The editor is loaded from a bundle of the test's own, as a host loads the LV2.
        opened.loadedModule = bundleModule;
        return opened;
    }

    juce::File bundleModule = documents.get().getChildFile ("lib/lv2/T226 Skyloop.lv2/T226 Skyloop.so");
    juce::File bundleGuides = bundleModule.getSiblingFile ("User Guides");
    juce::Array<juce::File> openedDocuments;
    int missingFileDialogs = 0;
    juce::String missingName;
    juce::Array<juce::File> missingFolders;
};

//==============================================================================
TEST_F (EditorWindow, OpensAtTheStoredSizeWithinTheLimits)
{
    // The headless display is 1920 x 1080: the maximum is 90 % of it.
    // A stored size of another shape than the design's keeps its shape; the panel keeps the design's,
    // centred in it.
    struct Case
    {
        const char* name;
        juce::var width, height;
        int expectedW, expectedH;
        juce::Rectangle<int> expectedPanel;
    };

    const Case cases[] = {
        { "nothing stored", {}, {}, 931, 489, { 0, 0, 931, 489 } },
        { "stored size keeps its shape", 1400, 700, 1400, 700, { 33, 0, 1333, 700 } },
        { "either value not positive", 0, 900, 931, 489, { 0, 0, 931, 489 } },
        { "negative", -1400, 700, 931, 489, { 0, 0, 931, 489 } },
        { "not a number", "wide", 700, 931, 489, { 0, 0, 931, 489 } },
        { "below the minimum", 500, 300, 931, 489, { 0, 0, 931, 489 } },
        { "far beyond any int", 1.0e30, 1.0e30, 1728, 972, { 0, 32, 1728, 908 } },
        { "beyond a float", 1.0e300, 700, 1728, 700, { 197, 0, 1333, 700 } },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 700, 931, 489, { 0, 0, 931, 489 } },
        { "stored as text", "1200", "630", 1200, 630, { 0, 0, 1200, 630 } },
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
        EXPECT_EQ (e.mainPanel.getBounds(), c.expectedPanel);
    }
}

TEST_F (EditorWindow, AnyAreaAHostOrWindowGivesShowsTheWholePanel)
{
    // The Standalone's window and the LV2 wrapper hand the editor their area through
    // setBoundsConstrained; a VST3 host sets the size. A window manager may give any area (tiling,
    // maximised); the editor fills it and the panel keeps the design's shape, whole and centred,
    // never beyond the maximum (1728 x 972 on the headless display).
    struct Case
    {
        const char* name;
        int w, h;
        juce::Rectangle<int> expectedPanel;
    };

    const Case cases[] = {
        { "the design size", 931, 489, { 0, 0, 931, 489 } },
        { "a size the grip makes", 1400, 735, { 0, 0, 1400, 735 } },
        { "a size the grip makes from a height", 1333, 700, { 0, 0, 1333, 700 } },
        { "wider (the Standalone forced to 1400 x 820)", 1400, 790, { 0, 27, 1400, 735 } },
        { "much wider", 1900, 500, { 474, 0, 952, 500 } },
        { "taller", 931, 800, { 0, 155, 931, 489 } },
        { "smaller than the minimum", 700, 400, { 0, 16, 700, 368 } },
        { "narrower than the minimum only", 800, 600, { 0, 90, 800, 420 } },
        { "larger than the maximum", 1900, 1050, { 86, 71, 1728, 908 } },
        { "the whole screen", 1920, 1080, { 96, 86, 1728, 908 } },
    };

    auto& e = openEditor();
    ASSERT_NE (e.getConstrainer(), nullptr);
    const auto aspect = e.getConstrainer()->getFixedAspectRatio();

    for (const auto& c : cases)
    {
        for (const auto viaConstrainer : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (viaConstrainer ? " (area given)" : " (size set)"));
            const auto area = juce::Rectangle<int> (0, 0, c.w, c.h);
            window->setSize (c.w, c.h);

            if (viaConstrainer)
                e.setBoundsConstrained (area);
            else
                e.setBounds (area);

            EXPECT_EQ (e.getBounds(), area) << "the editor takes the area it is given";

            const auto panelArea = e.mainPanel.getBounds();
            EXPECT_EQ (panelArea, c.expectedPanel);
            EXPECT_TRUE (area.contains (panelArea));
            EXPECT_LE (std::abs ((double) panelArea.getWidth() - panelArea.getHeight() * aspect), 1.0) << "the design's shape";
            EXPECT_LE (std::abs (panelArea.getX() - (area.getRight() - panelArea.getRight())), 1) << "centred";
            EXPECT_LE (std::abs (panelArea.getY() - (area.getBottom() - panelArea.getBottom())), 1) << "centred";

            // The top bar's right end (help switch and menu button) and the grip stay in the window.
            EXPECT_TRUE (panelArea.contains (e.menuButton.getBounds())) << e.menuButton.getBounds().toString();
            EXPECT_TRUE (area.contains (e.mainPanel.tooltipSwitch.getBounds() + panelArea.getPosition()));
            EXPECT_EQ (e.cornerGrip->getBounds(), juce::Rectangle<int> (c.w - 18, c.h - 18, 18, 18));
        }
    }
}

TEST_F (EditorWindow, TheGripKeepsTheDesignShapeWithinTheLimits)
{
    auto& e = openEditor();
    window->setSize (1920, 1080);
    e.setSize (1400, 790); // a window manager's shape: the grip brings the design's back

    struct Case
    {
        const char* name;
        int dx, dy;
    };

    const Case cases[] = {
        { "outward", 200, 60 },
        { "mostly down", 10, 250 },
        { "inward past the minimum", -900, -600 },
        { "past the maximum", 900, 600 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MouseDriver mouse (*window);
        auto& grip = *e.cornerGrip;
        const juce::Point<int> start (14, 14);
        mouse.move (grip, start);
        mouse.down (grip, start);
        const auto origin = grip.getScreenPosition();

        for (int step = 1; step <= 4; ++step)
        {
            const auto to = start + juce::Point<int> (c.dx * step / 4, c.dy * step / 4) + origin - grip.getScreenPosition();
            mouse.drag (grip, to);
        }

        mouse.up (grip, start + juce::Point<int> (c.dx, c.dy) + origin - grip.getScreenPosition());

        const auto size = e.getLocalBounds();
        EXPECT_LE (std::abs (size.getWidth() - size.getHeight() * 931.0 / 489.0), 1.0) << size.toString();
        EXPECT_GE (size.getWidth(), 931);
        EXPECT_LE (size.getWidth(), 1728);
        EXPECT_LE (size.getHeight(), 972);
        EXPECT_EQ (e.mainPanel.getBounds(), size) << "the panel fills an editor of the design's shape";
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

    // The corner resizer's requests keep the ratio and the limits.
    auto& grip = e.sizeRules.dragRules();
    EXPECT_EQ (grip.getMinimumWidth(), 931);
    EXPECT_EQ (grip.getMinimumHeight(), 489);
    EXPECT_EQ (grip.getMaximumWidth(), 1728);
    EXPECT_EQ (grip.getMaximumHeight(), 972);
    auto bounds = juce::Rectangle<int> (0, 0, 1400, 600);
    grip.checkBounds (bounds, e.getBounds(), { 0, 0, 1920, 1080 }, false, false, true, true);
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 931.0 / 489.0, 0.01);

    // An area a window hands the editor is taken as it is: the panel fits inside.
    auto given = juce::Rectangle<int> (0, 0, 1400, 600);
    constrainer->checkBounds (given, e.getBounds(), { 0, 0, 1920, 1080 }, false, false, true, true);
    EXPECT_EQ (given, juce::Rectangle<int> (0, 0, 1400, 600));
}

TEST_F (EditorWindow, TheResizeGripLeavesTheSaveSizeButtonWhole)
{
    auto& e = openEditor();
    ASSERT_NE (e.cornerGrip, nullptr);
    EXPECT_EQ (e.resizableCorner, nullptr) << "JUCE's own grip would cover the button";

    // Beyond the maximum (1728 x 972 here) the panel stays at the maximum, centred.
    for (const auto size : { juce::Point<int> (931, 489), { 1400, 735 }, { 1728, 908 }, { 1862, 978 } })
    {
        SCOPED_TRACE (size.toString());
        e.setSize (size.x, size.y);
        const auto& button = e.mainPanel.saveSizeButton;
        const auto area = button.getBounds() + e.mainPanel.getPosition();
        int dead = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (e.getComponentAt (x, y) != &button)
                    ++dead;

        EXPECT_EQ (dead, 0);
        EXPECT_EQ (e.cornerGrip->getBounds(), juce::Rectangle<int> (size.x - 18, size.y - 18, 18, 18));
        EXPECT_EQ (e.getComponentAt (size.x - 1, size.y - 1), e.cornerGrip.get()) << "the very corner still resizes";
    }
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
    EXPECT_TRUE (e.isResizable()) << "the host is told the window is resizable (within limits that keep it at the design size)";

    // Only a display whose 90 % is exactly the design size makes the size fixed for the host.
    editor.reset();
    displays.displays.getReference (0).userArea = { 0, 0, 1035, 544 }; // 0.9 x: 931.5, 489.6
    auto& fixed = openEditor();
    displays.displays = saved;
    EXPECT_FALSE (fixed.isResizable());
}

TEST_F (EditorWindow, OpeningKeepsTheVersionOfAStateFromANewerVersion)
{
    // That version reads its own entries back without upgrading them once the state returns to it.
    setExtra ("9.1.0", Globals::pVersion);
    openEditor();
    EXPECT_EQ (extra (Globals::pVersion).toString(), "9.1.0");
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

    // Nor when a host restored them with their type in other letters.
    editor.reset();
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    auto xml = StateBlob::read (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    for (auto* child : xml->getChildWithTagNameIterator (Globals::pEXTRATree))
        child->setTagName ("Extra");
    StateBlob::write (*xml, state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_FALSE (processor->apvts.state.getChildWithName (Globals::pEXTRATree).isValid());
    ASSERT_TRUE (processor->apvts.state.getChildWithName ("Extra").isValid());
    setParameter (Globals::pDriveSldr, 9.0f);
    openEditor();
    EXPECT_FLOAT_EQ (parameter (Globals::pDriveSldr), 9.0f);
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

TEST_F (EditorWindow, GuideItemsOpenTheDocumentsCopyThenTheBundlesOrNameWhereTheyLooked)
{
    auto& e = openEditor();
    const auto documentsGuides = PlatformPaths::userGuidesFolder();
    ASSERT_TRUE (documentsGuides.isAChildOf (documents.get()));
    EXPECT_EQ (e.userGuideFolders(), (juce::Array<juce::File> { documentsGuides, bundleGuides }));

    struct Case
    {
        int id;
        const char* fileName;
        bool built; // the build renders the English guides (unless the guide is switched off); the rest are stand-ins
    };

    const Case cases[] = { { 4, "T226 Skyloop User Guide-EN.pdf", true }, { 11, "T226 Skyloop User Guide-EN_D.pdf", true }, { 3, "T226 Skyloop User Guide-ZH.pdf", false }, { 16, "T226 Skyloop User Guide-ES_D.pdf", false } };

    const auto place = [] (const Case& c, const juce::File& file) {
#ifdef SKYLOOP_GUIDE_DIR
        if (c.built) // the rendered guide
            return juce::File (SKYLOOP_GUIDE_DIR).getChildFile (c.fileName).copyFileTo (file);
#else
        juce::ignoreUnused (c); // a build without the guide has stand-ins only
#endif
        return file.create().wasOk() && file.replaceWithText ("%PDF-1.4");
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        ASSERT_EQ (e.userGuideName (c.id), c.fileName);
        const auto inDocuments = documentsGuides.getChildFile (c.fileName);
        const auto inBundle = bundleGuides.getChildFile (c.fileName);

        // Nowhere: the dialog is told the file's name and both folders, in the order they were searched.
        missingFileDialogs = 0;
        openedDocuments.clear();
        e.handleMenuResult (c.id);
        EXPECT_EQ (missingFileDialogs, 1);
        EXPECT_EQ (missingName, c.fileName);
        EXPECT_EQ (missingFolders, (juce::Array<juce::File> { documentsGuides, bundleGuides }));
        EXPECT_TRUE (openedDocuments.isEmpty());
        EXPECT_EQ (e.userGuideFile (c.id), juce::File());

        // A folder of that name is no document, in either place.
        ASSERT_TRUE (inDocuments.createDirectory());
        ASSERT_TRUE (inBundle.createDirectory());
        e.handleMenuResult (c.id);
        EXPECT_EQ (missingFileDialogs, 2);
        ASSERT_TRUE (inDocuments.deleteRecursively());
        ASSERT_TRUE (inBundle.deleteRecursively());

        // Only in the bundle the plug-in was loaded from (an install without any documents copy).
        ASSERT_TRUE (place (c, inBundle));
        e.handleMenuResult (c.id);
        EXPECT_EQ (missingFileDialogs, 2);
        ASSERT_EQ (openedDocuments.size(), 1);
        EXPECT_EQ (openedDocuments[0], inBundle);

        // A copy in the documents folder comes first.
        ASSERT_TRUE (place (c, inDocuments));
        e.handleMenuResult (c.id);
        EXPECT_EQ (missingFileDialogs, 2);
        ASSERT_EQ (openedDocuments.size(), 2);
        EXPECT_EQ (openedDocuments[1], inDocuments);
        EXPECT_EQ (e.userGuideFile (c.id), inDocuments);
    }
}

TEST_F (EditorWindow, TimersRunAtTheirIntervals)
{
    // Other tests fire the timers by hand: here the lengths the editor and its panel start them with.
    auto& e = openEditor();
    EXPECT_EQ (e.getTimerInterval (0), 100);
    EXPECT_EQ (e.mainPanel.getTimerInterval (0), 30);
    EXPECT_EQ (e.mainPanel.inputMeter.getTimerInterval (IOMeter::pollTimerId), 50);
    EXPECT_EQ (e.mainPanel.outputMeter.getTimerInterval (IOMeter::pollTimerId), 50);
}

TEST_F (EditorWindow, MissingFileDialogIsTheWarningAndGoesWithTheEditor)
{
    if (! skyloop::test::hasWindowSystem())
        GTEST_SKIP() << "shows a real window: runs on a display (the SkyloopTests.Display run)";

    auto& e = openEditor();
    auto& modals = *juce::ModalComponentManager::getInstance();
    ASSERT_EQ (modals.getNumModalComponents(), 0);

    const juce::Array<juce::File> folders { juce::File ("/home/someone/Documents/Korvane Lumet/T226 Skyloop/User Guides"),
                                            juce::File ("/usr/lib/lv2/T226 Skyloop.lv2/User Guides") };
    e.displayNoFileFoundMessage ("T226 Skyloop User Guide-FR.pdf", folders);
    ASSERT_EQ (modals.getNumModalComponents(), 1) << "shown at once, modal, without blocking";
    auto* dialog = dynamic_cast<juce::DialogWindow*> (modals.getModalComponent (0));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "WARNING");
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colours::darkgrey);
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_TRUE (dialog->isResizable());
    auto* content = dynamic_cast<juce::TextEditor*> (dialog->getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_TRUE (content->isReadOnly());
    EXPECT_EQ (content->findColour (juce::TextEditor::textColourId), juce::Colours::whitesmoke);
    // It names what it looked for and every folder it looked in, each path whole on its own line.
    const auto lines = juce::StringArray::fromLines (NoticeDialog::textOf (dialog));
    EXPECT_EQ (lines[0], "File does not exist!");
    EXPECT_TRUE (lines.contains ("The user guide \"T226 Skyloop User Guide-FR.pdf\" was looked for in:"));
    for (const auto& folder : folders)
        EXPECT_TRUE (lines.contains (folder.getFullPathName())) << folder.getFullPathName();
    // Every line fits the dialog's width (no path runs out of sight).
    for (const auto& line : lines)
        EXPECT_LE (content->getFont().getStringWidthFloat (line), (float) content->getWidth()) << line;

    // Escape closes it, and it deletes itself.
    juce::Component::SafePointer<juce::Component> first (dialog);
    EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpMessages();
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (modals.getNumModalComponents(), 0);

    // Each missing guide opens one more, and so does a guide no viewer opened; those still open are
    // closed with the editor.
    e.displayNoFileFoundMessage ("T226 Skyloop User Guide-FR.pdf", folders);
    e.displayNoViewerMessage (juce::File ("/usr/lib/lv2/T226 Skyloop.lv2/User Guides/T226 Skyloop User Guide-EN.pdf"),
                              "No program to open documents was found (xdg-open is not installed).");
    ASSERT_EQ (modals.getNumModalComponents(), 2);
    juce::Component::SafePointer<juce::Component> second (modals.getModalComponent (0)), third (modals.getModalComponent (1));
    // The no-viewer dialog (whichever place the manager keeps it in) names the problem and the path.
    juce::StringArray viewerLines;
    for (auto* shown : { second.getComponent(), third.getComponent() })
        if (const auto shownLines = juce::StringArray::fromLines (NoticeDialog::textOf (shown)); shownLines[0] == "The user guide could not be opened.")
            viewerLines = shownLines;
    ASSERT_FALSE (viewerLines.isEmpty());
    EXPECT_TRUE (viewerLines.contains ("No program to open documents was found (xdg-open is not installed)."));
    EXPECT_TRUE (viewerLines.contains ("/usr/lib/lv2/T226 Skyloop.lv2/User Guides/T226 Skyloop User Guide-EN.pdf"));

    editor.reset();
    pumpMessages();
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (third, nullptr);
    EXPECT_EQ (modals.getNumModalComponents(), 0);
}

TEST_F (EditorWindow, AGuideNoViewerCanOpenGetsADialogWithItsPath)
{
    if (! skyloop::test::hasWindowSystem())
        GTEST_SKIP() << "shows a real window: runs on a display (the SkyloopTests.Display run)";

    // The editor's own way of opening a document, on a system without xdg-open.
    auto& e = PanelFixture::openEditor();
    e.loadedModule = bundleModule;
    const auto guide = bundleGuides.getChildFile ("T226 Skyloop User Guide-EN.pdf");
    ASSERT_TRUE (guide.create().wasOk());

    const auto emptyFolder = documents.get().getChildFile ("no-programs");
    ASSERT_TRUE (emptyFolder.createDirectory());
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", emptyFolder.getFullPathName().toRawUTF8(), 1);
    e.handleMenuResult (PluginEditor::printEnglishId);
    setenv ("PATH", path.toRawUTF8(), 1);
    pumpMessages();

    auto& modals = *juce::ModalComponentManager::getInstance();
    ASSERT_EQ (modals.getNumModalComponents(), 1);
    const auto lines = juce::StringArray::fromLines (NoticeDialog::textOf (modals.getModalComponent (0)));
    EXPECT_TRUE (lines.contains ("No program to open documents was found (xdg-open is not installed).")) << lines.joinIntoString ("|");
    EXPECT_TRUE (lines.contains (guide.getFullPathName())) << lines.joinIntoString ("|");
}

TEST_F (EditorWindow, MenuButtonShowsTheMenuWhoseChoiceReachesTheHandler)
{
    if (! skyloop::test::hasWindowSystem())
        GTEST_SKIP() << "shows a real window: runs on a display (the SkyloopTests.Display run)";

    auto& e = openEditor();
    auto& modals = *juce::ModalComponentManager::getInstance();

    // Every press opens the menu, whatever state the button shows; choosing "About" reaches the
    // result handler.
    for (const auto buttonOn : { false, true })
    {
        SCOPED_TRACE (buttonOn);
        e.menuButton.setToggleState (buttonOn, juce::dontSendNotification);
        e.versionWindow.aboutOpen = 0;
        e.timerCallback (0); // the about box of the round before closes, the menu button shows again

        MouseDriver mouse (*window);
        mouse.click (e.menuButton, { 5, 5 });
        pumpMessages();
        ASSERT_EQ (modals.getNumModalComponents(), 1) << "the menu is shown";
        auto* menuWindow = modals.getModalComponent (0);

        // Chosen as assistive technology chooses an item (the real pointer may rest on any item).
        juce::AccessibilityHandler* about = nullptr;
        for (auto* item : menuWindow->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == "About")
                about = handler;

        ASSERT_NE (about, nullptr);
        ASSERT_TRUE (about->getActions().invoke (juce::AccessibilityActionType::press));
        pumpMessages();
        EXPECT_EQ (modals.getNumModalComponents(), 0);
        EXPECT_EQ (e.versionWindow.aboutOpen, 1);
    }
}

TEST_F (EditorWindow, ClosingTheEditorWithItsMenuOpenDismissesTheMenu)
{
    if (! skyloop::test::hasWindowSystem())
        GTEST_SKIP() << "shows a real window: runs on a display (the SkyloopTests.Display run)";

    auto& e = openEditor();
    MouseDriver mouse (*window);
    mouse.click (e.menuButton, { 5, 5 });
    pumpMessages();
    ASSERT_GT (e.mainMenu.getNumItems(), 0);
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1) << "the menu is shown";

    editor.reset();
    pumpMessages();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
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

    ASSERT_TRUE (writePresetFile (defaultFile, *xml));

    // An ordinary preset whose name differs only in letter case is left alone.
    const auto lookalike = defaultFile.getSiblingFile ("default" + Globals::PresetExtention);
    ASSERT_TRUE (writePresetFile (lookalike, *xml));

    auto& e = openEditor();
    e.setSize (1400, 735);
    e.setDefaultSize();

    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowWidth), juce::StringArray ("931.0"));
    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowHeight), juce::StringArray ("489.0"));
    EXPECT_TRUE (presetExtraValues (lookalike, Globals::pWindowWidth).isEmpty());
    EXPECT_EQ ((int) extra (Globals::pWindowWidth), 1400);
}

TEST_F (EditorWindow, SetDefaultSizeFindsSizeEntriesWrittenValueFirst)
{
    const auto defaultFile = processor->presetManager.getDefaultPresetFile();
    ASSERT_TRUE (writePresetFile (defaultFile, *juce::parseXML (R"(<T226><EXTRA value="1000.0" id="kx_t226_width"/>)"
                                                                R"(<EXTRA value="525.0" id="kx_t226_height"/></T226>)")));

    auto& e = openEditor();
    e.setSize (1400, 735);
    e.setDefaultSize();

    // Updated in place: no entry with the design size appended beside them.
    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowWidth), juce::StringArray ("1400.0"));
    EXPECT_EQ (presetExtraValues (defaultFile, Globals::pWindowHeight), juce::StringArray ("735.0"));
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

    // The link leads to the web site the build declares for the plug-in's metadata, and shows its host name.
    EXPECT_EQ (box.linkButton.getURL().toString (false), juce::String (JucePlugin_ManufacturerWebsite));
    EXPECT_EQ (box.linkButton.getButtonText(), "korvane-lumet.com");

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

        if (! c.graphType.isVoid())
            setExtra (c.graphType, Globals::pGraphTypeSldr);
        if (! c.meterMode.isVoid())
            setExtra (c.meterMode, Globals::pIOMeterMode);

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

    EXPECT_TRUE (TestSnapshot::write (image, "editor.png"));

    // The artwork shows everywhere the controls leave free: no pixel of the window stays unpainted.
    EXPECT_EQ (image.getPixelAt (465, 470).getAlpha(), 255);

    // The EQ page shows by default: its band faders are drawn where the page lies.
    EXPECT_TRUE (e.mainPanel.eqPage.isVisible());
    EXPECT_FALSE (e.mainPanel.drivePage.isVisible());

    // The drive page.
    e.mainPanel.panelSwitch.setValue (1.0, juce::sendNotificationSync);
    (void) e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_TRUE (TestSnapshot::write (e.createComponentSnapshot (e.getLocalBounds()), "editor-drive.png"));
    e.mainPanel.panelSwitch.setValue (0.0, juce::sendNotificationSync);

    // The browser opened from its name box, over the EQ page.
    MouseDriver (*window).click (e.mainPanel.presetManager.presetNameBox, { 20, 5 });
    ASSERT_TRUE (e.mainPanel.presetManager.isOpen());
    pumpMessages(); // the tree applies its item widths on the next message-loop turn
    (void) e.createComponentSnapshot (e.getLocalBounds());
    const auto browserOpen = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_TRUE (TestSnapshot::write (browserOpen, "editor-browser.png"));
    EXPECT_NE (browserOpen.getPixelAt (465, 150), image.getPixelAt (465, 150)) << "the open browser dims the page";
    e.mainPanel.presetManager.setPMVisibility (false);

    // And with the about box open over the blurred picture.
    e.handleMenuResult (PluginEditor::aboutId);
    e.timerCallback (0);
    EXPECT_TRUE (TestSnapshot::write (e.createComponentSnapshot (e.getLocalBounds()), "editor-about.png"));
}
