#include "presets/MTreeView.h"

#include "presets/MTreeViewItem.h"

#include <utility>

namespace
{
/** The widest item width in the rows that an item and its open sub-items show, without indentation. */
int widestRow (juce::TreeViewItem& item)
{
    auto widest = juce::jmax (item.getItemWidth(), 0);

    if (item.isOpen())
        for (int i = 0; i < item.getNumSubItems(); ++i)
            widest = juce::jmax (widest, widestRow (*item.getSubItem (i)));

    return widest;
}
} // namespace

MTreeView::MTreeView()
{
    setIndentSize (unsetIndent);

    // JUCE sizes the content after every re-layout; this corrects its width right away, before the
    // rows are placed.
    if (auto* content = getViewport()->getViewedComponent())
        content->addComponentListener (this);
}

MTreeView::~MTreeView()
{
    stopTimer();

    if (auto* content = getViewport()->getViewedComponent())
        content->removeComponentListener (this);

    setRootItem (nullptr);
}

int MTreeView::wantedContentWidth() const
{
    auto* root = getRootItem();

    if (root == nullptr)
        return 0;

    return juce::jmax (getViewport()->getMaximumVisibleWidth(), widestRow (*root) + 50);
}

void MTreeView::componentMovedOrResized (juce::Component& content, bool, bool wasResized)
{
    if (! wasResized)
        return;

    if (const auto wanted = wantedContentWidth(); content.getWidth() != wanted)
    {
        content.setSize (wanted, content.getHeight());

        // This correction runs inside JUCE's re-layout, which places the rows right after it. The
        // content's resize would post another re-layout that widens it again, and so on for ever.
        if (auto* updater = dynamic_cast<juce::AsyncUpdater*> (&content))
            updater->cancelPendingUpdate();
    }
}

void MTreeView::warn (const juce::String& title, const juce::String& message) const
{
    if (onWarning)
        onWarning (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

bool MTreeView::toggleOpenSelectedItem()
{
    if (auto* item = getSelectedItem (0); item != nullptr && item->mightContainSubItems())
    {
        item->setOpen (! item->isOpen());
        return true;
    }

    return false;
}

void MTreeView::moveByPages (int numPages)
{
    auto* selected = getSelectedItem (0);

    if (selected == nullptr || numPages == 0)
        return;

    const auto position = selected->getItemPosition (false);
    const auto targetY = position.getY() + numPages * (getHeight() - position.getHeight());

    for (;;)
    {
        const auto before = selected != nullptr ? selected->getRowNumberInTree() : -1;
        moveSelectedRow (numPages);
        selected = getSelectedItem (0);

        if (selected == nullptr)
            return;

        const auto y = selected->getItemPosition (false).getY();

        if ((numPages < 0 && y <= targetY) || (numPages > 0 && y >= targetY)
            || selected->getRowNumberInTree() == before)
            return;
    }
}

//==============================================================================
void MTreeView::listSoon (MTreeViewItem& item)
{
    waitingListings.addIfNotAlreadyThere (&item);

    if (! isTimerRunning())
        startTimer (listingIntervalMs);
}

void MTreeView::timerCallback()
{
    // One folder per tick: on a slow disk each read is a stall of its own. JUCE's message loop goes on
    // handling messages while new ones come, and its timer thread counts a long callback's time
    // against the interval set at its end (the timer would come again at once), so the next read
    // waits twice as long as this one took: the paints and the user's input in between keep most of
    // the time. A listing may add rows (and paint more), which queue their own listings.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    listNextWaiting();
    const auto took = (int) (juce::Time::getMillisecondCounterHiRes() - started);

    if (waitingListings.isEmpty())
        stopTimer();
    else
        startTimer (listingIntervalMs + 2 * took);
}

bool MTreeView::listNextWaiting()
{
    if (waitingListings.isEmpty())
        return false;

    waitingListings.removeAndReturn (0)->listIfWaiting();
    return true;
}

bool MTreeView::claimListing (const juce::String& canonicalPath, MTreeViewItem& item)
{
    const auto [where, added] = listers.emplace (canonicalPath, &item);
    return added || where->second == &item;
}

void MTreeView::forget (MTreeViewItem& item)
{
    waitingListings.removeAllInstancesOf (&item);

    for (auto i = listers.begin(); i != listers.end();)
        i = i->second == &item ? listers.erase (i) : std::next (i);
}

void MTreeView::followDiskChanges()
{
    if (auto* root = dynamic_cast<MTreeViewItem*> (getRootItem()))
        root->followDiskChanges();
}
