#include "presets/MPresetManager.h"

#include "controls/ControlPlacement.h"
#include "presets/BrowserButtonStyle.h"
#include "presets/BrowserFileCommands.h"
#include "presets/FavoritesSettingsFile.h"
#include "presets/FavoritesTreeItem.h"
#include "presets/FileOutcomeMessages.h"
#include "presets/MTreeViewItem.h"
#include "presets/PresetManager.h"
#include "presets/SuperRootItem.h"
#include "presets/TemporarySweep.h"
#include "processor/Globals.h"
#include "processor/PlatformPaths.h"
#include "processor/PluginProcessor.h"

#include <utility>

namespace
{
/** The browser's design size: the rectangle the main panel gives it, in design units. */
constexpr double designWidth = 465.5;
constexpr double designHeight = 244.5;
constexpr double nameRowHeight = 20.0;
constexpr int bottomSlots = 6;

bool isEnabledUpwards (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;

    return true;
}
} // namespace

//==============================================================================
MPresetManager::MPresetManager (PluginProcessor& p)
    : buttonTable (makeButtonTable()),
      processor (p),
      keyboard (presetTree, presetList, listModel,
                { [this] { saveCurrentPreset(); }, [this] { itemActions.cutSelected(); }, [this] { itemActions.pasteIntoCurrentFolder(); },
                  [this] { setPMVisibility (false); repaint(); }, [this] (int offset) { loadPresetWithOffset (offset); },
                  [this] (const juce::File& f) { loadPresetIntoProcessor (f); },
                  [this] (bool enabled) { deleteButton.setEnabled (enabled); } })
{
    messageBox = [] (const juce::String& title, const juce::String& text) {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
    };
    launchSaveChooser = [this] (const juce::File& start, std::function<void (const juce::File&)> done) {
        saveChooser.launch (start, std::move (done));
    };
    // JUCE's moveToTrash copies and deletes unverified across disks and writes no .trashinfo.
    moveToTrash = [] (const juce::File& f) { return PresetTrash().moveToTrash (f); };

    presetsRoot = PlatformPaths::presetsFolder();
    library = PresetFileStore (presetsRoot);

    if (! presetsRoot.isDirectory())
        presetsRoot.createDirectory();

    // A save that crashed half-way leaves its hidden temporary file (or its claim on a name) behind:
    // what a listing finds of them goes once stale (never a walk of the whole tree).
    listModel.onFolderListed = [this] (const juce::File&, const juce::Array<juce::File>& leftovers) {
        listAwaitsOpening = false;
        TemporarySweep::sweep (leftovers);
    };

    presetTree.setRootItemVisible (true);
    presetTree.setDefaultOpenness (true);
    presetTree.setLookAndFeel (&treeLookAndFeel);
    presetTree.store = &library;
    presetTree.onWarning = [this] (const juce::String& t, const juce::String& m) { warnAsync (t, m); };
    presetTree.onMoved = [this] (const juce::File& from, const juce::File& to) { followMovedItem (from, to); };

    folderSelectedHandler = [this] (const juce::File& f) { onFolderSelected (f); };
    makeHierarchy();

    // The list is read when the browser opens (the name box lists the current preset's folder): an
    // editor that opens and closes with the browser shut reads no preset folder for it.
    listModel.currentDirectory = presetsRoot;

    listModel.onPresetClicked = [this] (const juce::File& f) {
        loadPresetIntoProcessor (f);

        if (listModel.favoritesMode)
            deleteButton.setEnabled (true);
    };
    listModel.onPresetDoubleClicked = [this] (const juce::File& f) {
        loadPresetIntoProcessor (f);
        setPMVisibility (false);
    };
    listModel.onFavoriteToggled = [this] (const juce::File&) { onFavoriteToggled(); };
    listModel.listBox = &presetList;
    // A preset selected that this instance never loaded (the one a restored session names) counts as
    // seen from here on: a later change by another instance is then asked about before a save.
    listModel.onPresetSelected = [this] (const juce::File& f) { fileRecord().rememberIfNew (f); };
    // The root's real place is worked out once, and a folder below it as written with no link on the
    // way is inside without resolving its whole path: on a network disk every part of a path looked
    // at is a round trip, and the list asks for every folder it shows.
    listModel.isFolderAvailable = [root = presetsRoot, canonicalRoot = PresetFileStore::canonical (presetsRoot).getFullPathName()] (const juce::File& folder) {
        const auto& written = folder.getFullPathName();
        const auto climbs = written.contains ("/../") || written.endsWith ("/..") || written.contains ("/./") || written.endsWith ("/.");

        if (! climbs && (folder == root || folder.isAChildOf (root)))
        {
            auto plain = true;

            for (auto step = folder; step != root && plain; step = step.getParentDirectory())
                plain = ! step.isSymbolicLink();

            if (plain)
                return true;
        }

        const auto real = PresetFileStore::canonical (folder).getFullPathName();
        return canonicalRoot.isNotEmpty() && (real == canonicalRoot || real.startsWith (canonicalRoot == "/" ? canonicalRoot : canonicalRoot + "/"));
    };

    auto favorites = FavoritesSettingsFile::open();
    favoritesSettings = std::move (favorites.settings);
    listModel.settingsFile = favoritesSettings.get();
    listModel.loadFavoritesFromSettings();

    // Told once the browser is in place (and its messageBox set by whoever made it).
    if (favorites.problem.isNotEmpty())
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MPresetManager> (this), problem = favorites.problem] {
            if (safe != nullptr)
                safe->warnAsync ("Favourites", problem);
        });

    addAndMakeVisible (presetTree);
    addAndMakeVisible (presetList);
    presetList.setModel (&listModel);
    presetTree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0xe6));
    presetList.setColour (juce::ListBox::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0xe6));
    presetList.onKeyPress = [this] (const juce::KeyPress& k) { return keyboard.listKey (k); };
    presetTree.onKeyPress = [this] (const juce::KeyPress& k) { return keyboard.treeKey (k); };

    for (const auto& row : buttonTable)
    {
        row.button.setLookAndFeel (&row.look);
        row.button.setClickingTogglesState (true);
        addAndMakeVisible (row.button);
        row.button.addListener (this);
        row.button.onClick = row.onClick;

        if (row.text != nullptr)
            row.button.setButtonText (row.text);

        // What a screen reader says for the controls without a text of their own.
        if (row.title != nullptr)
            row.button.setTitle (row.title);
    }

    // The name box's value is the preset's name.
    presetNameBox.accessibleValue = [this] { return presetNameBox.getButtonText(); };
    presetList.setTitle ("Presets");
    presetTree.setTitle ("Folders");

    cutButton.onClick = [this] { itemActions.cutSelected(); };
    pasteButton.onClick = [this] { itemActions.pasteIntoCurrentFolder(); };

    for (auto* panel : { &overwritePanel, &deletePanel, &renameInfoPanel })
        addChildComponent (*panel);

    for (auto* panel : { &saveAsPanel, &renamePanel })
    {
        addChildComponent (*panel);
        panel->nameEditor.setLookAndFeel (&editorLookAndFeel);
    }

    overwritePanel.onConfirm = [this] { saving.confirmOverwrite(); };
    overwritePanel.onCancel = [this] { hidePanelIfEnabled (overwritePanel); resized(); };
    deletePanel.onConfirm = [this] { itemActions.deleteConfirmed(); };
    deletePanel.onCancel = [this] { hidePanelIfEnabled (deletePanel); resized(); };
    renameInfoPanel.onConfirm = [this] { renamePanel.setVisible (false); renameInfoPanel.setVisible (false); };
    renameInfoPanel.onCancel = renameInfoPanel.onConfirm;
    saveAsPanel.onSubmit = [this] (juce::String name) { saving.saveAs (name); };
    saveAsPanel.onCancel = [this] { hidePanelIfEnabled (saveAsPanel); repaint(); };
    renamePanel.onSubmit = [this] (juce::String name) { itemActions.renameSubmit (name); };
    renamePanel.onCancel = [this] { hidePanelIfEnabled (renamePanel); resized(); };

    addAndMakeVisible (cutButton);
    addAndMakeVisible (pasteButton);
    cutButton.setVisible (false);
    pasteButton.setVisible (false);
    pasteButton.setEnabled (false);

    setWantsKeyboardFocus (true);
    presetList.setClickingTogglesRowSelection (false);
    presetList.setMouseMoveSelectsRows (false);
    presetList.setMultipleSelectionEnabled (false);
    addKeyListener (this);

    updatePresetNameBox();

    prevPresetLAF.pressFollowsMouse = 1;
    nextPresetLAF.pressFollowsMouse = 1;

    setOpaque (false);
    setInterceptsMouseClicks (false, true);

    startTimer (dotTimerId, 500);
    startTimer (resumeWatchTimerId, 1000);

    setPMVisibility (false);

    processor.redDotShown = processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString().getIntValue() != 0;
}

