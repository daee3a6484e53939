#pragma once

#include "presets/MListBox.h"
#include "presets/MListBoxModel.h"
#include "presets/MTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The preset browser's keys: Command+S saves, Command+X and Command+V cut and paste wherever the
    keys arrive, the tree walks its folders and hands over to the list with Right, the list steps
    through the presets, loading each, Left returns to the tree and Return closes the browser.
    What a key does to presets goes through the actions the browser hands in. Message thread only. */
class BrowserKeyboard
{
public:
    struct Actions
    {
        std::function<void()> save, cut, paste, close;
        /** Loads the preset offset rows from the list's selection (0: the selected one). */
        std::function<void (int offset)> loadWithOffset;
        /** Loads one preset (a favourite, which the folder's stepping does not know). */
        std::function<void (const juce::File&)> load;
        std::function<void (bool)> setDeleteEnabled;
    };

    BrowserKeyboard (MTreeView& tree, MListBox& list, MListBoxModel& model, Actions actions);

    /** A key that reached the browser itself. */
    bool browserKey (const juce::KeyPress& key);
    bool treeKey (const juce::KeyPress& key);
    bool listKey (const juce::KeyPress& key);

private:
    bool cutOrPasteKey (const juce::KeyPress& key);

    MTreeView& tree;
    MListBox& list;
    MListBoxModel& model;
    Actions actions;
};
