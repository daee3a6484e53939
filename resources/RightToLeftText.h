#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Puts right-to-left words (Arabic, Hebrew and the like) into the order and the letter forms a reader
    sees, for a text renderer that places one glyph per character from left to right (JUCE 7's, which
    has neither bidirectional ordering nor Arabic shaping).

    The result has the text's length, and its character i is the one drawn at place i: each word of
    right-to-left letters is reversed (a letter keeps its combining marks after it, so they stay over
    it), and each Arabic letter takes the joined form (initial, medial, final, isolated) its neighbours
    ask for, where canDraw says a face has that form. What lies between words (spaces, digits,
    punctuation, other scripts) stays in place, so a name of several right-to-left words shows its words
    in reading order only within each word: enough for names, not a full bidirectional algorithm.
    Text without right-to-left letters comes back unchanged. */
struct RightToLeftText
{
    static bool containsRightToLeft (const juce::String& text);
    static juce::String toVisualOrder (const juce::String& text, const std::function<bool (juce::juce_wchar)>& canDraw);
};