std::vector<MPresetManager::ButtonRow> MPresetManager::makeButtonTable()
{
    // The arrows act through buttonClicked (one listener for both).
    // button, look, text, screen-reader title, click, bottom slot (-1: name row), name row x and width
    return {
        { newFolderButton, newFolderLAF, "New Folder", nullptr, [this] { itemActions.createNewFolder(); }, 0 },
        { deleteButton, deleteLAF, "Delete", nullptr, [this] { itemActions.deleteButtonClicked(); }, 4 },
        { renameButton, renameLAF, "Rename", nullptr, [this] { itemActions.renameButtonClicked(); }, 3 },
        { closeButton, closeLAF, "Close", nullptr, [this] { setPMVisibility (false); }, 5 },
        { prevPresetButton, prevPresetLAF, nullptr, "Previous preset", {}, -1, 105.0, 15.0 },
        { nextPresetButton, nextPresetLAF, nullptr, "Next preset", {}, -1, 345.0, 15.0 },
        { presetNameBox, nameBoxLAF, nullptr, "Preset", [this] { nameBoxClicked(); }, -1, 120.0, 225.0 },
        { saveButton, saveLAF, "Save", nullptr, [this] { saving.saveButtonClicked(); }, 1 },
        { saveAsButton, saveAsLAF, "Save as", nullptr, [this] { saving.saveAsButtonClicked(); }, 2 },
    };
}

