#pragma once

#include "controls/ButtonLAF.h"
#include "controls/MToggleButton.h"
#include "presets/BrowserItemActions.h"
#include "presets/BrowserFileCommands.h"
#include "presets/BrowserKeyboard.h"
#include "presets/BrowserSaveActions.h"
#include "presets/LookAndFeel_MTree.h"
#include "presets/MListBox.h"
#include "presets/MListBoxModel.h"
#include "presets/MTreeView.h"
#include "presets/PresetFileRecord.h"
#include "presets/PresetFileStore.h"
#include "presets/PresetSaveChooser.h"
#include "presets/PresetTrash.h"
#include "presets/SaveAsInlinePanel.h"
#include "presets/TreeEditorLAF.h"
#include "presets/WarningInlinePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class PluginProcessor;
class MTreeViewItem;
class FavoritesTreeItem;
class SuperRootItem;

/** The preset browser: a name box with previous/next arrows and the modified-state dot; opened, a
    folder tree, a preset list with favourites, six operation buttons and inline question panels.

    The user's files come first. Every write goes through a complete temporary file that then replaces
    the target, and the dot is cleared only after success; every failed write, rename, move, delete or
    folder creation is reported and nothing else follows it; unreadable, foreign or oversized presets
    are reported and the current state stays; a question acts on the item it named, whatever is
    selected when the answer comes; a list re-read never leaves a selection on another file; names
    never become hidden files and every path derived from the state stays inside the presets root.

    Messages go through messageBox (JUCE's asynchronous alert unless replaced, e.g. by tests); the save
    chooser and the trash are replaceable the same way. The file decisions are BrowserFileCommands',
    the keys BrowserKeyboard's, the saves BrowserSaveActions'; this class keeps the questions, the
    selection and the views. Message thread only. */
class MPresetManager : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::KeyListener,
                       public juce::MultiTimer
{
public:
    //==============================================================================
    explicit MPresetManager (PluginProcessor& processor);
    ~MPresetManager() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }

    //==============================================================================
    void setPMVisibility (bool visible);
    bool isOpen() const { return closeButton.isVisible(); }
    void rebuildTree (const juce::File& folder);
    /** Switches the list to the favourites (what the Favorites row's selection does). */
    void showFavorites();
    static void forEachSubtree (MTreeViewItem& item, const std::function<void (MTreeViewItem&)>& fn);
    static MTreeViewItem* findItemForDir (MTreeViewItem* start, const juce::File& folder);

    // Loading (the current preset)
    void loadPresetIntoProcessor (const juce::File& file);

    /** Reads, checks and applies a preset file; a file that cannot be used is reported and changes nothing. */
    bool applyPresetFile (const juce::File& file);
    /** The same; report false leaves the message out (a damaged preset stepped over). */
    bool applyPresetFile (const juce::File& file, bool report);
    void saveToState (const juce::File& file);
    void loadPresetWithOffset (int offset);
    void updatePresetNameBox();
    void clearRedDot();

    // Saving (BrowserSaveActions')
    /** Saves over the selected preset at once (Ctrl+S). */
    void saveCurrentPreset();
    /** Saves a new preset under the typed name in the listed folder. */
    void saveAs (const juce::String& typedName);
    /** Shows a warning through messageBox; a message box that this opens belongs to the browser and is
        closed with it. */
    void warnAsync (const juce::String& title, const juce::String& message);

    /** The preset of the list's first selected row (empty when none or out of range). */
    juce::File selectedPreset() const;
    bool hasSelectedRow() const { return presetList.getSelectedRow() >= 0; }
    /** Whether a file really lies inside (or is) the presets root, links resolved. */
    bool isInsidePresetsRoot (const juce::File& file) const;

    //==============================================================================
    int presetApplied = 0;
    bool presetLoading = false;
    std::function<void (int)> presetChangedCallback;
    juce::File currentPresetFile;
    std::unique_ptr<juce::PropertiesFile> favoritesSettings;
    std::function<void (const juce::File&)> folderSelectedHandler;
    LookAndFeel_MTree treeLookAndFeel;
    juce::File presetsRoot;
    MTreeView presetTree;
    MTreeViewItem* presetsRootItem = nullptr;
    FavoritesTreeItem* favoritesItem = nullptr;
    SuperRootItem* superRoot = nullptr;
    MListBoxModel listModel;
    MListBox presetList;

    LAFs::ButtonLAF newFolderLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton newFolderButton;
    LAFs::ButtonLAF deleteLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton deleteButton;
    LAFs::ButtonLAF renameLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton renameButton;
    LAFs::ButtonLAF closeLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton closeButton;
    LAFs::ButtonLAF prevPresetLAF { LAFs::ButtonLAF::PrevPresetArrow, false };
    MToggleButton prevPresetButton;
    LAFs::ButtonLAF nextPresetLAF { LAFs::ButtonLAF::NextPresetArrow, false };
    MToggleButton nextPresetButton;
    LAFs::ButtonLAF nameBoxLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton presetNameBox;
    LAFs::ButtonLAF saveLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton saveButton;
    LAFs::ButtonLAF saveAsLAF { LAFs::ButtonLAF::TextOnlyButton, false };
    MToggleButton saveAsButton;
    juce::TextButton cutButton { "Cut" };
    juce::TextButton pasteButton { "Paste" };

