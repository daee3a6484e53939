#pragma once

#include "CheckContext.h"

/** "instances": several instances at once, as a host with many tracks (or a validator fuzzing in
    parallel processes) runs them. Each instance plays audio on a thread of its own while another
    thread sets its parameters (one link switch above all) and reads their texts; the message thread
    meanwhile saves and restores states and replaces instances, deleting the Default preset first so
    that each new instance writes it while the others run. Other processes may share the documents
    folder (SKYLOOP_DOCUMENTS_DIR with --keep-home): they write the same Default preset.

    SKYLOOP_INSTANCES_SECONDS sets how long it runs (5 s when unset). Meant for sanitizer builds
    and repeats as much as for the plain run: nothing may crash, hang, assert or go non-finite. */
struct InstanceChecks
{
    static void run (CheckContext&);
};