MPresetManager::~MPresetManager()
{
    for (auto& box : openMessageBoxes)
        box.deleteAndZero();

    stopTimer (dotTimerId);
    stopTimer (resumeWatchTimerId);
    stopTimer (treeWatchTimerId);
    removeKeyListener (this);
    presetList.setModel (nullptr);
    listModel.onPresetDoubleClicked = nullptr;
    presetTree.setLookAndFeel (nullptr);

    std::unique_ptr<juce::TreeViewItem> hierarchy (presetTree.getRootItem());
    presetTree.setRootItem (nullptr);
    hierarchy.reset();
    superRoot = nullptr;
    favoritesItem = nullptr;
    presetsRootItem = nullptr;

    if (favoritesSettings != nullptr && favoritesSettings->needsToBeSaved())
        favoritesSettings->save();

    listModel.settingsFile = nullptr;
    favoritesSettings.reset();

    for (const auto& row : buttonTable)
        row.button.setLookAndFeel (nullptr);

    for (auto* panel : { &saveAsPanel, &renamePanel })
        panel->nameEditor.setLookAndFeel (nullptr);

    // A load or save may have paused the processor's modified-state watch; the timer that would resume
    // it dies with this browser, so resume it here or the dot would never show again.
    processor.startTimer (PluginProcessor::modifiedTimerId, PluginProcessor::modifiedTimerIntervalMs);
}

//==============================================================================
void MPresetManager::makeHierarchy()
{
    auto* root = new SuperRootItem();
    // The favourites row reports no folder: a real folder named "FAV" stays an ordinary folder.
    auto* favourites = new FavoritesTreeItem ([this] (const juce::File&) { showFavorites(); });
    auto* presets = new MTreeViewItem (presetsRoot, folderSelectedHandler);
    superRoot = root;
    favoritesItem = favourites;
    presetsRootItem = presets;

    root->addSubItem (favourites, 0);
    root->addSubItem (presets, 1);
    presetTree.setRootItem (root);
    presetTree.setRootItemVisible (false);
    root->setOpen (true);
    root->setSelected (true, true);
    presets->itemOpennessChanged (true);
}

void MPresetManager::forEachSubtree (MTreeViewItem& item, const std::function<void (MTreeViewItem&)>& fn)
{
    fn (item);

    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* sub = dynamic_cast<MTreeViewItem*> (item.getSubItem (i)))
            forEachSubtree (*sub, fn);
}

