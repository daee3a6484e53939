/*
 * Counts restores as begun, finished and settled in one block shared with the posted messages.
 * isApplying() stays true while settled lags begun, and settled reaches a finish count only when
 * that finish's message runs, or at once when nothing can be posted.
 */
#include "processor/StateRestoreTracker.h"

#include <juce_events/juce_events.h>

StateRestoreTracker::StateRestoreTracker()
    : counters (std::make_shared<Counters>())
{
}

void StateRestoreTracker::begin() noexcept
{
    ++counters->begun;
}

void StateRestoreTracker::finish()
{
    const auto generation = ++counters->finished;

    // Posted after every update the restore caused, so it runs after all of them.
    auto shared = counters;

    if (! juce::MessageManager::callAsync ([shared, generation] { shared->settle (generation); }))
        counters->settle (generation);
}

bool StateRestoreTracker::isApplying() const noexcept
{
    return counters->begun.load() != counters->settled.load();
}

void StateRestoreTracker::Counters::settle (std::uint64_t generation) noexcept
{
    auto current = settled.load();

    // Raises settled and never lowers it, whatever order the messages and direct settles arrive
    // in.
    while (current < generation && ! settled.compare_exchange_weak (current, generation))
    {
    }
}
