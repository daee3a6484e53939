#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MTreeView;
class PresetFileStore;

/** One folder row of the preset tree. Opening it lists its visible sub-folders afresh (folders first,
    natural order); selecting or clicking it reports its folder to the browser; it is the drag source
    of its folder and the drop target for presets, folders and files from outside (move, or copy with
    Shift; files from outside are always copied). Name clashes never overwrite and every failure is
    reported through the owner view.

    Listing is lazy, for slow (network, synced) disks: a folder is read when the user opens it, when
    the browser shows an item below it, or when its open row is first painted (one read, on a later
    message-loop turn); rows added under an open folder wait for that. mightContainSubItems() answers
    from what the last listing found and never reads the disk (a row not read yet may hold folders).

    Sub-folders that are hidden, begin with "." or are links back into their own ancestors are never
    listed, so a link cycle can't make the listing endless. One canonical folder is listed at most
    once in a tree: a link that leads inside the presets root is a row without sub-folders (its folder
    is listed where it really lies), and a folder that another row already lists is not listed again
    (sibling links to each other would otherwise grow the tree factorially).
    Message thread only. */
class MTreeViewItem : public juce::TreeViewItem
{
public:
    MTreeViewItem (const juce::File& folder, std::function<void (const juce::File&)> onFolderSelected);
    ~MTreeViewItem() override;

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemWidth() const override { return itemWidth; }
    int getItemHeight() const override { return itemHeight; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    /** What a screen reader says for the item: the folder's name, as the item shows it. */
    juce::String getAccessibilityName() override { return folder.getFileName(); }
    void itemClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    void ownerViewChanged (juce::TreeView* newOwner) override;

    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

    /** Re-lists this item's subtree now (keeping openness), then selects target. */
    void refreshWholeTreeAndSelect (const juce::File& target);
    /** On the next message-loop turn re-lists the presets-root subtree of the owner view and selects
        target; the call holds only the view, never this item. */
    void refreshEntireTreeAsyncSelect (const juce::File& target);

    /** Reads a folder drag description ("kind" "dir"). */
    static bool parseDirDrag (const juce::var& description, juce::File& folder);
    /** Reads a preset drag description ("kind" "files") with at least one path. */
    static bool parseFilesDrag (const juce::var& description, juce::Array<juce::File>& files);
    /** Whether a preset may come into this folder by a drag from the list (inside: it must lie in
        the presets root) or an import from outside (any source): an existing preset file whose name
        holds no control character, never the root's protected Default, and never landing as it. */
    bool mayBringPreset (const juce::File& file, bool mustLieInsideRoot) const;
    /** The visible sub-folders of a folder in listing order (at most one when stopAtFirst). */
    static juce::Array<juce::File> visibleSubFolders (const juce::File& folder, bool stopAtFirst);
    /** The item of folder (exact path) below start: follows the folders that lead to it, opening and
        listing only those on the way (and the found item's own listing when it is open). */
    static MTreeViewItem* findItemFor (MTreeViewItem* start, const juce::File& folder);

    /** The item of folder below start, shown without reading any folder: the rows on the way that
        were not listed yet get only the row that leads on (their other sub-folders come when they are
        listed, which a painted open row asks for on a later turn). A browser opening at a deep preset
        on a slow disk thus reads no folder for its tree. Falls back to findItemFor where the way is
        not a plain visible folder. */
    static MTreeViewItem* revealWithoutListing (MTreeViewItem* start, const juce::File& folder);
    /** Lists the folder now when it is open and was not listed yet (a row added under an open folder). */
    void listIfWaiting();
    /** Whether the folder has been read since this row was made. */
    bool isListed() const noexcept { return listed; }
    /** When the folder changed on disk since it was listed (a folder made or removed by a file manager
        or another instance), adds the new sub-folders and removes the gone ones, keeping the rows that
        stay with their openness and selection; then the same below, in open rows that were listed. */
    void followDiskChanges();
    /** The folder where it really lies (links resolved), worked out once. */
    const juce::String& getCanonicalPath();

    MTreeView* getMTreeView() const;

    /** The row's text: the folder's name; a real folder named "FAV" (any case) gets a suffix that
        tells it apart from the Favorites row. */
    juce::String getDisplayName() const;
    static inline const juce::String folderOnDiskSuffix { " (folder)" };

    const juce::File folder;
    std::function<void (const juce::File&)> onFolderSelected;
    int itemHeight = 20;
    int itemWidth = 50;

    static inline const juce::String favoritesUniqueName { "virtual:FAVORITES" };

protected:
    /** The presets root's store of the owner view; nullptr outside a browser's tree. */
    const PresetFileStore* getStore() const;
    /** Whether this item's folder exists and really lies inside the presets root. */
    bool isDropTargetInsideRoot() const;
    void warn (const juce::String& title, const juce::String& message) const;
    /** The same through a view that may be null (then JUCE's asynchronous alert). */
    static void warnThrough (MTreeView* view, const juce::String& title, const juce::String& message);
    /** After files were dropped here: refreshes the tree (the whole of it, or later), tells the folder's
        listener and reports the files that failed. This item may be deleted by the refresh. */
    void showFolderAfterFileDrop (bool rebuildWholeTree, int failures, const juce::String& title, bool copying);
    bool folderExists() const;
    /** Tells the owner view that a preset or folder moved (its onMoved). */
    void reportMove (const juce::File& from, const juce::File& to) const;

private:
    void relistFresh();
    /** Reads the folder and replaces the sub-items (a folder that may not be listed here gets none). */
    void listSubFolders();
    /** Whether this row may list its folder: not a link into the root, not listed by another row. */
    bool mayListHere();
    /** A row for a sub-folder, with where it really lies. */
    MTreeViewItem* makeSubItem (const juce::File& sub);
    void sortSubFolders();
    /** Makes the sub-items the folders now holds, keeping the rows that stay as they are; true when
        anything changed. */
    bool mergeSubFolders (const juce::Array<juce::File>& now);
    void layoutChangedAsync();
    /** Tells the view that this row no longer lists anything (it goes, or leaves the view). */
    void leaveView();

    bool selectionReported = false;
    bool listed = false;
    bool addingSubItems = false;
    /** Opened by revealWithoutListing: the opening lists nothing. */
    bool revealing = false;
    /** Holds rows that revealWithoutListing added before the folder was listed. */
    bool holdsRevealedRows = false;
    bool hasSubFolders = false;
    bool listsItsFolder = false;
    /** A link that leads into the presets root: its folder is listed where it really lies. */
    bool leadsBackIntoRoot = false;
    juce::String canonicalPath;
    /** The folder's modification stamp when it was listed (nanoseconds; -1 unknown). */
    juce::int64 listedStamp = -1;
    /** The view this row has registered with (a listing claim or a waiting listing); JUCE tells a
        root item nothing when its view goes, hence the safe pointer. */
    juce::Component::SafePointer<MTreeView> registeredIn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeViewItem)
};