private:
    /** One button of the browser: the constructor sets it up, resized() places it and the browser's
        visibility shows it, all from this row. */
    struct ButtonRow
    {
        MToggleButton& button;
        LAFs::ButtonLAF& look;
        const char* text;  ///< what it shows (null: its look draws it)
        const char* title; ///< what a screen reader calls it when it shows no text (null: its text)
        std::function<void()> onClick;
        /** 0 ... 5: its slot in the row of buttons along the bottom, shown while the browser is open;
            -1: in the name row along the top, always shown. */
        int bottomSlot;
        /** In the name row: its left edge and width in the browser's design units. */
        double nameRowX = 0.0, nameRowW = 0.0;
    };

    std::vector<ButtonRow> makeButtonTable();
    /** The browser's buttons, one row each: all the browser knows of a button besides its member. */
    const std::vector<ButtonRow> buttonTable;

public:
    PluginProcessor& processor;
    float backdropAlpha = 0.0f;
    WarningInlinePanel overwritePanel, deletePanel, renameInfoPanel;
    TreeEditorLAF editorLookAndFeel;
    SaveAsInlinePanel saveAsPanel, renamePanel;
    PresetSaveChooser saveChooser;
    /** Every file operation goes through this store, rooted at presetsRoot. */
    PresetFileStore library;
    /** Rename, delete, new folder, cut and paste, decided on the store (declared after it). */
    BrowserFileCommands commands { library };
    /** Declared after the tree, the list and its model, which it uses. */
    BrowserKeyboard keyboard;
    /** Rename, delete, new folder, cut and paste, with the items their questions named. */
    BrowserItemActions itemActions { *this };
    /** Save, Save as and the overwrite questions. */
    BrowserSaveActions saving { *this };

    //==============================================================================
    /** Shows a warning with one "OK" button; JUCE's asynchronous alert unless replaced. */
    std::function<void (const juce::String& title, const juce::String& message)> messageBox;
    /** The message boxes warnAsync opened that may still be showing. The browser deletes them when it
        goes: left behind, a box would outlive the editor and be deleted when JUCE shuts down, on
        whatever thread unloads the plug-in. */
    juce::Array<juce::Component::SafePointer<juce::Component>> openMessageBoxes;
    /** Asks for a file to save into and calls back with it (empty: cancelled). The default opens JUCE's
        save dialog, which warns before overwriting. */
    std::function<void (const juce::File& start, std::function<void (const juce::File&)> done)> launchSaveChooser;
    /** Moves a file or folder to the trash (PresetTrash, the user's own unless replaced). */
    std::function<PresetTrash::Outcome (const juce::File&)> moveToTrash;

    /** Counts the folders the tree's selection has listed (one listing per action, not one per call). */
    int folderListings = 0;
    /** Set by the arrows, which list the folder just before they load: the load needs no second listing. */
    bool listingIsFresh = false;
    /** No folder has been listed yet: the list is read when the browser first opens. */
    bool listAwaitsOpening = true;

    static constexpr int dotTimerId = 0;
    static constexpr int resumeWatchTimerId = 2;
    /** While the browser is open: follows folders made or removed on disk. */
    static constexpr int treeWatchTimerId = 3;
    static constexpr int treeWatchIntervalMs = 2000;

private:
    friend class BrowserItemActions;
    friend class BrowserSaveActions;

    void makeHierarchy();
    void onFolderSelected (const juce::File& folder);
    /** After the list changed its folder or view: refresh it, no selection, the folder buttons. */
    void showListedView();
    void onFavoriteToggled();
    void nameBoxClicked();
    /** The file's path relative to the presets root without the extension, as the state records it. */
    juce::String presetNameFor (const juce::File& file) const;
    /** Lists a folder and keeps a selection only where it still names the same file. */
    void relist (const juce::File& folder);
    void selectOnly (const juce::File& file, bool scroll = true);
    /** Opens, selects and scrolls to the folder's tree row; listTheWay false reads none of the folders
        on the way (MTreeViewItem::revealWithoutListing). */
    void showItemOfFolder (const juce::File& folder, bool listTheWay = true);
    /** After a move: the current preset, when it was the item or lay inside it, is named where it is now. */
    void followMovedItem (const juce::File& from, const juce::File& to);
    /** Shows a refused command's message; true when the command was done. */
    bool succeeded (const BrowserFileCommands::Result& result);
    void hidePanelIfEnabled (juce::Component& panel);
    void ask (WarningInlinePanel& panel, const juce::String& message, bool infoOnly);
    void openNamePanel (SaveAsInlinePanel& panel, const juce::String& proposal);
    int nameBoxHeight() const { return presetNameBox.getHeight(); }
    /** What this instance last read or wrote of each preset (the processor's: it outlives browsers). */
    PresetFileRecord& fileRecord();
    juce::Rectangle<int> dotArea() const;

    /** The dot as last drawn or asked for (-1: neither yet): the timer repaints it only when it comes
        or goes. */
    int dotShown = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MPresetManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPresetManager)
};
