/*
 * Turns logical-order text into the order a left-to-right renderer must draw it. Runs of
 * right-to-left letters, with the marks that follow them, are gathered as words; each word is
 * shaped, its Arabic letters swapped for the presentation form their neighbours call for, and then
 * reversed with each letter keeping its marks after it. Every other character ends the current
 * word and is copied where it stood.
 */
#include "resources/RightToLeftText.h"

#include <algorithm>
#include <vector>

namespace
{
// Combining marks join the word they follow, are skipped when finding a letter's neighbours, and
// stay behind their letter when a word is reversed.
bool isMark (juce::juce_wchar c)
{
    return (c >= 0x0591 && c <= 0x05C7 && c != 0x05BE && c != 0x05C0 && c != 0x05C3 && c != 0x05C6)
           || (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670
           || (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8
           || (c >= 0x06EA && c <= 0x06ED);
}

bool isRightToLeftLetter (juce::juce_wchar c)
{
    // Digits are excluded so numbers stay in place and are not reversed.
    const auto arabicDigit = (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
    return ! arabicDigit && ! isMark (c)
           && ((c >= 0x05D0 && c <= 0x05FF) || (c >= 0x0620 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F)
               || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC));
}

enum class Joining
{
    none,   // joins neither side
    right,  // joins the letter before it only: isolated and final forms
    dual,   // joins both sides: isolated, final, initial and medial forms
    causing // joins both sides and has no forms (the tatweel)
};

struct ArabicLetter
{
    juce::juce_wchar letter;
    Joining joining;
    // isolatedForm plus 0, 1, 2 or 3 gives the isolated, final, initial or medial form; the
    // tatweel's entry holds the letter itself.
    juce::juce_wchar isolatedForm; // the forms follow it: final, then initial and medial
};

// The letters of the Arabic block and the common Persian ones with their presentation forms.
const ArabicLetter arabicLetters[] = {
    { 0x0621, Joining::none, 0xFE80 },
    { 0x0622, Joining::right, 0xFE81 },
    { 0x0623, Joining::right, 0xFE83 },
    { 0x0624, Joining::right, 0xFE85 },
    { 0x0625, Joining::right, 0xFE87 },
    { 0x0626, Joining::dual, 0xFE89 },
    { 0x0627, Joining::right, 0xFE8D },
    { 0x0628, Joining::dual, 0xFE8F },
    { 0x0629, Joining::right, 0xFE93 },
    { 0x062A, Joining::dual, 0xFE95 },
    { 0x062B, Joining::dual, 0xFE99 },
    { 0x062C, Joining::dual, 0xFE9D },
    { 0x062D, Joining::dual, 0xFEA1 },
    { 0x062E, Joining::dual, 0xFEA5 },
    { 0x062F, Joining::right, 0xFEA9 },
    { 0x0630, Joining::right, 0xFEAB },
    { 0x0631, Joining::right, 0xFEAD },
    { 0x0632, Joining::right, 0xFEAF },
    { 0x0633, Joining::dual, 0xFEB1 },
    { 0x0634, Joining::dual, 0xFEB5 },
    { 0x0635, Joining::dual, 0xFEB9 },
    { 0x0636, Joining::dual, 0xFEBD },
    { 0x0637, Joining::dual, 0xFEC1 },
    { 0x0638, Joining::dual, 0xFEC5 },
    { 0x0639, Joining::dual, 0xFEC9 },
    { 0x063A, Joining::dual, 0xFECD },
    { 0x0640, Joining::causing, 0x0640 },
    { 0x0641, Joining::dual, 0xFED1 },
    { 0x0642, Joining::dual, 0xFED5 },
    { 0x0643, Joining::dual, 0xFED9 },
    { 0x0644, Joining::dual, 0xFEDD },
    { 0x0645, Joining::dual, 0xFEE1 },
    { 0x0646, Joining::dual, 0xFEE5 },
    { 0x0647, Joining::dual, 0xFEE9 },
    { 0x0648, Joining::right, 0xFEED },
    { 0x0649, Joining::right, 0xFEEF },
    { 0x064A, Joining::dual, 0xFEF1 },
    { 0x067E, Joining::dual, 0xFB56 },
    { 0x0686, Joining::dual, 0xFB7A },
    { 0x0698, Joining::right, 0xFB8A },
    { 0x06A9, Joining::dual, 0xFB8E },
    { 0x06AF, Joining::dual, 0xFB92 },
    { 0x06CC, Joining::dual, 0xFBFC },
};

// Linear lookup; a character outside the table gets nullptr, and joiningOf treats it as joining
// nothing.
const ArabicLetter* arabicLetter (juce::juce_wchar c)
{
    const auto* found = std::find_if (std::begin (arabicLetters), std::end (arabicLetters), [c] (const ArabicLetter& l) { return l.letter == c; });
    return found != std::end (arabicLetters) ? found : nullptr;
}

Joining joiningOf (juce::juce_wchar c)
{
    const auto* letter = arabicLetter (c);
    return letter != nullptr ? letter->joining : Joining::none;
}

bool joinsForward (Joining j) { return j == Joining::dual || j == Joining::causing; }
bool joinsBack (Joining j) { return j != Joining::none; }

/** The letters of one word in their joined forms (same length, same order). */
std::vector<juce::juce_wchar> shape (const std::vector<juce::juce_wchar>& word, const std::function<bool (juce::juce_wchar)>& canDraw)
{
    auto shaped = word;
    const auto n = (int) word.size();

    const auto neighbour = [&] (int from, int step) {
        // Steps over marks to the nearest letter in that direction; the word's edge counts as a
        // letter that joins nothing.
        for (int i = from + step; i >= 0 && i < n; i += step)
            if (! isMark (word[(size_t) i]))
                return joiningOf (word[(size_t) i]);

        return Joining::none;
    };

    for (int i = 0; i < n; ++i)
    {
        const auto* letter = arabicLetter (word[(size_t) i]);

        if (letter == nullptr || letter->joining == Joining::none || letter->joining == Joining::causing)
            continue;

        const auto withBefore = joinsForward (neighbour (i, -1));
        const auto withAfter = letter->joining == Joining::dual && joinsBack (neighbour (i, 1));
        // Example: three dual letters in a row take forms 2, 3 and 1 (initial, medial, final); a
        // right-joining letter never has withAfter, so it gets only 0 or 1.
        const int form = withBefore ? (withAfter ? 3 : 1) : (withAfter ? 2 : 0);
        const auto formCharacter = static_cast<juce::juce_wchar> ((int) letter->isolatedForm + form);

        // Where the face lacks the form, the base letter stays, so something is still drawn.
        if (canDraw (formCharacter))
            shaped[(size_t) i] = formCharacter;
    }

    return shaped;
}

/** The word's letters from right to left, each followed by its marks. */
std::vector<juce::juce_wchar> reverseKeepingMarks (const std::vector<juce::juce_wchar>& word)
{
    std::vector<juce::juce_wchar> visual;
    visual.reserve (word.size());
    auto clusterEnd = word.size();

    for (auto i = word.size(); i-- > 0;)
    {
        // A mark waits to be copied with the letter before it; a mark at index 0 has no letter
        // before it and is copied alone.
        if (isMark (word[i]) && i > 0)
            continue;

        // Copies from the letter up to where the previously copied cluster began: the logical word
        // A, mark, B becomes B, A, mark.
        visual.insert (visual.end(), word.begin() + (std::ptrdiff_t) i, word.begin() + (std::ptrdiff_t) clusterEnd);
        clusterEnd = i;
    }

    return visual;
}
} // namespace

bool RightToLeftText::containsRightToLeft (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (isRightToLeftLetter (*p))
            return true;

    return false;
}

juce::String RightToLeftText::toVisualOrder (const juce::String& text, const std::function<bool (juce::juce_wchar)>& canDraw)
{
    if (! containsRightToLeft (text))
        return text;

    juce::String visual;
    visual.preallocateBytes (text.getNumBytesAsUTF8() + 16);
    std::vector<juce::juce_wchar> word;

    const auto flushWord = [&] {
        for (auto c : reverseKeepingMarks (shape (word, canDraw)))
            visual += juce::String::charToString (c);

        word.clear();
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // A mark extends a word already under way; a mark with no word before it is copied in
        // place like any other character.
        if (isRightToLeftLetter (c) || (isMark (c) && ! word.empty()))
        {
            word.push_back (c);
            continue;
        }

        // The pending word is written out first, so it keeps its place before this character.
        flushWord();
        visual += juce::String::charToString (c);
    }

    // Writes a word that runs to the end of the text; an empty word writes nothing.
    flushWord();
    return visual;
}