MTreeViewItem* MPresetManager::findItemForDir (MTreeViewItem* start, const juce::File& folder)
{
    return MTreeViewItem::findItemFor (start, folder);
}

void MPresetManager::rebuildTree (const juce::File& folder)
{
    if (auto* old = presetTree.getRootItem())
    {
        presetTree.setRootItem (nullptr);
        delete old;
        superRoot = nullptr;
        favoritesItem = nullptr;
        presetsRootItem = nullptr;
    }

    folderSelectedHandler = [this] (const juce::File& f) { onFolderSelected (f); };
    makeHierarchy();

    if (folder.getFullPathName().isEmpty())
        return;

    showItemOfFolder (folder);
}

void MPresetManager::showItemOfFolder (const juce::File& folder, bool listTheWay)
{
    if (auto* item = listTheWay ? findItemForDir (superRoot, folder) : MTreeViewItem::revealWithoutListing (presetsRootItem, folder))
    {
        item->setOpen (true);
        item->setSelected (true, true);
        presetTree.scrollToKeepItemVisible (item);
    }
}

//==============================================================================
void MPresetManager::resized()
{
    const auto W = (double) getWidth();
    const auto H = (double) getHeight();

    for (const auto& row : buttonTable)
        if (row.bottomSlot < 0)
            ControlPlacement::place (row.button, row.look, { (int) (W * row.nameRowX / designWidth), 0, (int) (W * row.nameRowW / designWidth), (int) (H * nameRowHeight / designHeight) });

    const juce::Rectangle<int> panelArea ((int) (0.1 * W), (int) (0.3 * H), (int) (0.8 * W), (int) (0.4 * H));

    for (juce::Component* panel : { (juce::Component*) &overwritePanel, (juce::Component*) &deletePanel,
                                    (juce::Component*) &renameInfoPanel, (juce::Component*) &saveAsPanel,
                                    (juce::Component*) &renamePanel })
        panel->setBounds (panelArea);

    const auto N = nameBoxHeight();
    presetTree.setBounds (0, N, (int) (0.5 * W), (int) (H - 2.0 * N));
    presetList.setBounds ((int) (0.5 * W), N, (int) (0.5 * W), (int) (H - 2.0 * N));

    presetTree.setIndentSize ((int) (0.03 * W));
    const auto indent = presetTree.getIndentSize();

    if (auto* root = dynamic_cast<MTreeViewItem*> (presetTree.getRootItem()))
        forEachSubtree (*root, [&] (MTreeViewItem& item) {
            int depth = 0;

            for (auto* p = item.getParentItem(); p != nullptr; p = p->getParentItem())
                ++depth;

            item.itemHeight = (int) (0.08 * H);
            item.itemWidth = (int) (0.3 * W + depth * indent);
        });

    if (auto* root = presetTree.getRootItem())
        root->treeHasChanged();
    presetList.setRowHeight (juce::jmax (1, (int) (0.08 * H)));
    presetList.updateContent();

    const auto slotWidth = getWidth() / bottomSlots;

    for (const auto& row : buttonTable)
        if (row.bottomSlot >= 0)
            ControlPlacement::place (row.button, row.look, { (int) ((float) row.bottomSlot * ((float) getWidth() / (float) bottomSlots)), getHeight() - N, slotWidth, N });
}

void MPresetManager::setPMVisibility (bool visible)
{
    for (juce::Component* c : { (juce::Component*) &presetTree, (juce::Component*) &presetList,
                                (juce::Component*) &overwritePanel, (juce::Component*) &deletePanel,
                                (juce::Component*) &renameInfoPanel, (juce::Component*) &saveAsPanel,
                                (juce::Component*) &renamePanel })
        c->setVisible (visible);

    for (const auto& row : buttonTable)
        if (row.bottomSlot >= 0)
            row.button.setVisible (visible);

    backdropAlpha = visible ? 0.7f : 0.0f;

    // Folders made or removed on disk while the browser was closed show when it opens, and while it
    // is open a cheap check (one stat per open folder) follows them.
    if (visible)
    {
        if (listAwaitsOpening)
            relist (listModel.currentDirectory);

        presetTree.followDiskChanges();
        startTimer (treeWatchTimerId, treeWatchIntervalMs);
    }
    else
    {
        stopTimer (treeWatchTimerId);
    }

    repaint();
    resized();
}

