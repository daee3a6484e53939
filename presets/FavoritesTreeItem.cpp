/*
 * Builds the Favorites row on the tree item base with the empty File, and paints it as a yellow
 * label, with a half-transparent grey band behind it while it is selected.
 */
#include "presets/FavoritesTreeItem.h"

FavoritesTreeItem::FavoritesTreeItem (std::function<void (const juce::File&)> callback)
    : MTreeViewItem (juce::File(), std::move (callback))
{
}

void FavoritesTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    if (getOwnerView() != nullptr && isSelected())
    {
        g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0x80));
        g.fillRect (0, 0, width, height);
    }

    g.setColour (juce::Colours::yellow);
    // The font is 90% of the row height, and the label starts at 12% of the width.
    g.setFont (juce::Font ((float) height * 0.9f, juce::Font::plain));
    g.drawText ("Favorites", (int) ((float) width * 0.12f), 0, juce::jmax (0, width), height,
                juce::Justification::centredLeft, true);
}
