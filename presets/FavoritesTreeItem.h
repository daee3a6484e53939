#pragma once

#include "presets/MTreeViewItem.h"

/** The "Favorites" row: stands for the favourites, which are no folder. It has no folder at all, so
    it lists nothing, can't be dragged and refuses every drop, even where a real folder named "FAV"
    exists (an earlier version, a file manager or a sync made it): that folder is an ordinary folder
    of the tree. Selecting this row reports the empty File to its callback, which the browser gives
    the favourites view. */
class FavoritesTreeItem : public MTreeViewItem
{
public:
    explicit FavoritesTreeItem (std::function<void (const juce::File&)> onFolderSelected);
    ~FavoritesTreeItem() override = default;

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return favoritesUniqueName; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    juce::String getAccessibilityName() override { return "Favorites"; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesTreeItem)
};
