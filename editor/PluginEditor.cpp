#include "editor/PluginEditor.h"

#include "editor/ClickFocusTraverser.h"

#include "controls/ControlPlacement.h"
#include "controls/LayoutBounds.h"
#include "editor/NoticeDialog.h"
#include "editor/UserGuideLocator.h"
#include "processor/ExtraSettings.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"
#include "processor/StateUpgrade.h"
#include "processor/StateBlob.h"

#include <cmath>

const std::array<const char*, PluginEditor::numGuides> PluginEditor::guideSuffixes {
    "ZH.pdf", "EN.pdf", "FR.pdf", "DE.pdf", "IT.pdf", "JA.pdf", "ES.pdf",
    "ZH_D.pdf", "EN_D.pdf", "FR_D.pdf", "DE_D.pdf", "IT_D.pdf", "JA_D.pdf", "ES_D.pdf"
};

//==============================================================================
PluginEditor::PluginEditor (PluginProcessor& p)
    : AudioProcessorEditor (p),
      mainPanel (p),
      versionWindow (p),
      audioProcessor (p)
{
    // A click on a part that takes no keys leaves the focus with the editor itself, which uses no key:
    // Return and the rest go on to the host, never to a control or to the host window's own buttons.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    loadedModule = UserGuideLocator::loadedModuleFile();
    showMissingFileDialog = [this] (const juce::String& name, const juce::Array<juce::File>& folders) {
        displayNoFileFoundMessage (name, folders);
    };
    openDocument = [this] (const juce::File& file) {
        juce::Component::SafePointer<PluginEditor> self (this);
        documentOpener.open (file, [self] (const juce::File& f, const juce::String& problem) {
            if (self != nullptr)
                self->displayNoViewerMessage (f, problem);
        });
    };

    // Under AAX the host never lets the processor load the Default preset: the first editor does.
    if (audioProcessor.wrapperTypeName.equalsIgnoreCase ("AAX")
        && ! ExtraSettings::hasEntries (audioProcessor.apvts.state))
    {
        audioProcessor.presetManager.loadDefaultPreset (audioProcessor);

        if (mainPanel.browser.updatePresetNameBox != nullptr)
            mainPanel.browser.updatePresetNameBox();
    }

    applySizeAndLimits();

    addAndMakeVisible (mainPanel);
    menuButton.setClickingTogglesState (true);
    menuButton.setMouseClickGrabsKeyboardFocus (false); // Return after the click belongs to the host
    menuButton.setLookAndFeel (&menuButtonLAF);
    menuButton.addListener (this);
    addAndMakeVisible (menuButton);
    addChildComponent (versionWindow);
    resized();

    startTimer (0, timerIntervalMs);

    // The state carries the version of the last editor that opened it, unless it came from a newer
    // version: that one must find its own state again.
    const auto stored = audioProcessor.getEXTRAState (Globals::pVersion, Globals::pEXTRATree);
    audioProcessor.setEXTRAState (StateUpgrade::thisBuild().versionToRecord (stored), Globals::pVersion, Globals::pEXTRATree);

    addMouseListener (this, true);
}

PluginEditor::~PluginEditor()
{
    for (auto& dialog : missingFileDialogs)
        dialog.deleteAndZero();

    stopTimer (0);
    mainMenu.clear();
    juce::PopupMenu::dismissAllActiveMenus();
    removeMouseListener (this);
    menuButton.removeListener (this);
    menuButton.setLookAndFeel (nullptr);
    setConstrainer (nullptr); // a member, gone before the base class
}

//==============================================================================
std::unique_ptr<juce::ComponentTraverser> PluginEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<ClickFocusTraverser>();
}

juce::Point<int> PluginEditor::sizeFromStored (const juce::var& width, const juce::var& height)
{
    const auto w = (float) StateBlob::readNumber (width);
    const auto h = (float) StateBlob::readNumber (height);

    // NaN fails these tests too.
    if (! (w > 0.0f && h > 0.0f))
        return { designWidth, designHeight };

    // Clamped before the conversion, so no stored number (an infinity included) can overflow an int.
    const auto limits = maximumSize();
    return { (int) juce::jlimit ((float) designWidth, (float) limits.x, w),
             (int) juce::jlimit ((float) designHeight, (float) limits.y, h) };
}

