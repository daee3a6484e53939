/*
 * Carries out the browser's rename, delete, new-folder, cut and paste actions in two steps. A
 * click picks the item (the selected preset row, or else the listed folder) and opens an inline
 * question. The answer then acts on the item stored at that moment in renameTarget, deleteTarget
 * or cutItem, so a later change of selection cannot redirect it. BrowserFileCommands decides each
 * file operation. Only a result the browser counts as succeeded brings the list, tree, favourites
 * and stored preset name up to date.
 */
#include "presets/BrowserItemActions.h"

#include "presets/FileOutcomeMessages.h"
#include "presets/MPresetManager.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <utility>

BrowserItemActions::BrowserItemActions (MPresetManager& owner) : browser (owner)
{
}

//==============================================================================
juce::File BrowserItemActions::selectedPresetToChange (const juce::String& title) const
{
    // An empty File tells the caller to stop. A preset that vanished stops silently, while one
    // lying outside the root is also reported under the caller's title.
    const auto preset = browser.selectedPreset();

    if (! preset.existsAsFile())
        return {};

    if (! browser.isInsidePresetsRoot (preset))
    {
        browser.warnAsync (title, FileOutcomeMessages::unavailable());
        return {};
    }

    return preset;
}

void BrowserItemActions::renameButtonClicked()
{
    // With no row selected, nothing is checked here and beginRenameSelectedFile renames the listed
    // folder instead.
    if (browser.hasSelectedRow())
    {
        const auto preset = selectedPresetToChange ("Rename Preset");

        if (preset == juce::File())
            return;

        // The Default preset gets an info-only notice (the true argument), and the name panel
        // never opens.
        if (browser.library.isProtectedDefault (preset))
        {
            browser.ask (browser.renameInfoPanel, "Cannot rename the Default Preset!", true);
            return;
        }

        // Takes the info panel out of info-only mode before the name panel opens.
        browser.renameInfoPanel.infoOnly = false;
        browser.renameInfoPanel.resized();
    }

    beginRenameSelectedFile();
}

void BrowserItemActions::beginRenameSelectedFile()
{
    juce::File target;
    bool isFolder = false;

    // A selected row counts only while its file exists. Otherwise the listed folder qualifies when
    // it is a directory inside the root and not the root itself; the root check ignores case.
    if (browser.hasSelectedRow())
    {
        target = browser.selectedPreset();

        if (! target.existsAsFile())
            target = juce::File();
    }
    else
    {
        const auto folder = browser.listModel.currentDirectory;

        if (folder.isDirectory() && ! folder.getFullPathName().equalsIgnoreCase (browser.presetsRoot.getFullPathName())
            && browser.isInsidePresetsRoot (folder))
        {
            target = folder;
            isFolder = true;
        }
    }

    // An empty path means nothing qualified, for example a selected preset whose file is gone.
    if (target.getFullPathName().isEmpty())
        return;

    // The same call toggles the panel. Opening it stores the target and shows a folder's full name
    // but a preset's name without its extension. Calling again while it is open only closes it.
    if (! browser.renamePanel.isVisible())
    {
        renameTarget = target;
        renameTargetIsFolder = isFolder;
        browser.openNamePanel (browser.renamePanel, isFolder ? target.getFileName() : target.getFileNameWithoutExtension());
    }
    else
    {
        browser.renamePanel.setVisible (false);
    }

    browser.resized();
}

void BrowserItemActions::renameSubmit (const juce::String& typedName)
{
    browser.renamePanel.setVisible (false);
    // The command uses the item stored when the panel opened, not the current selection.
    const auto target = renameTarget;

    if (! renameTargetIsFolder)
    {
        const auto result = browser.commands.renamePreset (target, typedName);

        if (! browser.succeeded (result))
            return;

        const auto oldName = target.getFileNameWithoutExtension();
        const auto renamed = result.item;

        // Favourites are keyed by full path, so the mark moves from the old path to the renamed
        // file.
        if (browser.listModel.favorites.contains (target.getFullPathName()))
        {
            browser.listModel.clearFavorite (target);
            browser.listModel.setFavorite (renamed);
        }

        if (browser.listModel.favoritesMode)
        {
            browser.listModel.setFavoritesMode (true);
            browser.presetList.updateContent();
        }
        else
        {
            browser.listModel.setDirectory (browser.listModel.currentDirectory);
            browser.presetList.updateContent();
            browser.repaint();
        }

        // The stored preset name is resolved against the presets root with the extension added. If
        // it names the renamed preset (same folder, old name), the new file is stored so the
        // current preset's name follows the rename. Example: stored "Pads/Warm", renamed to
        // "Soft", stores Pads/Soft.
        const auto stored = browser.processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString();
        const auto current = browser.presetsRoot.getChildFile (stored + Globals::PresetExtention);

        if (current.getParentDirectory().getFullPathName() == renamed.getParentDirectory().getFullPathName()
            && current.getFileNameWithoutExtension() == oldName)
            browser.saveToState (renamed);

        browser.selectOnly (renamed, false);
        return;
    }

    // For a folder, the renamed folder is listed and the tree is rebuilt on it.
    const auto result = browser.commands.renameFolder (target, typedName);

    if (! browser.succeeded (result))
        return;

    browser.listModel.setDirectory (result.item);
    browser.presetList.updateContent();
    browser.rebuildTree (result.item);
    browser.resized();
}

