#pragma once

#include <juce_core/juce_core.h>

/** The guide's table of band centre frequencies: one row per Scale choice, one column per band, read
    from the same tables the engine tunes its bands with. */
class ScaleTable
{
public:
    /** The table's <thead> and <tbody> rows. */
    static juce::String html();
};
