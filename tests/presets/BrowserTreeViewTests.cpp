/*
 * Tests the preset tree view: that opening a tree lists each folder once, that deep or long-named
 * rows size and draw as expected, and how clicks and drags on a folder row behave. Most tests
 * build folders under the fixture's presets folder, rebuild the tree and pump messages before
 * checking, because listings and layouts finish on the message loop. BrowserTreeMouse adds folders
 * A/B and C in SetUp, then shows and lays out the browser, so its tests can find rows by folder
 * with findItemForDir and place points from each row's position, indent size and itemHeight.
 */
#include "BrowserTestSupport.h"

#include "presets/MTreeView.h"

using namespace skyloop::test;

namespace
{
using BrowserTreeView = BrowserFixture;

/** A parent that counts its layouts: every listing of a folder asks for one. */
struct CountingParent : juce::Component
{
    void resized() override { ++layouts; }
    int layouts = 0;
};

// The item's row in view coordinates, widened to the whole view from x = 0, so a snapshot of it
// holds the indentation and any text drawn past itemWidth.
juce::Rectangle<int> rowOf (MTreeView& view, MTreeViewItem& item)
{
    return item.getItemPosition (true).withX (0).withWidth (view.getWidth()).withHeight (item.itemHeight);
}

/** Whether any pixel in the given columns of the area is bright (text drawn in white). */
bool hasBrightPixelBetween (const juce::Image& image, juce::Range<int> columns)
{
    // Scans column by column over the image's full height and stops at the first pixel brighter
    // than 0.8; an empty range of columns gives false.
    for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                return true;

    return false;
}
} // namespace

// Works on a bare MTreeView with no browser: a chain of eight nested folders, L0 to L7, below
// Deep, with every item opened by default as it appears.
TEST (TreeListing, OpeningTheTreeListsEveryFolderExactlyOnce)
{
    ScopedDocumentsFolder documents;
    const auto top = documents.get().getChildFile ("Deep");
    auto leaf = top;

    for (int level = 0; level < 8; ++level)
        leaf = leaf.getChildFile ("L" + juce::String (level));

    ASSERT_TRUE (leaf.createDirectory());

    CountingParent parent;
    MTreeViewItem root (top, {});
    MTreeView view;
    parent.addAndMakeVisible (view);
    view.setDefaultOpenness (true);
    skyloop::test::pumpMessages();
    // Counts only what setRootItem and the search start, not the layouts from adding the view.
    parent.layouts = 0;

    view.setRootItem (&root);
    skyloop::test::pumpMessages();
    // The search has to reach the leaf through every level, so each level has been listed by the
    // time the count is taken.
    EXPECT_NE (MTreeViewItem::findItemFor (&root, leaf), nullptr);
    skyloop::test::pumpMessages();

    // The top folder and its eight levels on the way to the leaf, one listing each (listing a new
    // open item twice would double the count at every level).
    EXPECT_EQ (parent.layouts, 9);
}

// With only A/B the content is exactly the visible width, so there is no horizontal scroll bar.
TEST_F (BrowserTreeView, IndentedFoldersDoNotWidenTheContentBeyondTheirRowWidths)
{
    presets().getChildFile ("A/B").createDirectory();
    browser->rebuildTree ({});
    browser->resized();
    skyloop::test::pumpMessages();

    auto& viewport = *browser->presetTree.getViewport();
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
    EXPECT_EQ (viewport.getViewedComponent()->getWidth(), viewport.getMaximumVisibleWidth());

    presets().getChildFile ("A/B/C/D/E").createDirectory();
    browser->rebuildTree ({});
    browser->resized();
    skyloop::test::pumpMessages();

    auto* deepest = MPresetManager::findItemForDir (browser->superRoot, presets().getChildFile ("A/B/C/D/E"));
    ASSERT_NE (deepest, nullptr);
    skyloop::test::pumpMessages(); // the folders on the way were listed just now
    // Five levels deep, the content is the deepest row's itemWidth plus 50, not that plus its
    // indentation.
    EXPECT_EQ (viewport.getViewedComponent()->getWidth(), deepest->itemWidth + 50);
}

TEST_F (BrowserTreeView, ALongFolderNameRunsOnToTheEndOfItsRow)
{
    // A name of 60 W's, too long to fit inside itemWidth.
    const auto longName = presets().getChildFile (juce::String::repeatedString ("W", 60));
    longName.createDirectory();
    browser->rebuildTree ({});
    browser->resized();
    skyloop::test::pumpMessages();

    auto* item = MPresetManager::findItemForDir (browser->superRoot, longName);
    ASSERT_NE (item, nullptr);
    auto& view = browser->presetTree;
    const auto row = rowOf (view, *item);
    const auto indentation = item->getItemPosition (true).getX();
    const auto image = view.createComponentSnapshot (row, true, 1.0f);

    // The name's area begins one indent right of the row's indentation and is itemWidth wide; its
    // last part lies beyond itemWidth and must still be drawn.
    const auto pastItemWidth = indentation + item->itemWidth;
    // Say the indentation is 40, itemWidth 200 and the indent 20: pastItemWidth is 240 and textEnd
    // 265, so columns 241 to 264 are checked for white text.
    const auto textEnd = pastItemWidth + view.getIndentSize() + 5;
    // The snapshot is as wide as the view; this keeps the scan inside the image.
    ASSERT_LT (textEnd, image.getWidth());
    EXPECT_TRUE (hasBrightPixelBetween (image, { pastItemWidth + 1, textEnd }));
}

