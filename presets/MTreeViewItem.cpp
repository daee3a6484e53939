#include "presets/MTreeViewItem.h"

#include "presets/FileOutcomeMessages.h"
#include "presets/MTreeItemFoldersFirstNaturalComparator.h"
#include "presets/MTreeView.h"
#include "presets/PresetFileStore.h"
#include "presets/PresetNameRules.h"
#include "processor/Globals.h"

#include <sys/stat.h>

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

/** A folder's modification time in nanoseconds (it changes when an entry is added, removed or
    renamed); -1 when it can't be read. One stat, no listing. */
juce::int64 modificationStamp (const juce::File& folder)
{
    struct stat info
    {};

    if (folder.getFullPathName().isEmpty() || ::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;

    return (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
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

MTreeViewItem::~MTreeViewItem()
{
    leaveView();
}

void MTreeViewItem::leaveView()
{
    if (registeredIn != nullptr)
        registeredIn->forget (*this);

    registeredIn = nullptr;
}

void MTreeViewItem::ownerViewChanged (juce::TreeView* newOwner)
{
    if (newOwner != registeredIn.getComponent())
        leaveView();
}

MTreeView* MTreeViewItem::getMTreeView() const
{
    return dynamic_cast<MTreeView*> (getOwnerView());
}

void MTreeViewItem::warn (const juce::String& title, const juce::String& message) const
{
    warnThrough (getMTreeView(), title, message);
}

void MTreeViewItem::warnThrough (MTreeView* view, const juce::String& title, const juce::String& message)
{
    if (view != nullptr)
        view->warn (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void MTreeViewItem::showFolderAfterFileDrop (bool rebuildWholeTree, int failures, const juce::String& title, bool copying)
{
    // The refresh may delete this item: what follows it works on copies.
    const auto target = folder;
    const auto callback = onFolderSelected;
    auto* view = getMTreeView();

    if (rebuildWholeTree)
        refreshWholeTreeAndSelect (target);
    else
        refreshEntireTreeAsyncSelect (target);

    if (callback)
        callback (target);

    if (failures > 0)
        warnThrough (view, title, FileOutcomeMessages::someFilesFailed (copying));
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
    // Asked at every paint and mouse move: answered from the last listing, never from the disk. A
    // folder not read yet may hold folders; its marker goes once it is read and holds none.
    if (folder.getFullPathName().isEmpty() || leadsBackIntoRoot)
        return false;

    return ! listed || hasSubFolders;
}

juce::String MTreeViewItem::getUniqueName() const
{
    return folder.getFullPathName();
}

const juce::String& MTreeViewItem::getCanonicalPath()
{
    if (canonicalPath.isEmpty() && folder.getFullPathName().isNotEmpty())
        canonicalPath = PresetFileStore::canonical (folder).getFullPathName();

    return canonicalPath;
}

MTreeViewItem* MTreeViewItem::makeSubItem (const juce::File& sub)
{
    auto* item = new MTreeViewItem (sub, onFolderSelected);
    // One indent wider than its parent, as the browser's layout makes every row.
    item->itemWidth = getItemWidth() + (getOwnerView() != nullptr ? getOwnerView()->getIndentSize() : 0);
    item->itemHeight = itemHeight;

    // A real folder lies where its parent lies; only a link needs resolving (one call per link).
    if (sub.isSymbolicLink())
    {
        item->canonicalPath = PresetFileStore::canonical (sub).getFullPathName();

        if (const auto* store = getStore())
            item->leadsBackIntoRoot = PresetFileStore::isSameOrInside (juce::File (item->canonicalPath), store->getRoot());
    }
    else if (getCanonicalPath().isNotEmpty())
    {
        item->canonicalPath = (canonicalPath == "/" ? canonicalPath : canonicalPath + "/") + sub.getFileName();
    }

    return item;
}

bool MTreeViewItem::mayListHere()
{
    if (folder.getFullPathName().isEmpty() || leadsBackIntoRoot)
        return false;

    auto* view = getMTreeView();

    if (view == nullptr || getCanonicalPath().isEmpty())
        return true;

    if (! view->claimListing (canonicalPath, *this))
        return false;

    registeredIn = view;
    return true;
}

void MTreeViewItem::listSubFolders()
{
    // Rows revealed ahead of this listing (the way to the current preset) stay, with their openness,
    // selection and what lies below them, when the folder still holds them.
    const auto keepRevealed = ! listed && holdsRevealedRows;
    listed = true;
    holdsRevealedRows = false;

    if (! keepRevealed)
        for (int i = getNumSubItems(); --i >= 0;)
            if (auto* sub = getSubItem (i); sub != nullptr && sub->getUniqueName() != favoritesUniqueName)
                removeSubItem (i, true);

    listedStamp = modificationStamp (folder);
    listsItsFolder = mayListHere();
    const auto now = listsItsFolder ? visibleSubFolders (folder, false) : juce::Array<juce::File>();

    if (keepRevealed)
    {
        mergeSubFolders (now);
    }
    else
    {
        // Rows added here open by default: they list their own folders when they are shown, not now.
        const juce::ScopedValueSetter<bool> adding (addingSubItems, true);

        for (const auto& sub : now)
            addSubItem (makeSubItem (sub), -1);
    }

    hasSubFolders = getNumSubItems() > 0;
    sortSubFolders();
    treeHasChanged();
    layoutChangedAsync();
}

bool MTreeViewItem::mergeSubFolders (const juce::Array<juce::File>& now)
{
    auto changed = false;

    for (int i = getNumSubItems(); --i >= 0;)
        if (auto* sub = dynamic_cast<MTreeViewItem*> (getSubItem (i)); sub != nullptr && sub->getUniqueName() != favoritesUniqueName
                                                                       && ! now.contains (sub->folder))
        {
            removeSubItem (i, true);
            changed = true;
        }

    if (! listsItsFolder)
        return changed;

    const juce::ScopedValueSetter<bool> adding (addingSubItems, true);

    for (const auto& f : now)
    {
        auto known = false;

        for (int i = 0; i < getNumSubItems() && ! known; ++i)
            if (auto* sub = dynamic_cast<MTreeViewItem*> (getSubItem (i)))
                known = sub->folder == f;

        if (! known)
        {
            addSubItem (makeSubItem (f), -1);
            changed = true;
        }
    }

    return changed;
}

void MTreeViewItem::sortSubFolders()
{
    if (getNumSubItems() >= 2)
    {
        ItemOrder order;
        sortSubItems (order);
    }
}

void MTreeViewItem::layoutChangedAsync()
{
    if (auto* view = getOwnerView())
        if (auto* parent = view->getParentComponent())
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (parent)] {
                if (safe != nullptr)
                    safe->resized();
            });
}

void MTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen || revealing)
        return;

    if (auto* parent = dynamic_cast<MTreeViewItem*> (getParentItem()); parent != nullptr && parent->addingSubItems)
        return;

    listSubFolders();
}

void MTreeViewItem::listIfWaiting()
{
    if (! listed && isOpen() && getOwnerView() != nullptr && folder.getFullPathName().isNotEmpty())
        listSubFolders();
}

void MTreeViewItem::followDiskChanges()
{
    if (folder.getFullPathName().isNotEmpty() && listed && isOpen() && ! leadsBackIntoRoot
        && modificationStamp (folder) != listedStamp)
    {
        listedStamp = modificationStamp (folder);

        if (mergeSubFolders (visibleSubFolders (folder, false)))
        {
            hasSubFolders = getNumSubItems() > 0;
            sortSubFolders();
            treeHasChanged();
            layoutChangedAsync();
        }
    }

    if (! isOpen())
        return;

    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* sub = dynamic_cast<MTreeViewItem*> (getSubItem (i)))
            sub->followDiskChanges();
}

