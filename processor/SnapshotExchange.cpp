/*
 * Triple-buffered slot hand-off: publish() swaps the writer's back slot into the shared middle
 * index and marks it new, and fetchLatest() swaps the reader's front slot in only when that mark
 * is set.
 */
#include "processor/SnapshotExchange.h"

void SnapshotExchange::prepare (int maxBlockSize)
{
    capacity = juce::jmax (0, maxBlockSize);

    for (int i = 0; i < numSlots; ++i)
    {
        slots[i].setSize (2, juce::jmax (1, capacity), false, true, false);
        slots[i].clear();
        lengths[i] = 0;
    }

    back = 0;
    front = 1;
    // Indices 0 to 2 stay below newFlag (4), so the mark and the middle index share one atomic.
    middle.store (2, std::memory_order_release);
}

void SnapshotExchange::publish() noexcept
{
    back = middle.exchange (back | newFlag, std::memory_order_acq_rel) & ~newFlag;
}

bool SnapshotExchange::fetchLatest() noexcept
{
    if ((middle.load (std::memory_order_acquire) & newFlag) == 0)
        return false;

    front = middle.exchange (front, std::memory_order_acq_rel) & ~newFlag;
    return true;
}

void SnapshotExchange::clearHeld() noexcept
{
    slots[front].clear();
}
