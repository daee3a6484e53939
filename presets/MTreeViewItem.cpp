#include "presets/MTreeViewItem.h"

#include "presets/FileOutcomeMessages.h"
#include "presets/MTreeItemFoldersFirstNaturalComparator.h"
#include "presets/MTreeView.h"
#include "presets/PresetFileStore.h"
#include "processor/Globals.h"

namespace
{
/** Sorts JUCE's sub-item array with the folder comparator. */
struct ItemOrder
{
    int compareElements (juce::TreeViewItem* a, juce::TreeViewItem* b) const
    {
        return MTreeItemFoldersFirstNaturalComparator().compareElements (dynamic_cast<MTreeViewItem*> (a),
                                                                         dynamic_cast<MTreeViewItem*> (b));
    }
};

/** juce::File takes only absolute paths; anything else becomes the empty File, which no drop accepts. */
juce::File fileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void removeAllSubItemsNotifying (juce::TreeViewItem& item)
{
    item.clearSubItems();
}
} // namespace

MTreeViewItem::MTreeViewItem (const juce::File& f, std::function<void (const juce::File&)> callback)
    : folder (f), onFolderSelected (std::move (callback))
{
    // Lines are the items' own choice (none here); left unset, JUCE would ask the look-and-feel.
    setLinesDrawnForSubItems (false);
    // A name longer than the row's width may run on to the row's end instead of being cut at itemWidth.
    setDrawsInRightMargin (true);
}

MTreeViewItem::~MTreeViewItem() = default;

MTreeView* MTreeViewItem::getMTreeView() const
{
    return dynamic_cast<MTreeView*> (getOwnerView());
}

void MTreeViewItem::warn (const juce::String& title, const juce::String& message) const
{
    if (auto* view = getMTreeView())
        view->warn (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void MTreeViewItem::reportMove (const juce::File& from, const juce::File& to) const
{
    if (auto* view = getMTreeView(); view != nullptr && view->onMoved)
        view->onMoved (from, to);
}

bool MTreeViewItem::folderExists() const
{
    return folder.getFullPathName().isNotEmpty() && folder.isDirectory();
}

juce::Array<juce::File> MTreeViewItem::visibleSubFolders (const juce::File& parent, bool stopAtFirst)
{
    return PresetFileStore::subFolders (parent, stopAtFirst);
}

bool MTreeViewItem::mightContainSubItems()
{
    return ! visibleSubFolders (folder, true).isEmpty();
}

juce::String MTreeViewItem::getUniqueName() const
{
    return folder.getFullPathName();
}

void MTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen)
        return;

    for (int i = getNumSubItems(); --i >= 0;)
        if (auto* sub = getSubItem (i); sub != nullptr && sub->getUniqueName() != favoritesUniqueName)
            removeSubItem (i, true);

    for (const auto& sub : visibleSubFolders (folder, false))
    {
        auto* item = new MTreeViewItem (sub, onFolderSelected);
        item->itemWidth = getItemWidth();
        item->itemHeight = itemHeight;
        // With the view's default openness on, this already lists the new item's own sub-folders
        // (depth first); listing it again here would double the work at every level.
        addSubItem (item, -1);
    }

    if (auto* view = getOwnerView())
        if (auto* parent = view->getParentComponent())
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (parent)] {
                if (safe != nullptr)
                    safe->resized();
            });

    if (getNumSubItems() >= 2)
    {
        ItemOrder order;
        sortSubItems (order);
    }
}

void MTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    auto* view = getOwnerView();
    const auto indent = view != nullptr ? view->getIndentSize() : MTreeView::unsetIndent;

    g.setFont (juce::Font ((float) height * 0.9f, juce::Font::plain));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    const auto x = (int) ((float) indent * 0.5f);
    g.drawLine ((float) x, 0.0f, (float) x, (float) height, 1.0f);

    if (isSelected())
    {
        g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0x80));
        g.fillRect (0, 0, width, height);
    }

    g.setColour (juce::Colours::white);
    g.drawText (folder.getFileName(), indent + 5, 0, juce::jmax (0, width), height,
                juce::Justification::centredLeft, true);
}

void MTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    if (auto* parent = getParentItem())
    {
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            parent->getSubItem (i)->setSelected (false, false);
    }
    else if (auto* view = getOwnerView(); view != nullptr && view->getRootItem() != nullptr)
    {
        view->getRootItem()->setSelected (false, true);
    }

    selectionReported = false;
    setSelected (true, true);

    // The selection has reported the folder already unless the item was selected before.
    if (! selectionReported && onFolderSelected)
        onFolderSelected (folder);
}

void MTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    if (isNowSelected && onFolderSelected)
    {
        selectionReported = true;
        onFolderSelected (folder);
    }
}

//==============================================================================
MTreeViewItem* MTreeViewItem::findItemFor (MTreeViewItem* start, const juce::File& target)
{
    if (start == nullptr)
        return nullptr;

    if (start->folder.getFullPathName() == target.getFullPathName())
        return start;

    if (! start->isOpen())
        start->setOpen (true);

    for (int i = 0; i < start->getNumSubItems(); ++i)
        if (auto* found = findItemFor (dynamic_cast<MTreeViewItem*> (start->getSubItem (i)), target))
            return found;

    return nullptr;
}

void MTreeViewItem::relistFresh()
{
    if (getNumSubItems() > 0)
        removeAllSubItemsNotifying (*this);

    itemOpennessChanged (true);
}

void MTreeViewItem::refreshWholeTreeAndSelect (const juce::File& target)
{
    auto* view = getOwnerView();

    if (view == nullptr)
        return;

    {
        juce::TreeViewItem::OpennessRestorer restorer (*this);

        if (! isOpen())
            setOpen (true);

        relistFresh();
    }

    treeHasChanged();

    MTreeViewItem* start = this;

    if (auto* root = view->getRootItem(); root != nullptr && root->getNumSubItems() >= 2)
        if (auto* presetsRoot = dynamic_cast<MTreeViewItem*> (root->getSubItem (1));
            presetsRoot != nullptr && presetsRoot->folder == target)
            start = presetsRoot;

    if (auto* found = findItemFor (start, target))
    {
        if (! found->isOpen())
            found->setOpen (true);

        found->setSelected (true, true);
        view->scrollToKeepItemVisible (found);

        if (auto* parent = view->getParentComponent())
            parent->resized();
    }
}

void MTreeViewItem::refreshEntireTreeAsyncSelect (const juce::File& target)
{
    auto* view = getOwnerView();

    if (view == nullptr)
        return;

    juce::MessageManager::callAsync ([safeView = juce::Component::SafePointer<juce::TreeView> (view), target] {
        if (safeView == nullptr)
            return;

        juce::Component::SafePointer<juce::Component> parent (safeView->getParentComponent());

        if (auto* root = safeView->getRootItem(); root != nullptr && root->getNumSubItems() >= 2)
        {
            if (auto* presetsRoot = dynamic_cast<MTreeViewItem*> (root->getSubItem (1)))
            {
                const auto state = presetsRoot->getOpennessState();

                if (! presetsRoot->isOpen())
                    presetsRoot->setOpen (true);

                presetsRoot->relistFresh();
                presetsRoot->treeHasChanged();

                if (auto* found = findItemFor (presetsRoot, target))
                {
                    if (! found->isOpen())
                        found->setOpen (true);

                    found->setSelected (true, true);
                    safeView->scrollToKeepItemVisible (found);
                }

                if (state != nullptr)
                    presetsRoot->restoreOpennessState (*state);
            }
        }

        if (parent != nullptr)
            parent->resized();
    });
}

//==============================================================================
bool MTreeViewItem::parseDirDrag (const juce::var& description, juce::File& result)
{
    auto* object = description.getDynamicObject();

    if (object == nullptr || object->getProperty ("kind").toString() != "dir")
        return false;

    result = fileFromPath (object->getProperty ("path").toString());
    return true;
}

bool MTreeViewItem::parseFilesDrag (const juce::var& description, juce::Array<juce::File>& files)
{
    auto* object = description.getDynamicObject();

    if (object == nullptr || object->getProperty ("kind").toString() != "files")
        return false;

    files.clear();

    if (auto* paths = object->getProperty ("paths").getArray())
        for (const auto& p : *paths)
            files.add (fileFromPath (p.toString()));

    return ! files.isEmpty();
}

