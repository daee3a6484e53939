#pragma once

#include "presets/MTreeViewItem.h"

/** The "Favorites" row: stands for the virtual favourites folder (never created on disk), so it lists
    nothing, can't be dragged and refuses every drop; selecting it switches the list to favourites. */
class FavoritesTreeItem : public MTreeViewItem
{
public:
    explicit FavoritesTreeItem (std::function<void (const juce::File&)> onFolderSelected);
    ~FavoritesTreeItem() override = default;

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return favoritesUniqueName; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    juce::String getAccessibilityName() override { return "Favorites"; }

    /** The favourites folder: "FAV" below the presets root. */
    static juce::File favoritesFolder();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesTreeItem)
};
