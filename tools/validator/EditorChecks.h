#pragma once

#include "CheckContext.h"

/** "editor": open, resize where allowed and close the editor again and again while audio runs on
    another thread. Needs a display (xvfb-run provides one); without one the group says so and
    checks nothing. */
struct EditorChecks
{
    static void run (CheckContext&);

    /** Makes Xlib safe for several threads and turns X errors into log lines: a console program
        gets neither from JUCE, and Xlib's default handler ends the process on the first error
        (a bare X server without a window manager lacks atoms JUCE asks for). Call first in main. */
    static void prepareX11();
};