void MPresetManager::paint (juce::Graphics& g)
{
    if (backdropAlpha > 0.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (backdropAlpha));
        g.fillRect (juce::Rectangle<int> (0, (int) (0.1 * getHeight()), getWidth(), getHeight()));
    }
}

juce::Rectangle<int> MPresetManager::dotArea() const
{
    const auto side = (int) ((float) nameBoxHeight() / 2.5f);
    return { presetNameBox.getX(), presetNameBox.getY(), side, side };
}

void MPresetManager::paintOverChildren (juce::Graphics& g)
{
    const auto N = nameBoxHeight();

    if (closeButton.isVisible())
    {
        g.setColour (BrowserButtonStyle::lightGrey.withAlpha ((juce::uint8) 0xb2));
        g.drawRect (juce::Rectangle<float> (0.0f, (float) N, (float) getWidth(), (float) getHeight()), 1.0f);
    }

    dotShown = processor.redDotShown ? 1 : 0;

    if (dotShown != 0)
    {
        g.setColour (juce::Colour (0xffff0000));
        const auto side = (float) N / 2.5f;
        g.fillEllipse ((float) presetNameBox.getX(), (float) presetNameBox.getY(), side, side);
    }
}

void MPresetManager::timerCallback (int timerID)
{
    if (timerID == dotTimerId)
    {
        if (const auto dot = processor.redDotShown ? 1 : 0; dot != dotShown)
        {
            dotShown = dot;
            repaint (dotArea().getIntersection (getLocalBounds()));
        }
    }
    else if (timerID == treeWatchTimerId)
    {
        presetTree.followDiskChanges();
    }
    else if (timerID == resumeWatchTimerId)
    {
        stopTimer (resumeWatchTimerId);
        processor.startTimer (PluginProcessor::modifiedTimerId, PluginProcessor::modifiedTimerIntervalMs);
    }
}

void MPresetManager::buttonClicked (juce::Button* button)
{
    int offset = 0;

    if (button == &prevPresetButton)
        offset = -1;
    else if (button == &nextPresetButton)
        offset = 1;
    else
        return;

    // The current preset's folder only when it lies inside the presets root: a name taken from a
    // stored state must never make the browser list or load files elsewhere.
    if (! isInsidePresetsRoot (currentPresetFile))
        return;

    const auto folder = currentPresetFile.getParentDirectory();
    const auto listingsBefore = folderListings;
    // The tree stays as it is: only the folders on the way to this one are listed, and only once.
    showItemOfFolder (folder);

    // Selecting the folder's tree item has listed it already, unless the tree could not show it.
    if (folderListings == listingsBefore || listModel.favoritesMode || listModel.currentDirectory != folder)
    {
        listModel.setDirectory (folder);
        presetList.updateContent();
    }

    const auto row = listModel.indexOfFile (currentPresetFile);

    if (row >= 0)
    {
        presetList.selectRow (row, false, true);
    }
    else
    {
        presetList.deselectAllRows();
    }

    listingIsFresh = true;
    loadPresetWithOffset (offset);
}

//==============================================================================
bool MPresetManager::keyPressed (const juce::KeyPress& key)
{
    return keyboard.browserKey (key);
}

//==============================================================================
juce::File MPresetManager::selectedPreset() const
{
    return listModel.fileAt (presetList.getSelectedRow());
}

PresetFileRecord& MPresetManager::fileRecord()
{
    return processor.presetManager.fileRecord;
}

bool MPresetManager::isInsidePresetsRoot (const juce::File& file) const
{
    return library.isInside (file);
}

void MPresetManager::selectOnly (const juce::File& file, bool scroll)
{
    const auto row = listModel.indexOfFile (file);

    if (row >= 0)
        presetList.selectRow (row, ! scroll, true);
    else
        presetList.deselectAllRows();
}

void MPresetManager::relist (const juce::File& folder)
{
    const auto wasSelected = selectedPreset();
    const auto hadSelection = hasSelectedRow();
    listModel.setDirectory (folder);
    presetList.updateContent();

    // The row numbers now belong to the new listing: keep a selection only on the file it named.
    if (hadSelection)
        selectOnly (wasSelected);
}

