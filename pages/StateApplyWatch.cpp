/*
 * Answers isApplying() from the referenced StateRestoreTracker, which must outlive this watch.
 */
#include "pages/StateApplyWatch.h"

StateApplyWatch::StateApplyWatch (const StateRestoreTracker& restores) noexcept
    : tracker (restores)
{
}

bool StateApplyWatch::isApplying() const noexcept
{
    return tracker.isApplying();
}