bool MTreeViewItem::isAcceptablePresetFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile()
           && file.getFileName().endsWithIgnoreCase (Globals::PresetExtention)
           && ! file.getFileNameWithoutExtension().equalsIgnoreCase ("Default");
}

juce::var MTreeViewItem::getDragSourceDescription()
{
    if (! folderExists())
        return {};

    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", "dir");
    object->setProperty ("path", folder.getFullPathName());
    return juce::var (object);
}

bool MTreeViewItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    juce::File source;

    if (parseDirDrag (details.description, source))
    {
        if (! folderExists() || ! source.isDirectory())
            return false;

        return ! PresetFileStore::isSameOrInside (folder, source);
    }

    juce::Array<juce::File> files;

    if (parseFilesDrag (details.description, files))
    {
        if (! folderExists())
            return false;

        for (const auto& f : files)
            if (! isAcceptablePresetFile (f))
                return false;

        return true;
    }

    return false;
}

void MTreeViewItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    // Decided again here: a drop may arrive without the interest query of this very drag.
    if (! isInterestedInDragSource (details))
        return;

    const auto copy = juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    juce::File source;

    if (parseDirDrag (details.description, source))
    {
        const auto destination = folder.getChildFile (source.getFileName());
        const auto outcome = copy ? PresetFileStore::copyFolder (source, destination)
                                  : PresetFileStore::moveFolder (source, destination);

        const auto title = copy ? "Copy Folder" : "Move Folder";

        if (outcome == PresetFileStore::Outcome::taken)
        {
            warn (title, "A folder with the same name already exists here.");
            return;
        }

        // A move that copied everything but left (part of) its source says so, and shows the copy.
        if (outcome != PresetFileStore::Outcome::done)
        {
            warn (title, FileOutcomeMessages::describe (outcome, copy));

            if (outcome != PresetFileStore::Outcome::sourceStayed)
                return;
        }

        if (! copy)
            reportMove (source, destination);

        refreshEntireTreeAsyncSelect (folder);

        if (onFolderSelected)
            onFolderSelected (folder);
        return;
    }

    juce::Array<juce::File> files;

    if (parseFilesDrag (details.description, files))
    {
        int failures = 0;

        for (const auto& f : files)
        {
            const auto destination = folder.getChildFile (f.getFileName());

            if ((copy ? PresetFileStore::copyFile (f, destination) : PresetFileStore::moveFile (f, destination))
                != PresetFileStore::Outcome::done)
                ++failures;
            else if (! copy)
                reportMove (f, destination);
        }

        const auto target = folder;
        const auto callback = onFolderSelected;
        auto* view = getMTreeView();
        refreshEntireTreeAsyncSelect (target);

        if (callback)
            callback (target);

        if (failures > 0)
        {
            const auto title = copy ? juce::String ("Copy Preset") : juce::String ("Move Preset");
            const auto message = juce::String ("Some files could not be ") + (copy ? "copied." : "moved.");

            if (view != nullptr)
                view->warn (title, message);
            else
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
        }
    }
}

bool MTreeViewItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! folderExists())
        return false;

    for (const auto& path : files)
        if (! juce::File::isAbsolutePath (path) || ! isAcceptablePresetFile (juce::File (path)))
            return false;

    return true;
}

void MTreeViewItem::filesDropped (const juce::StringArray& files, int)
{
    if (! folderExists())
        return;

    int failures = 0;

    for (const auto& path : files)
    {
        // Checked again: the Default preset and foreign files are never imported.
        if (! juce::File::isAbsolutePath (path) || ! isAcceptablePresetFile (juce::File (path)))
        {
            ++failures;
            continue;
        }

        const juce::File source (path);
        const auto destination = folder.getChildFile (source.getFileName());

        if (PresetFileStore::copyFile (source, destination) != PresetFileStore::Outcome::done)
            ++failures;
    }

    const auto target = folder;
    const auto callback = onFolderSelected;
    auto* view = getMTreeView();
    refreshWholeTreeAndSelect (target);

    if (callback)
        callback (target);

    if (failures > 0)
    {
        if (view != nullptr)
            view->warn ("Import Preset", "Some files could not be copied.");
        else
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Import Preset",
                                                    "Some files could not be copied.");
    }
}