juce::Point<int> PluginEditor::displayLimit()
{
    const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    return { (int) (0.9f * (float) area.getWidth()), (int) (0.9f * (float) area.getHeight()) };
}

juce::Point<int> PluginEditor::maximumSize()
{
    const auto limit = displayLimit();
    return { juce::jmax (designWidth, limit.x), juce::jmax (designHeight, limit.y) };
}

void PluginEditor::applySizeAndLimits()
{
    const auto size = sizeFromStored (audioProcessor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree),
                                      audioProcessor.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree));
    setSize (size.x, size.y);

    // The stored size is already within the limits and keeps its shape; the panel fits inside it.
    sizeRules.setMaximumSize (maximumSize());
    // The Standalone's window is ours alone: dragging its border must keep the limits. A host's
    // window (a plug-in's) keeps whatever size the host gives it, with the panel letterboxed.
    sizeRules.holdLimits (audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone);
    setConstrainer (&sizeRules);

    // JUCE takes equal limits for a fixed size; here a maximum raised to the minimum only keeps the
    // window at the design size. The host is told of a fixed size only where the displays' own limit
    // is exactly the design size. The corner grip is ours: JUCE's would cover the save-size button.
    setResizable (displayLimit() != juce::Point<int> (designWidth, designHeight), false);
    cornerGrip = std::make_unique<CornerGrip> (*this, &sizeRules.dragRules());
    addAndMakeVisible (*cornerGrip);
    cornerGrip->setAlwaysOnTop (true);
}

juce::String PluginEditor::userGuideName (int resultId) const
{
    if (resultId < firstGuideId || resultId >= firstGuideId + numGuides)
        return {};

    return UserGuideLocator::fileName (guideSuffixes[(size_t) (resultId - firstGuideId)]);
}

juce::Array<juce::File> PluginEditor::userGuideFolders() const
{
    return UserGuideLocator::searchFolders (PlatformPaths::userGuidesFolder(), loadedModule, audioProcessor.wrapperTypeName);
}

juce::File PluginEditor::userGuideFile (int resultId) const
{
    const auto name = userGuideName (resultId);
    return name.isEmpty() ? juce::File() : UserGuideLocator::find (name, userGuideFolders());
}

//==============================================================================
void PluginEditor::resized()
{
    const auto panelArea = sizeRules.panelBounds (getLocalBounds());
    const auto w = panelArea.getWidth();
    const auto h = panelArea.getHeight();
    const auto place = [w, h, panelArea] (LayoutTables::UnitRect r) {
        return LayoutTables::toBounds (LayoutTables::editorToPixels (r, w, h)) + panelArea.getPosition();
    };

    mainPanel.setBounds (panelArea);
    versionWindow.setBounds (place (LayoutTables::Editor::versionWindow));
    ControlPlacement::place (menuButton, menuButtonLAF, place (LayoutTables::Editor::menuButton));

    if (cornerGrip != nullptr)
    {
        cornerGrip->setBounds (getWidth() - CornerGrip::size, getHeight() - CornerGrip::size, CornerGrip::size, CornerGrip::size);
        cornerGrip->setKeepClear (mainPanel.saveSizeButton.getBounds() + mainPanel.getPosition());
    }
}