void BrowserItemActions::deleteButtonClicked()
{
    // Each new click starts with the trash question, not the permanent one.
    deletePermanently = false;

    if (browser.hasSelectedRow())
    {
        const auto preset = selectedPresetToChange ("Delete Preset");

        if (preset == juce::File())
            return;

        deleteTarget = preset;
        deleteTargetIsFolder = false;

        // For the Default preset the target is cleared, so confirming the notice reaches
        // deleteConfirmed's empty-path return and deletes nothing.
        if (browser.library.isProtectedDefault (preset))
        {
            deleteTarget = juce::File();
            browser.ask (browser.deletePanel, "Cannot delete the Default Preset!", true);
        }
        else
        {
            browser.ask (browser.deletePanel, "Delete preset '" + preset.getFileNameWithoutExtension() + "'?", false);
        }

        return;
    }

    // With no row selected, only a listed folder inside the root, and never the root itself, is
    // offered. Otherwise no question opens.
    const auto folder = browser.listModel.currentDirectory;

    if (folder.isDirectory() && ! folder.getFullPathName().equalsIgnoreCase (browser.presetsRoot.getFullPathName())
        && browser.isInsidePresetsRoot (folder))
    {
        deleteTarget = folder;
        deleteTargetIsFolder = true;
        browser.ask (browser.deletePanel, "Delete folder '" + folder.getFileName() + "'?", false);
    }
}

void BrowserItemActions::deleteConfirmed()
{
    browser.deletePanel.setVisible (false);
    // The target and the permanent flag are taken and reset before acting, so each confirmation
    // acts once and a stale one finds an empty target.
    const auto target = deleteTarget;
    deleteTarget = juce::File();
    const auto permanently = std::exchange (deletePermanently, false);

    if (target.getFullPathName().isEmpty())
        return;

    // The first round goes through browser.moveToTrash; the second, after noTrash, deletes for
    // good.
    const auto result = permanently ? browser.commands.deletePermanently (target, deleteTargetIsFolder)
                                    : browser.commands.deleteItem (target, deleteTargetIsFolder, browser.moveToTrash);

    // Nothing was deleted: the item stays unless the user agrees to lose it for good.
    if (result.kind == BrowserFileCommands::Result::Kind::noTrash)
    {
        // Restores the target and sets the flag, so the next confirmation takes the permanent
        // branch.
        deleteTarget = target;
        deletePermanently = true;
        const auto name = deleteTargetIsFolder ? target.getFileName() : target.getFileNameWithoutExtension();
        browser.ask (browser.deletePanel, "No trash can take '" + name + "'. Delete it permanently?", false);
        return;
    }

    if (! browser.succeeded (result))
        return;

    if (! deleteTargetIsFolder)
    {
        // The deleted preset's row is gone, so the folder is relisted and the selection cleared.
        browser.listModel.setDirectory (browser.listModel.currentDirectory);
        browser.presetList.updateContent();
        browser.presetList.deselectAllRows();
        return;
    }

    // The listed folder itself is gone, so its parent is listed and the tree is rebuilt on it.
    const auto parent = target.getParentDirectory();
    browser.listModel.setDirectory (parent);
    browser.presetList.updateContent();
    browser.rebuildTree (parent);
    browser.resized();
}

void BrowserItemActions::createNewFolder()
{
    // The command creates the folder in the root when the listed folder lies outside it.
    const auto result = browser.commands.createFolderIn (browser.listModel.currentDirectory);

    if (! browser.succeeded (result))
        return;

    const auto created = result.item;
    browser.listModel.setDirectory (created);
    browser.presetList.updateContent();
    browser.rebuildTree (created);
    browser.resized();
    browser.folderSelectedHandler (created);

    // The new folder is now listed. With no row selected and the rename panel hidden, this opens
    // the name panel on that folder.
    beginRenameSelectedFile();
}

//==============================================================================
void BrowserItemActions::cutSelected()
{
    // No selected row means the listed folder is cut.
    const auto isFolder = ! browser.hasSelectedRow();
    const auto result = browser.commands.cut (isFolder ? browser.listModel.currentDirectory : browser.selectedPreset(), isFolder);

    if (! browser.succeeded (result))
        return;

    // Only a done cut is remembered and enables Paste.
    cutItem = result.item;
    cutIsFolder = isFolder;
    hasCut = true;
    browser.pasteButton.setEnabled (true);
}

void BrowserItemActions::pasteIntoCurrentFolder()
{
    if (! hasCut)
        return;

    // The cut item may have been moved or deleted since. The cut state is then dropped and Paste
    // disabled.
    if (cutItem.getFileName().isEmpty() || ! cutItem.exists())
    {
        hasCut = false;
        browser.pasteButton.setEnabled (false);
        browser.warnAsync ("Paste", "The item you cut no longer exists.");
        return;
    }

    const auto destination = browser.listModel.currentDirectory;
    const auto result = browser.commands.paste (cutItem, cutIsFolder, destination);

    if (! browser.succeeded (result))
        return;

    // result.item is where the item now lies.
    const auto target = result.item;

    // A moved folder changes the tree; a moved preset is shown by listing the destination and
    // selecting it there.
    if (cutIsFolder)
    {
        browser.rebuildTree (destination);
        browser.resized();
    }
    else
    {
        browser.listModel.setDirectory (destination);
        browser.presetList.updateContent();
        browser.selectOnly (target);
    }

    browser.followMovedItem (cutItem, target);
    // One cut allows one paste.
    hasCut = false;
    browser.pasteButton.setEnabled (false);
}
