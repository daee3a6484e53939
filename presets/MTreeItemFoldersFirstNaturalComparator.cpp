/*
 * Sorts tree items so that those whose folder exists as a directory come first, then by a natural
 * name order. The name walk compares each pair of digit runs as unsigned numbers and every other
 * character by its code after folding ASCII capitals, so "a9" sorts before "a10".
 */
#include "presets/MTreeItemFoldersFirstNaturalComparator.h"

#include "presets/MTreeViewItem.h"

#include <cctype>

namespace
{
bool isExistingFolder (const MTreeViewItem* item)
{
    return item != nullptr && item->folder.getFullPathName().isNotEmpty() && item->folder.isDirectory();
}

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

juce::juce_wchar lowerAscii (juce::juce_wchar c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

juce::uint64 readNumber (juce::String::CharPointerType& p)
{
    // Leading zeros are skipped, so "007" and "7" read as the same number and the walk goes on
    // with what follows them.
    while (*p == '0')
        ++p;

    juce::uint64 value = 0;

    while (isDigit (*p))
    {
        value = value * 10 + (juce::uint64) (*p - '0');
        ++p;
    }

    return value;
}
} // namespace

int MTreeItemFoldersFirstNaturalComparator::compareNames (const juce::String& first, const juce::String& second)
{
    auto a = first.getCharPointer();
    auto b = second.getCharPointer();

    for (;;)
    {
        // A name that ends first sorts first: "Bass" before "Bass 2".
        if (a.isEmpty())
            return b.isEmpty() ? 0 : -1;

        if (b.isEmpty())
            return 1;

        if (isDigit (*a) && isDigit (*b))
        {
            const auto na = readNumber (a);
            const auto nb = readNumber (b);

            if (na != nb)
                return na < nb ? -1 : 1;

            // readNumber has already moved both pointers past their digit runs.
            continue;
        }

        const auto ca = lowerAscii (*a);
        const auto cb = lowerAscii (*b);

        if (ca != cb)
            return ca < cb ? -1 : 1;

        ++a;
        ++b;
    }
}

int MTreeItemFoldersFirstNaturalComparator::compareElements (MTreeViewItem* first, MTreeViewItem* second) const
{
    const auto firstIsFolder = isExistingFolder (first);
    const auto secondIsFolder = isExistingFolder (second);

    // An existing folder beats a missing one whatever the names.
    if (firstIsFolder != secondIsFolder)
        return firstIsFolder ? -1 : 1;

    return compareNames (first->folder.getFileName(), second->folder.getFileName());
}