void PluginEditor::paint (juce::Graphics& g)
{
    const auto& artwork = mainPanel.panelArtwork;
    const auto panelArea = mainPanel.getBounds();
    const auto w = panelArea.getWidth();
    // The artwork's aspect at this width; without artwork the blurred picture fills the panel's area.
    const auto h = artwork.isValid() ? w * artwork.getHeight() / artwork.getWidth() : panelArea.getHeight();
    const auto nothingToPaint = g.getClipBounds().isEmpty();

    if (! nothingToPaint && panelArea != getLocalBounds())
    {
        juce::RectangleList<int> surround (getLocalBounds());
        surround.subtract (panelArea);
        g.setColour (juce::Colour (surroundColour));
        g.fillRectList (surround);
    }

    if (versionWindow.aboutOpen != 0)
    {
        if (blurredSnapshot.isValid() && ! nothingToPaint)
            g.drawImage (blurredSnapshot, panelArea.getX(), panelArea.getY(), w, h, 0, 0, blurredSnapshot.getWidth(), blurredSnapshot.getHeight());

        g.setColour (overlayColour.withAlpha (0.2f));
        g.fillAll();
    }
    else if (artwork.isValid() && ! nothingToPaint)
    {
        artworkLayer.draw (g, juce::AffineTransform::scale ((float) w / (float) artwork.getWidth(), (float) h / (float) artwork.getHeight())
                                  .translated (panelArea.getPosition().toFloat()));
    }

    reapplyLoadedPresetSettings();
}

void PluginEditor::reapplyLoadedPresetSettings()
{
    auto* applied = mainPanel.browser.presetApplied;

    if (applied == nullptr || *applied == 0)
        return;

    *applied = 0;

    if (auto* selector = mainPanel.pages.graphTypeSelector)
    {
        // Only the three views exist, whatever the preset says.
        const auto g = EQGUI::graphTypeFromStored (audioProcessor.getEXTRAState (Globals::pGraphTypeSldr, Globals::pEXTRATree));
        selector->setValue (g, juce::sendNotificationAsync);
    }

    const auto on = ExtraSettings::meterModeOn (audioProcessor.getEXTRAState (Globals::pIOMeterMode, Globals::pEXTRATree));
    mainPanel.meterModeButtonIn.setToggleState (on, juce::sendNotification);
    mainPanel.meterModeButtonOut.setToggleState (on, juce::sendNotification);
    mainPanel.inputMeter.meterMode = mainPanel.outputMeter.meterMode = on ? IOMeter::PeakView : IOMeter::RmsView;
    mainPanel.inputMeter.repaint();
    mainPanel.outputMeter.repaint();

    if (mainPanel.browser.clearRedDot != nullptr)
        mainPanel.browser.clearRedDot();

    repaint();
}

//==============================================================================
void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // Where the press happened, from the event itself (the same point the desktop reports).
    const auto pos = e.getEventRelativeTo (this).position.roundToInt();
    const auto& link = versionWindow.linkButton;
    const auto overLink = link.isShowing() && link.getLocalBounds().contains (link.getLocalPoint (this, pos));

    if (versionWindow.aboutOpen != 0 && ! overLink)
        versionWindow.aboutOpen = 0;

    auto& links = mainPanel.browser;

    if (links.browser != nullptr && links.isOpen != nullptr && links.isOpen())
    {
        const auto r = getLocalArea (links.browser->getParentComponent(), links.browser->getBounds());
        const auto inside = pos.x > r.getX() && pos.x < r.getRight() && pos.y > r.getY() && pos.y < r.getBottom();

        if (! inside && links.setPMVisibility != nullptr)
            links.setPMVisibility (false);
    }
}

void PluginEditor::timerCallback (int)
{
    if (versionWindow.aboutOpen == versionWindow.aboutShown)
        return;

    const auto open = versionWindow.aboutOpen != 0;
    versionWindow.setVisible (open);
    menuButton.setVisible (! open);
    mainPanel.setVisible (! open);
    versionWindow.aboutShown = versionWindow.aboutOpen;
    repaint();
}

//==============================================================================
void PluginEditor::buildMenu()
{
    mainMenu.clear();
    mainMenu.addItem (aboutId, "About");

    juce::PopupMenu print, dark, guides;
    print.addItem (printEnglishId, "English");
    dark.addItem (darkEnglishId, "English");
    guides.addSubMenu ("Print Mode", print);
    guides.addSubMenu ("Dark Mode", dark);
    mainMenu.addSubMenu ("User Guide", guides);
    mainMenu.addItem (setDefaultSizeId, "Set Default Size");
}

void PluginEditor::buttonClicked (juce::Button* b)
{
    if (b != &menuButton)
        return;

    buildMenu();

    juce::Component::SafePointer<PluginEditor> self (this);
    mainMenu.showMenuAsync (juce::PopupMenu::Options(), [self] (int result) {
        if (self != nullptr)
            self->handleMenuResult (result);
    });
}

