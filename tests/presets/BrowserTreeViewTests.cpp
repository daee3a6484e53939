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

juce::Rectangle<int> rowOf (MTreeView& view, MTreeViewItem& item)
{
    return item.getItemPosition (true).withX (0).withWidth (view.getWidth()).withHeight (item.itemHeight);
}

/** Whether any pixel in the given columns of the area is bright (text drawn in white). */
bool hasBrightPixelBetween (const juce::Image& image, juce::Range<int> columns)
{
    for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                return true;

    return false;
}
} // namespace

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
    ControlTests::pumpMessages();
    parent.layouts = 0;

    view.setRootItem (&root);
    ControlTests::pumpMessages();

    // The top folder and its eight levels, one listing each (listing a new open item twice would
    // double the count at every level).
    EXPECT_EQ (parent.layouts, 9);
    EXPECT_NE (MTreeViewItem::findItemFor (&root, leaf), nullptr);
}

TEST_F (BrowserTreeView, IndentedFoldersDoNotWidenTheContentBeyondTheirRowWidths)
{
    presets().getChildFile ("A/B").createDirectory();
    browser->rebuildTree ({});
    browser->resized();
    ControlTests::pumpMessages();

    auto& viewport = *browser->presetTree.getViewport();
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
    EXPECT_EQ (viewport.getViewedComponent()->getWidth(), viewport.getMaximumVisibleWidth());

    presets().getChildFile ("A/B/C/D/E").createDirectory();
    browser->rebuildTree ({});
    browser->resized();
    ControlTests::pumpMessages();

    auto* deepest = MPresetManager::findItemForDir (browser->superRoot, presets().getChildFile ("A/B/C/D/E"));
    ASSERT_NE (deepest, nullptr);
    EXPECT_EQ (viewport.getViewedComponent()->getWidth(), deepest->itemWidth + 50);
}

TEST_F (BrowserTreeView, ALongFolderNameRunsOnToTheEndOfItsRow)
{
    const auto longName = presets().getChildFile (juce::String::repeatedString ("W", 60));
    longName.createDirectory();
    browser->rebuildTree ({});
    browser->resized();
    ControlTests::pumpMessages();

    auto* item = MPresetManager::findItemForDir (browser->superRoot, longName);
    ASSERT_NE (item, nullptr);
    auto& view = browser->presetTree;
    const auto row = rowOf (view, *item);
    const auto indentation = item->getItemPosition (true).getX();
    const auto image = view.createComponentSnapshot (row, true, 1.0f);

    // The name's area begins one indent right of the row's indentation and is itemWidth wide; its
    // last part lies beyond itemWidth and must still be drawn.
    const auto pastItemWidth = indentation + item->itemWidth;
    const auto textEnd = pastItemWidth + view.getIndentSize() + 5;
    ASSERT_LT (textEnd, image.getWidth());
    EXPECT_TRUE (hasBrightPixelBetween (image, { pastItemWidth + 1, textEnd }));
}