juce::String MTreeViewItem::getDisplayName() const
{
    const auto name = folder.getFileName();

    // "FAV" names the favourites in this browser; a real folder of that name (made by an earlier
    // version, a file manager or a sync) is shown as what it is, so that it isn't taken for them.
    if (PresetFileStore::isReservedFolderName (name))
        return name + folderOnDiskSuffix;

    return name;
}

void MTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    // An open row shown for the first time lists its folder, on a later turn (never while painting).
    if (! listed && isOpen() && ! leadsBackIntoRoot && folder.getFullPathName().isNotEmpty())
        if (auto* tree = getMTreeView())
        {
            tree->listSoon (*this);
            registeredIn = tree;
        }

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
    g.drawText (getDisplayName(), indent + 5, 0, juce::jmax (0, width), height,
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
    const auto targetPath = target.getFullPathName();

    for (auto* item = start; item != nullptr;)
    {
        if (item->folder.getFullPathName() == targetPath && targetPath.isNotEmpty())
        {
            item->listIfWaiting();
            return item;
        }

        // Only the folders on the way are opened and read: never the whole tree.
        if (item->folder.getFullPathName().isNotEmpty())
        {
            if (! item->isOpen())
                item->setOpen (true);
            else
                item->listIfWaiting();
        }

        MTreeViewItem* next = nullptr;

        for (int i = 0; i < item->getNumSubItems() && next == nullptr; ++i)
            if (auto* sub = dynamic_cast<MTreeViewItem*> (item->getSubItem (i));
                sub != nullptr && sub->folder.getFullPathName().isNotEmpty()
                && (sub->folder.getFullPathName() == targetPath || target.isAChildOf (sub->folder)))
                next = sub;

        item = next;
    }

    return nullptr;
}

