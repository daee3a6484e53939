#pragma once

#include "presets/MTreeViewItem.h"

/** The hidden root of the preset tree: no folder, no drag, no drop; it holds the Favorites row and
    the presets root. */
class SuperRootItem : public MTreeViewItem
{
public:
    SuperRootItem();
    ~SuperRootItem() override = default;

    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return "superRoot"; }
    void itemOpennessChanged (bool) override {}
    void paintItem (juce::Graphics&, int, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SuperRootItem)
};
