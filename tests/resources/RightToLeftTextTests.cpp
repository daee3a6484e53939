/*
 * Tests RightToLeftText::toVisualOrder, which turns text in logical order into the order it is
 * drawn in. Right-to-left runs are reversed in place among the other words, and Arabic letters are
 * replaced by their joined forms when a predicate says the face can draw them. The helpers build
 * juce::String values from UTF-8 literals or from lists of code points, so expected results can be
 * written as exact characters.
 */
#include "resources/RightToLeftText.h"

#include <gtest/gtest.h>

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

juce::String codes (std::initializer_list<juce::juce_wchar> characters)
{
    juce::String s;

    for (auto c : characters)
        s += juce::String::charToString (c);

    return s;
}

struct VisualCase
{
    const char* name;
    juce::String logical;
    juce::String visual;
};

TEST (RightToLeftText, PutsWordsInTheOrderAndFormsTheyAreReadIn)
{
    // Accepts every form, so shaping is never held back by the face.
    const auto everyForm = [] (juce::juce_wchar) { return true; };

    const VisualCase cases[] = {
        { "Latin, Greek, CJK unchanged", utf8 ("Ωμέγα Пресет 日本語 (1)"), utf8 ("Ωμέγα Пресет 日本語 (1)") },
        // ain initial, reh final, beh initial, yeh final, shown right to left
        { "Arabic word", utf8 ("عربي"), codes ({ 0xFEF2, 0xFE91, 0xFEAE, 0xFECB }) },
        // seen initial, lam medial, alef final, meem isolated (alef does not join what follows)
        { "joins stop after alef", utf8 ("سلام"), codes ({ 0xFEE1, 0xFE8E, 0xFEE0, 0xFEB3 }) },
        { "a lone letter is isolated", utf8 ("ب"), codes ({ 0xFE8F }) },
        { "Hebrew word reversed, no forms", utf8 ("שלום"), utf8 ("םולש") },
        { "words keep their places", utf8 ("Preset שלום 2"), utf8 ("Preset םולש 2") },
        // beh with fatha: the mark stays after its letter
        { "marks stay with their letter", codes ({ 0x0628, 0x064E, 0x0627 }), codes ({ 0xFE8E, 0xFE91, 0x064E }) },
        { "Persian gaf and farsi yeh", utf8 ("گی"), codes ({ 0xFBFD, 0xFB94 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto visual = RightToLeftText::toVisualOrder (c.logical, everyForm);
        EXPECT_EQ (visual, c.visual);
        // Each letter maps to exactly one character and marks are kept, so the visual text must be
        // as long as the logical text.
        EXPECT_EQ (visual.length(), c.logical.length());
    }
}

TEST (RightToLeftText, KeepsALetterWhoseFormNoFaceDraws)
{
    // Rejecting everything at or above 0xFB00 turns shaping off for this word, so it is only
    // reversed and keeps its base letters.
    const auto noForms = [] (juce::juce_wchar c) { return c < 0xFB00; };
    EXPECT_EQ (RightToLeftText::toVisualOrder (utf8 ("عربي"), noForms), utf8 ("يبرع"));
}
} // namespace