MTreeViewItem* MTreeViewItem::revealWithoutListing (MTreeViewItem* start, const juce::File& target)
{
    const auto targetPath = target.getFullPathName();

    if (start == nullptr || targetPath.isEmpty())
        return nullptr;

    for (auto* item = start; item != nullptr;)
    {
        if (item->folder.getFullPathName() == targetPath)
            return item;

        if (item->folder.getFullPathName().isNotEmpty() && ! item->isOpen())
        {
            const juce::ScopedValueSetter<bool> opening (item->revealing, true);
            item->setOpen (true);
        }

        MTreeViewItem* next = nullptr;

        for (int i = 0; i < item->getNumSubItems() && next == nullptr; ++i)
            if (auto* sub = dynamic_cast<MTreeViewItem*> (item->getSubItem (i));
                sub != nullptr && sub->folder.getFullPathName().isNotEmpty()
                && (sub->folder.getFullPathName() == targetPath || target.isAChildOf (sub->folder)))
                next = sub;

        if (next == nullptr && ! item->isListed() && item->folder.getFullPathName().isNotEmpty()
            && target.isAChildOf (item->folder) && ! item->leadsBackIntoRoot)
        {
            // The next folder on the way gets its row now, alone; its siblings come when this folder
            // is listed (its row is painted, on a later turn). Only what a listing would show: a
            // visible folder that really lies here (hidden ones and links stay with the listing).
            auto step = target;

            while (step.getParentDirectory() != item->folder)
                step = step.getParentDirectory();

            if (step.getFileName().startsWithChar ('.') || step.isSymbolicLink() || ! step.isDirectory())
                return findItemFor (item, target);

            const juce::ScopedValueSetter<bool> adding (item->addingSubItems, true);
            next = item->makeSubItem (step);
            item->addSubItem (next, -1);
            item->holdsRevealedRows = true;
            item->treeHasChanged();
        }

        item = next;
    }

    return nullptr;
}

void MTreeViewItem::relistFresh()
{
    if (getNumSubItems() > 0)
        removeAllSubItemsNotifying (*this);

    listSubFolders();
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

const PresetFileStore* MTreeViewItem::getStore() const
{
    auto* view = getMTreeView();
    return view != nullptr ? view->store : nullptr;
}

bool MTreeViewItem::isDropTargetInsideRoot() const
{
    const auto* store = getStore();
    return store != nullptr && folderExists() && store->isInside (folder);
}

bool MTreeViewItem::mayBringPreset (const juce::File& file, bool mustLieInsideRoot) const
{
    const auto* store = getStore();

    if (store == nullptr || file.getFullPathName().isEmpty() || ! PresetFileStore::isRegularFile (file)
        || ! file.getFileName().endsWithIgnoreCase (Globals::PresetExtention))
        return false;

    // An import gives the root a new name: one the favourites file could not keep is refused.
    if (! mustLieInsideRoot && PresetNameRules::hasControlCharacters (file.getFileName()))
        return false;

    if (mustLieInsideRoot && ! store->isInside (file))
        return false;

    // Only the root's own Default is protected: a "default" elsewhere is an ordinary preset.
    return ! store->isProtectedDefault (file) && ! store->isProtectedDefault (folder.getChildFile (file.getFileName()));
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

    // Both ends keep to the presets root: nothing from elsewhere is moved in (and gone from where it
    // was), no folder of the root is moved out.
    if (parseDirDrag (details.description, source))
    {
        if (! isDropTargetInsideRoot() || ! source.isDirectory() || ! getStore()->isInside (source))
            return false;

        return ! PresetFileStore::isSameOrInside (folder, source);
    }

    juce::Array<juce::File> files;

    if (parseFilesDrag (details.description, files))
    {
        if (! isDropTargetInsideRoot())
            return false;

        for (const auto& f : files)
            if (! mayBringPreset (f, true))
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
            warn (title, FileOutcomeMessages::folderNameTaken());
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

        showFolderAfterFileDrop (false, failures, copy ? "Copy Preset" : "Move Preset", copy);
    }
}

bool MTreeViewItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! isDropTargetInsideRoot())
        return false;

    for (const auto& path : files)
        if (! mayBringPreset (fileFromPath (path), false))
            return false;

    return true;
}

void MTreeViewItem::filesDropped (const juce::StringArray& files, int)
{
    // An import copies from anywhere, but only into a folder that really lies inside the root.
    if (! isDropTargetInsideRoot())
        return;

    int failures = 0;

    for (const auto& path : files)
    {
        // Checked again: the Default preset and foreign files are never imported.
        if (! mayBringPreset (fileFromPath (path), false))
        {
            ++failures;
            continue;
        }

        const juce::File source (path);
        const auto destination = folder.getChildFile (source.getFileName());

        if (PresetFileStore::copyFile (source, destination) != PresetFileStore::Outcome::done)
            ++failures;
    }

    showFolderAfterFileDrop (true, failures, "Import Preset", true);
}
