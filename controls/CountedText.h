#pragma once

#include <cstddef>

/** A constant text that names a count in digits ("all 6 DRIVE sliders"), composed by the compiler from
    the words around it and the count, so that the text follows the count when an engine or a band is
    added. Plain constexpr data: a table of `const char*` can point at `text`. UTF-8 passes through. */
template <std::size_t beforeSize, std::size_t afterSize>
struct CountedText
{
    /** Room for the longest int in digits; what the count leaves over stays NUL. */
    char text[beforeSize + afterSize + 10] {};
};

/** `before`, the count (not negative) in decimal digits, then `after`. */
template <std::size_t beforeSize, std::size_t afterSize>
constexpr CountedText<beforeSize, afterSize> withCount (const char (&before)[beforeSize], int count, const char (&after)[afterSize])
{
    CountedText<beforeSize, afterSize> result;
    std::size_t n = 0;

    for (std::size_t i = 0; i + 1 < beforeSize; ++i)
        result.text[n++] = before[i];

    char digits[10] {};
    int numDigits = 0;

    do
    {
        digits[numDigits++] = (char) ('0' + count % 10);
        count /= 10;
    } while (count > 0 && numDigits < 10);

    while (numDigits > 0)
        result.text[n++] = digits[--numDigits];

    for (std::size_t i = 0; i + 1 < afterSize; ++i)
        result.text[n++] = after[i];

    return result;
}
