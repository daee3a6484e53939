#pragma once

#include "CheckContext.h"

/** "metadata": what a host lists and shows about the plug-in beside its sound. Every program a host
    offers has a name (none is offered blank); every parameter with a unit in the parameter table
    carries it as its label (where the format's host reads labels: VST3), and no value text repeats
    the unit a host prints beside it. For LV2 also the description shipped in the bundle: a mailto:
    author address, a declared licence, the equaliser and distortion classes, no preset with a blank
    label, and for every parameter its type (atom:Bool for switches, atom:Float otherwise, with float
    literals for default, minimum and maximum) and its unit. */
struct MetadataChecks
{
    static void run (CheckContext&, juce::AudioPluginInstance&);
};