void MPresetManager::hidePanelIfEnabled (juce::Component& panel)
{
    if (isEnabledUpwards (panel))
        panel.setVisible (false);
}

void MPresetManager::ask (WarningInlinePanel& panel, const juce::String& message, bool infoOnly)
{
    panel.infoOnly = infoOnly;
    panel.resized();
    panel.message = message;
    panel.repaint();
    panel.setVisible (true);
    panel.toFront (false);
}

void MPresetManager::openNamePanel (SaveAsInlinePanel& panel, const juce::String& proposal)
{
    panel.nameEditor.setText (proposal, false);
    panel.nameEditor.selectAll();
    panel.setVisible (true);
    panel.toFront (false);

    if (isShowing())
        panel.nameEditor.grabKeyboardFocus();
}

bool MPresetManager::succeeded (const BrowserFileCommands::Result& result)
{
    if (result.kind == BrowserFileCommands::Result::Kind::refused)
        warnAsync (result.title, result.message);

    return result.isDone();
}

void MPresetManager::warnAsync (const juce::String& title, const juce::String& message)
{
    if (! messageBox)
        return;

    auto& modals = *juce::ModalComponentManager::getInstance();
    const auto modalsBefore = modals.getNumModalComponents();
    messageBox (title, message);

    // An asynchronous message box is the topmost modal component once it is shown.
    openMessageBoxes.removeIf ([] (const auto& box) { return box == nullptr; });

    if (modals.getNumModalComponents() > modalsBefore)
        openMessageBoxes.add (modals.getModalComponent (0));
}

//==============================================================================
// Loading and the current preset

bool MPresetManager::applyPresetFile (const juce::File& file)
{
    return applyPresetFile (file, true);
}

bool MPresetManager::applyPresetFile (const juce::File& file, bool report)
{
    // Taken before the read: a write by someone else during the read shows as a change later.
    const auto identity = PresetFileIdentity::of (file);
    juce::MemoryBlock data;
    const auto result = commands.readPreset (file, data);

    if (! result.isDone())
    {
        if (report)
            succeeded (result);

        return false;
    }

    // The state names its own version; nothing of the current one is touched before the processor
    // has taken the preset, so a preset it refuses leaves name, version and dot as they were.
    presetLoading = true;

    if (! processor.restoreState (data.getData(), (int) data.getSize()))
    {
        presetLoading = false;

        if (report)
            warnAsync ("Load Preset", FileOutcomeMessages::refusedByProcessor());

        return false;
    }

    fileRecord().remember (file, identity);
    return true;
}

void MPresetManager::loadPresetIntoProcessor (const juce::File& file)
{
    if (! applyPresetFile (file))
        return;

    saveToState (file);
    repaint();
}

void MPresetManager::saveToState (const juce::File& file)
{
    processor.setEXTRAState (presetNameFor (file), Globals::pPresetName, Globals::pEXTRATree);
    presetApplied = 1;

    if (presetChangedCallback)
        presetChangedCallback (1);

    clearRedDot();
    currentPresetFile = file;

    const auto title = file.getFileNameWithoutExtension();

    if (presetNameBox.getButtonText() != title)
    {
        presetNameBox.setButtonText (title);
        presetNameBox.repaint();
    }
}

void MPresetManager::loadPresetWithOffset (int offset)
{
    const auto listedJustNow = std::exchange (listingIsFresh, false);
    auto row = presetList.getSelectedRow() + offset;
    juce::File file;

    // A damaged preset is reported once and stepped over to the next readable one in the same
    // direction; otherwise every press would stop at it again.
    for (auto report = true;; report = false)
    {
        if (row < 0 || row >= listModel.getNumRows())
            return;

        file = listModel.fileAt (row);

        if (applyPresetFile (file, report))
            break;

        if (offset == 0)
            return;

        row += offset > 0 ? 1 : -1;
    }

    // The arrows have just listed the folder; every other caller lists it again here.
    if (! listedJustNow)
    {
        listModel.setDirectory (listModel.currentDirectory);
        presetList.updateContent();
    }

    selectOnly (file);
    saveToState (file);
    repaint();
}

