#pragma once

#include "processor/StateRestoreTracker.h"

/** The editor's view of the processor's state restores (host restore, preset load, A/B switch).

    While a whole state is being applied, the attachments move the controls to the restored values and
    the controls' listeners run; rules that react to control changes (the EQ flip, the Q links) ask
    isApplying() and leave the restored values as stored. The window is the processor's: it opens when
    a restore begins, on whatever thread, and closes once everything that restore posted to the message
    loop has been delivered (StateRestoreTracker). Query on the message thread. */
class StateApplyWatch
{
public:
    explicit StateApplyWatch (const StateRestoreTracker& restores) noexcept;

    bool isApplying() const noexcept;

private:
    const StateRestoreTracker& tracker;
};
