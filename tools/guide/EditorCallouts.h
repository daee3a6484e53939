#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PluginEditor;

/** Numbered markers on the guide's editor pictures, tied to a numbered list in the text.

    resources/guide/callouts.tsv names, per picture, the controls to point at and what the text says
    about each (picture, control key, where the marker sits on the control, name, text; one a line, in
    the order they are numbered). The
    markers are drawn where the editor itself has placed each control at the moment the picture is
    taken, so they follow every change of the layout; the list is written from the same lines, so the
    numbers in the picture and in the text cannot drift apart. Message thread only. */
class EditorCallouts
{
public:
    /** Where a marker sits on its control: its top-left corner, left of it, under it or on it. */
    enum class Place
    {
        corner,
        left,
        right,
        above,
        below,
        centre
    };

    struct Callout
    {
        juce::String picture, key;
        Place place = Place::corner;
        juce::String name, text;
    };

    /** The callouts of the file; lines it cannot read (too few fields, an unknown place) go to
        problems. */
    static std::vector<Callout> read (const juce::File& tsv, juce::StringArray& problems);

    /** The callouts of one picture ("eq-page", "drive-page", ...), in their order. */
    static std::vector<Callout> forPicture (const std::vector<Callout>&, const juce::String& picture);

    /** Where the control a key names lies in the editor, in the editor's own pixels; empty for a key
        the editor has no visible control for. */
    static juce::Rectangle<int> boundsOf (PluginEditor&, const juce::String& key);

    /** A copy of a picture of the editor (taken at the given scale) with a numbered marker on the
        control of each callout, placed as the callout says. Keys without a visible control go to problems. */
    static juce::Image draw (const juce::Image& picture, float scale, PluginEditor&, const std::vector<Callout>&,
                             juce::StringArray& problems);

    /** The numbered list for the guide's text, numbered as draw() numbers the markers. */
    static juce::String html (const std::vector<Callout>&);
};
