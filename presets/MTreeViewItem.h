#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MTreeView;

/** One folder row of the preset tree. Opening it lists its visible sub-folders afresh (folders first,
    natural order); selecting or clicking it reports its folder to the browser; it is the drag source
    of its folder and the drop target for presets, folders and files from outside (move, or copy with
    Shift; files from outside are always copied). Name clashes never overwrite and every failure is
    reported through the owner view.

    Sub-folders that are hidden, begin with "." or are links back into their own ancestors are never
    listed, so a link cycle can't make the listing endless.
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
    /** An existing preset file, not a folder, not the Default preset of any folder. */
    static bool isAcceptablePresetFile (const juce::File& file);
    /** The visible sub-folders of a folder in listing order (at most one when stopAtFirst). */
    static juce::Array<juce::File> visibleSubFolders (const juce::File& folder, bool stopAtFirst);
    /** Depth-first search for the item of folder (exact path), opening items on the way. */
    static MTreeViewItem* findItemFor (MTreeViewItem* start, const juce::File& folder);

    MTreeView* getMTreeView() const;

    const juce::File folder;
    std::function<void (const juce::File&)> onFolderSelected;
    int itemHeight = 20;
    int itemWidth = 50;

    static inline const juce::String favoritesUniqueName { "virtual:FAVORITES" };

protected:
    void warn (const juce::String& title, const juce::String& message) const;
    bool folderExists() const;
    /** Tells the owner view that a preset or folder moved (its onMoved). */
    void reportMove (const juce::File& from, const juce::File& to) const;

private:
    void relistFresh();

    bool selectionReported = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeViewItem)
};
