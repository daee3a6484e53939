#pragma once

#include "presets/BrowserPane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

class MTreeViewItem;
class PresetFileStore;

/** The preset browser's folder tree: JUCE's tree view (rows, selection, mouse, drag highlights and
    drop targets) with the browser's own look and keyboard rule.

    - It is a browser pane: its look, and every key to onKeyPress (handled, so keys typed in the tree
      never reach the browser's own shortcuts).
    - The indentation is 8 pixels until the owner sets one; the look-and-feel is not asked.
    - The content is as wide as the widest open row's width + 50 (at least the visible width); unlike
      JUCE's own rule, the rows' indentation is not added, so indented folders don't give the tree a
      horizontal scroll bar as long as their widths fit.
    - Items report failures through warn(), which the owner can redirect (tests capture it).
    Message thread only. */
class MTreeView : public BrowserPane<juce::TreeView>,
                  private juce::ComponentListener,
                  private juce::Timer
{
public:
    MTreeView();
    ~MTreeView() override;

    /** Opens or closes the first selected item when it may hold sub-folders; false otherwise. */
    bool toggleOpenSelectedItem();
    /** Moves the selection by pages of the view's height (negative: up). */
    void moveByPages (int numPages);

    /** Shows an asynchronous warning with one "OK" button, or hands it to onWarning when set. */
    void warn (const juce::String& title, const juce::String& message) const;

    std::function<void (const juce::String& title, const juce::String& message)> onWarning;
    /** Called after a drop has moved a preset or a folder (the browser follows its current preset). */
    std::function<void (const juce::File& from, const juce::File& to)> onMoved;

    /** The store of the presets root: every drop, drag and import keeps to its root (judged by
        canonical paths). Without one the tree's items accept no drop. */
    const PresetFileStore* store = nullptr;

    static constexpr int unsetIndent = 8;
    /** Between two folder listings the tree waits for: a paint and the user's input come between. */
    static constexpr int listingIntervalMs = 10;

    /** The width the content should have for the current root, openness and item widths. */
    int wantedContentWidth() const;

    //==============================================================================
    // Lazy listing (used by the items)

    /** Lists the item on a later message-loop turn (its row was painted while open and unlisted). The
        waiting items are listed one per timer tick, never several in one turn: JUCE's message loop
        handles every queued message in one go, a timer's callback once per tick. */
    void listSoon (MTreeViewItem& item);
    /** Lists the first item that waits for its listing now; false when none waits. */
    bool listNextWaiting();
    /** Records that the item lists a canonical folder; false when another item lists it already. */
    bool claimListing (const juce::String& canonicalPath, MTreeViewItem& item);
    /** Forgets every claim and waiting listing of the item. */
    void forget (MTreeViewItem& item);
    /** Follows folders made or removed on disk in the open rows that were listed. */
    void followDiskChanges();

private:
    void componentMovedOrResized (juce::Component& content, bool wasMoved, bool wasResized) override;
    void timerCallback() override;

    std::map<juce::String, MTreeViewItem*> listers;
    juce::Array<MTreeViewItem*> waitingListings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeView)
};