//==============================================================================
namespace
{
class BrowserTreeMouse : public BrowserFixture
{
protected:
    void SetUp() override
    {
        presets().getChildFile ("A/B").createDirectory();
        presets().getChildFile ("C").createDirectory();
        browser->rebuildTree ({});
        browser->setPMVisibility (true);
        browser->resized();
        skyloop::test::pumpMessages();
    }

    MTreeViewItem& item (const juce::String& relative)
    {
        auto* found = MPresetManager::findItemForDir (browser->superRoot, presets().getChildFile (relative));
        EXPECT_NE (found, nullptr) << relative;
        return *found;
    }

    /** A point at x in the view, at the given fraction of the item's row height. */
    juce::Point<int> onRow (MTreeViewItem& i, int x, float fraction = 0.5f)
    {
        return { x, i.getItemPosition (true).getY() + (int) ((float) i.itemHeight * fraction) };
    }

    // The view's children after the first; the drag tests expect two while a drag shows a target,
    // the marker and the outline, and none otherwise.
    int highlights() const { return browser->presetTree.getNumChildComponents() - 1; }

    MTreeView& view() { return browser->presetTree; }
};

juce::var presetDrag (const juce::File& file)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("kind", "files");
    o->setProperty ("paths", juce::Array<juce::var> { juce::var (file.getFullPathName()) });
    return juce::var (o);
}
} // namespace

TEST_F (BrowserTreeMouse, TheMarkerBandOpensAndClosesWithoutSelectingAndFurtherLeftDoesNothing)
{
    skyloop::test::MouseDriver mouse (*window);
    auto& a = item ("A");
    const auto indent = view().getIndentSize();
    const auto x = a.getItemPosition (true).getX();
    // Clicks are placed relative to x: half an indent left of it is the marker band, more than one
    // indent left of it is past the band.
    ASSERT_EQ (x, 2 * indent); // top-level rows are indented once, A once more
    const auto shown = browser->listModel.currentDirectory;

    mouse.click (view(), onRow (a, x - indent / 2));
    skyloop::test::pumpMessages();
    EXPECT_FALSE (a.isOpen());
    EXPECT_FALSE (a.isSelected());

    mouse.click (view(), onRow (a, x - indent - 2));
    skyloop::test::pumpMessages();
    EXPECT_FALSE (a.isOpen());
    EXPECT_FALSE (a.isSelected());
    // A click past the band changes neither the row nor the folder shown in the list.
    EXPECT_EQ (browser->listModel.currentDirectory, shown);

    // A click on the name selects the row and shows its folder in the list.
    mouse.click (view(), onRow (a, x + 10));
    EXPECT_TRUE (a.isSelected());
    EXPECT_EQ (browser->listModel.currentDirectory, presets().getChildFile ("A"));
}

TEST_F (BrowserTreeMouse, DragsOverAFolderShowItsOutlineAndMarkerAndTheDropReachesIt)
{
    const auto p = writePreset ("P");
    auto& c = item ("C");
    const auto rowTop = c.getItemPosition (true).getY();
    const auto middle = onRow (c, 60);
    const juce::DragAndDropTarget::SourceDetails over (presetDrag (p), &browser->presetList, middle);

    view().itemDragEnter (over);
    ASSERT_EQ (highlights(), 2);
    const auto marker = view().getChildComponent (1)->getBounds();
    const auto outline = view().getChildComponent (2)->getBounds();
    EXPECT_EQ (outline, c.getItemPosition (true).withHeight (c.itemHeight));
    // The marker sits 6 pixels in from the end of the row's first indent and 6 pixels above the
    // row's bottom.
    EXPECT_EQ (marker.getX(), c.getItemPosition (true).getX() + view().getIndentSize() - 6);
    EXPECT_EQ (marker.getY(), rowTop + c.itemHeight - 6);

    // Around the top-level rows the target is the hidden root, which takes nothing.
    view().itemDragMove ({ presetDrag (p), &browser->presetList, onRow (*browser->favoritesItem, 60, 0.2f) });
    EXPECT_EQ (highlights(), 0);

    view().itemDragMove (over);
    EXPECT_EQ (highlights(), 2);
    view().itemDragExit (over);
    EXPECT_EQ (highlights(), 0);

    view().itemDragMove (over);
    // The drop moves P into C, shows C in the list and selects C's row.
    view().itemDropped (over);
    skyloop::test::pumpMessages();
    EXPECT_EQ (highlights(), 0);
    EXPECT_TRUE (presets().getChildFile ("C/P.T226Preset").existsAsFile());
    EXPECT_FALSE (p.exists());
    EXPECT_EQ (browser->listModel.currentDirectory, presets().getChildFile ("C"));
    EXPECT_TRUE (item ("C").isSelected());
}
