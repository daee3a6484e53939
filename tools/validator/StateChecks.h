#pragma once

#include "CheckContext.h"

/** "state": save, restore into a fresh instance, save again gives the same blob (at the defaults and
    with random settings); empty, truncated, random and mutated blobs neither crash nor disturb. */
struct StateChecks
{
    static void run (CheckContext&);
};