void MPresetManager::updatePresetNameBox()
{
    const auto stored = processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
    const auto file = presetsRoot.getChildFile (stored + Globals::PresetExtention);
    const auto title = file.getFileNameWithoutExtension();

    if (title.isEmpty())
        return;

    if (presetNameBox.getButtonText() != title)
    {
        presetNameBox.setButtonText (title);
        presetNameBox.repaint();
    }

    // A stored name that climbs out of the presets root is shown but never used as a path.
    currentPresetFile = isInsidePresetsRoot (file) ? file : juce::File();
}

void MPresetManager::clearRedDot()
{
    processor.setEXTRAState (0, Globals::pRedDotState, Globals::pEXTRATree);
    processor.redDotShown = false;
    processor.stopTimer (PluginProcessor::modifiedTimerId);
    startTimer (resumeWatchTimerId, 1000);
    processor.parametersTouched = false;
}

void MPresetManager::nameBoxClicked()
{
    updatePresetNameBox();
    const auto file = currentPresetFile;

    if (file.getFullPathName().isNotEmpty() && file.exists() && isInsidePresetsRoot (file))
    {
        if (file.isDirectory())
        {
            showItemOfFolder (file);
            relist (file);
        }
        else
        {
            const auto folder = file.getParentDirectory();

            if (folder.isDirectory())
            {
                const auto listingsBefore = folderListings;
                // The tree reads none of the folders on the way (each read may be a network round
                // trip): they are listed one per turn once their rows show.
                showItemOfFolder (folder, false);

                // Selecting the folder's tree item has listed it already, unless the tree could not show it.
                if (folderListings == listingsBefore || listModel.currentDirectory != folder)
                {
                    listModel.setDirectory (folder);
                    presetList.updateContent();
                }

                selectOnly (file);
            }
        }
    }

    setPMVisibility (! closeButton.isVisible());

    for (juce::Component* panel : { (juce::Component*) &overwritePanel, (juce::Component*) &deletePanel,
                                    (juce::Component*) &renameInfoPanel, (juce::Component*) &saveAsPanel,
                                    (juce::Component*) &renamePanel })
        panel->setVisible (false);

    resized();

    if (presetList.isVisible() && isShowing())
        presetList.grabKeyboardFocus();
}

void MPresetManager::showFavorites()
{
    listModel.setFavoritesMode (true);
    showListedView();
}

void MPresetManager::onFolderSelected (const juce::File& folder)
{
    // setDirectory leaves the favourites view itself; leaving it first would list the old folder.
    listModel.setDirectory (folder);
    showListedView();
}

void MPresetManager::showListedView()
{
    ++folderListings;

    presetList.updateContent();
    presetList.deselectAllRows();

    newFolderButton.setEnabled (! listModel.favoritesMode);
    deleteButton.setEnabled (! listModel.favoritesMode);
    resized();
    repaint();
}

void MPresetManager::onFavoriteToggled()
{
    if (! listModel.favoritesMode)
        return;

    listModel.setDirectory (listModel.currentDirectory);
    rebuildTree ({});

    if (favoritesItem != nullptr)
        favoritesItem->setSelected (true, true);
}

//==============================================================================
// Saving

void MPresetManager::saveCurrentPreset()
{
    saving.saveSelected();
}

void MPresetManager::saveAs (const juce::String& typedName)
{
    saving.saveAs (typedName);
}

juce::String MPresetManager::presetNameFor (const juce::File& file) const
{
    const auto relative = file.getRelativePathFrom (presetsRoot).replaceCharacter ('\\', '/');
    const auto n = Globals::PresetExtention.length();
    return relative.length() > n ? relative.dropLastCharacters (n) : juce::String();
}

//==============================================================================
void MPresetManager::followMovedItem (const juce::File& from, const juce::File& to)
{
    if (currentPresetFile != from && ! currentPresetFile.isAChildOf (from))
        return;

    // The current preset moved (alone or with its folder): the state names it where it is now, and
    // the arrows step from there. Its modified dot stays as it was.
    currentPresetFile = to.getChildFile (currentPresetFile.getRelativePathFrom (from));
    processor.setEXTRAState (presetNameFor (currentPresetFile), Globals::pPresetName, Globals::pEXTRATree);
}