void PluginEditor::handleMenuResult (int resultId)
{
    if (resultId < 1 || resultId > setDefaultSizeId)
        return;

    if (resultId == aboutId)
    {
        openAboutBox();
        return;
    }

    if (resultId >= firstGuideId && resultId < firstGuideId + numGuides)
    {
        // Looked up at every choice: a guide installed while the editor is open is found.
        const auto name = userGuideName (resultId);
        const auto folders = userGuideFolders();

        if (const auto file = UserGuideLocator::find (name, folders); file != juce::File())
        {
            if (openDocument != nullptr)
                openDocument (file);
        }
        else if (showMissingFileDialog != nullptr)
        {
            showMissingFileDialog (name, folders);
        }

        return;
    }

    if (resultId == setDefaultSizeId)
        setDefaultSize();
}

void PluginEditor::openAboutBox()
{
    auto snapshot = createComponentSnapshot (mainPanel.getBounds(), true, 1.0f);
    versionWindow.aboutOpen = 1;

    blurredSnapshot = snapshot.createCopy();
    juce::ImageConvolutionKernel kernel (7);
    kernel.createGaussianBlur (3.0f);
    kernel.applyToImage (blurredSnapshot, snapshot, snapshot.getBounds());
}

void PluginEditor::setDefaultSize()
{
    // The panel's size: the window around it may have a shape of its own.
    const auto w = (double) mainPanel.getWidth();
    const auto h = (double) mainPanel.getHeight();

    juce::Array<juce::File> defaults;
    for (const auto& f : audioProcessor.presetManager.fillTheFileArray ({}))
        if (PresetManager::isDefaultPresetName (f))
            defaults.add (f);

    juce::MemoryBlock data;
    for (const auto& f : defaults)
    {
        juce::MemoryBlock content;
        if (PresetManager::readPresetFile (f, content))
            data.append (content.getData(), content.getSize());
    }

    // No readable Default preset: nothing is written into the presets folder.
    auto xml = data.isEmpty() ? nullptr : StateBlob::read (data.getData(), (int) data.getSize());

    if (xml != nullptr)
    {
        if (xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        {
            // A preset without size entries gets the design size, not the current one.
            if (! ExtraSettings::update (*xml, w, Globals::pWindowWidth))
                ExtraSettings::append (*xml, (double) designWidth, Globals::pWindowWidth);

            if (! ExtraSettings::update (*xml, h, Globals::pWindowHeight))
                ExtraSettings::append (*xml, (double) designHeight, Globals::pWindowHeight);
        }

        juce::MemoryBlock blob;
        StateBlob::write (*xml, blob);

        for (const auto& f : defaults)
            PresetManager::replaceFileContent (f, blob);
    }

    mainPanel.saveCurrentPluginWindowSize();
    audioProcessor.extraStateChanged = true;
}

//==============================================================================
void PluginEditor::displayNoFileFoundMessage (const juce::String& fileName, const juce::Array<juce::File>& foldersLookedIn)
{
    juce::String text;
    text << "File does not exist!\n\n"
         << "The user guide \"" << fileName << "\" was looked for in:\n";

    for (const auto& folder : foldersLookedIn)
        text << "\n"
             << folder.getFullPathName();

    text << "\n\nCopy the guide into the first of these folders to open it from this menu.";

    // The dialog deletes itself when the user closes it; one still open goes with the editor.
    missingFileDialogs.removeIf ([] (const auto& d) { return d == nullptr; });
    missingFileDialogs.add (NoticeDialog::launch (text));
}

void PluginEditor::displayNoViewerMessage (const juce::File& file, const juce::String& problem)
{
    juce::String text;
    text << "The user guide could not be opened.\n\n"
         << problem << "\n\n"
         << "Open it with a PDF viewer yourself:\n\n"
         << file.getFullPathName();

    missingFileDialogs.removeIf ([] (const auto& d) { return d == nullptr; });
    missingFileDialogs.add (NoticeDialog::launch (text));
}
