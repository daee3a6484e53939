#pragma once

#include "CheckContext.h"

/** "cross-format": the plug-in's state is the same blob in every format, so a state a host saved
    through one format restores through the other with identical parameter values, identical
    EXTRA settings and the same sound; checked both ways between the plug-in under test and the
    other format's binary (--other-plugin). */
struct CrossFormatChecks
{
    static void run (CheckContext&);
};
