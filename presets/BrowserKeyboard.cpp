/*
 * Routes keys from the browser, its folder tree and its preset list to the actions the browser
 * handed in. All three entry points try Command+X and Command+V first, so cut and paste work
 * wherever the key arrives. Each entry point returns whether it used the key.
 */
#include "presets/BrowserKeyboard.h"

#include <utility>

BrowserKeyboard::BrowserKeyboard (MTreeView& t, MListBox& l, MListBoxModel& m, Actions a)
    : tree (t), list (l), model (m), actions (std::move (a))
{
}

bool BrowserKeyboard::browserKey (const juce::KeyPress& key)
{
    if (cutOrPasteKey (key))
        return true;

    // Apart from cut and paste, only Command+S is handled here.
    if (! key.getModifiers().isCommandDown())
        return false;

    // The key code, not the text: with Ctrl held, X11 reports the control character (0x13 for S).
    if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) != 'S')
        return false;

    actions.save();
    return true;
}

bool BrowserKeyboard::cutOrPasteKey (const juce::KeyPress& key)
{
    if (! key.getModifiers().isCommandDown())
        return false;

    const auto c = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (c == 'X')
        actions.cut();
    else if (c == 'V')
        actions.paste();
    else
        return false;

    return true;
}

bool BrowserKeyboard::treeKey (const juce::KeyPress& key)
{
    // The tree and the list keep every other key, but cut and paste are where the user is.
    if (cutOrPasteKey (key))
        return true;

    // Without a root item, or with any modifier held, the tree's own keys are left unhandled.
    if (tree.getRootItem() == nullptr || key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
        tree.toggleOpenSelectedItem();
    else if (code == juce::KeyPress::upKey)
        tree.moveSelectedRow (-1);
    else if (code == juce::KeyPress::downKey)
        tree.moveSelectedRow (1);
    else if (code == juce::KeyPress::homeKey)
        tree.moveSelectedRow (-0x3fffffff);
    else if (code == juce::KeyPress::endKey)
        tree.moveSelectedRow (0x3fffffff);
    else if (code == juce::KeyPress::pageUpKey)
        tree.moveByPages (-1);
    else if (code == juce::KeyPress::pageDownKey)
        tree.moveByPages (1);
    else if (code == juce::KeyPress::rightKey)
    {
        // Right selects the list's last selected row, or row 0. In folder mode offset 0 loads that
        // row. In favourites mode the favourite's file is loaded directly and delete is enabled.
        const auto last = list.getLastRowSelected();
        list.selectRow (last >= 0 ? last : 0, false, true);

        if (! model.favoritesMode)
        {
            actions.loadWithOffset (0);
        }
        else if (list.getSelectedRow() >= 0)
        {
            actions.load (model.fileAt (list.getSelectedRow()));
            actions.setDeleteEnabled (true);
        }

        // Focus moves to the list, so the following keys reach listKey.
        list.grabKeyboardFocus();
    }
    else
        return false;

    return true;
}

bool BrowserKeyboard::listKey (const juce::KeyPress& key)
{
    if (cutOrPasteKey (key))
        return true;

    const auto code = key.getKeyCode();
    const auto last = list.getLastRowSelected();

    if (code == juce::KeyPress::returnKey)
    {
        actions.close();
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        tree.grabKeyboardFocus();
        list.deselectAllRows();

        // In favourites mode, delete is disabled once the list has no selection.
        if (model.favoritesMode)
            actions.setDeleteEnabled (false);
        return true;
    }

    int target = 0;

    // Up: last 3 gives 2; last 0 or -1 gives 0, so Up stays on the first row. Down: last -1 gives
    // 0, and the last row stays put. With no rows Down gives -1.
    if (code == juce::KeyPress::upKey)
        target = juce::jmax (last, 1) - 1;
    else if (code == juce::KeyPress::downKey)
        target = juce::jmin (last + 1, model.getNumRows() - 1);
    else
        return false;

    // A target of -1 (an empty list) selects nothing but still counts as handled.
    if (target < 0)
        return true;

    list.selectRow (target, false, true);

    if (! model.favoritesMode)
        actions.loadWithOffset (0);
    else if (list.getSelectedRow() >= 0)
        actions.load (model.fileAt (list.getSelectedRow()));

    return true;
}
