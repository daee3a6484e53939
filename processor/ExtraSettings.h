#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "processor/Globals.h"

/** The EXTRA entries: the settings that are not parameters (window size, page, graph type, meter
    mode, help switch, preset name, version, modified-state dot, Q backups), kept as children of the
    plug-in state beside the PARAM children. The same entries live in the processor's state tree and,
    once written to a file, in the XML of every preset; this is the one place that finds, reads,
    writes and decodes them in either form.

    The matching rule, for both forms: an entry is a child whose type equals the tag ignoring case and
    whose "id" attribute, wherever it stands among the attributes, equals the key ignoring case.
    A new entry is appended with "id" first and then "value", as JUCE's own PARAM children are.

    Some settings must tell a missing entry from a stored 0, so they are stored as state + 1: a
    missing entry then reads as state -1. The decoders below turn any stored value (a number, its
    text after a trip through a state blob, foreign text, a number no double holds) into that state
    without undefined behaviour.

    Plain functions, no state of their own, no locks: callers on the message thread keep them from
    overlapping the host's state calls. An empty tag names no entry: reads give the missing text and
    writes change nothing.
*/
struct ExtraSettings
{
    /** The value read for a missing entry; as a number it reads 0, so a state stored as state + 1
        reads -1. */
    static const juce::String missingEntryText;

    /** Whether the child is the entry named key (type tag and "id", both ignoring case). */
    static bool isEntry (const juce::ValueTree& child, const juce::String& key, const juce::String& tag);
    static bool isEntry (const juce::XmlElement& child, const juce::String& key, const juce::String& tag);

    /** Whether the state holds any entry at all (a child of type tag, ignoring case). */
    static bool hasEntries (const juce::ValueTree& state, const juce::String& tag = Globals::pEXTRATree);

    //==============================================================================
    /** The "value" of the first matching child of the state (a void var when it has none), or
        missingEntryText when no child matches. */
    static juce::var read (const juce::ValueTree& state, const juce::String& key,
                           const juce::String& tag = Globals::pEXTRATree);
    static juce::var read (const juce::XmlElement& state, const juce::String& key,
                           const juce::String& tag = Globals::pEXTRATree);

    /** Sets "value" on every matching child and returns true, or returns false when none matches.
        Tree writes go through the undo manager (may be null); XML stores the value's text. A number
        that is not finite is stored as the text "nan", "inf" or "-inf"; a preset name longer than
        StateBlob::maxPresetNameCharacters is stored empty. */
    static bool update (juce::ValueTree& state, const juce::var& value, const juce::String& key,
                        const juce::String& tag, juce::UndoManager* undoManager);
    static bool update (juce::XmlElement& state, const juce::var& value, const juce::String& key,
                        const juce::String& tag = Globals::pEXTRATree);

    /** Appends one entry ("id", then "value") at the end of the state, whatever is there already. */
    static void append (juce::ValueTree& state, const juce::var& value, const juce::String& key,
                        const juce::String& tag, juce::UndoManager* undoManager);
    static void append (juce::XmlElement& state, const juce::var& value, const juce::String& key,
                        const juce::String& tag = Globals::pEXTRATree);

    /** update(), or append() when no entry matched: afterwards at least one entry holds the value. */
    static void write (juce::ValueTree& state, const juce::var& value, const juce::String& key,
                       const juce::String& tag, juce::UndoManager* undoManager);
    static void write (juce::XmlElement& state, const juce::var& value, const juce::String& key,
                       const juce::String& tag = Globals::pEXTRATree);

    //==============================================================================
    /** A setting stored as state + 1, read back as its state: the stored number, truncated toward
        zero as JUCE's integer conversion does, minus 1. A missing entry, text that is not a number
        and a number that is not finite all read as -1; huge numbers are limited to +-1e6 first. */
    static int storedStateMinusOne (const juce::var& stored);

    /** The help switch: on unless its stored state is 0 (a missing or foreign entry shows help). */
    static bool helpSwitchOn (const juce::var& stored);

    /** The meter mode (peak view): on unless its stored state is 0 or missing. */
    static bool meterModeOn (const juce::var& stored);
};
