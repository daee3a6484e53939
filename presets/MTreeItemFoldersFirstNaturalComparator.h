#pragma once

#include <juce_core/juce_core.h>

class MTreeViewItem;

/** Orders folder items: existing folders first, then by name with digit runs compared as numbers
    (leading zeros ignored) and letters compared ignoring ASCII case, so "Bass 2" comes before
    "Bass 10". Stateless. */
class MTreeItemFoldersFirstNaturalComparator
{
public:
    int compareElements (MTreeViewItem* first, MTreeViewItem* second) const;

    /** The name order alone. */
    static int compareNames (const juce::String& first, const juce::String& second);
};
