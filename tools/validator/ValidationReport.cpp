/*
 * Prints validator results to standard output while tallying them. beginGroup opens a group,
 * expect and note report under it, endGroup prints that group's verdict, and printSummary lists
 * every group with the run's totals. expect and endGroup need an earlier beginGroup, because they
 * act on the last group in the list.
 */
#include "ValidationReport.h"

#include <iostream>

void ValidationReport::beginGroup (const juce::String& name)
{
    // Groups are never removed, so endGroup leaves the last one current and printSummary lists
    // each group in the order it began.
    groups.push_back ({ name });
    std::cout << "== " << name << std::endl;
}

void ValidationReport::endGroup()
{
    jassert (! groups.empty());
    const auto& group = groups.back();
    // A group with no failed checks prints PASS, even when it ran no checks at all.
    std::cout << "-- " << group.name << ": " << (group.failed == 0 ? "PASS" : "FAIL") << " (" << group.passed
              << " passed, " << group.failed << " failed)" << std::endl;
}

bool ValidationReport::expect (bool passed, const juce::String& what)
{
    jassert (! groups.empty());
    auto& group = groups.back();

    if (passed)
    {
        ++group.passed;
        ++totalPassed;
    }
    else
    {
        ++group.failed;
        ++totalFailed;
        // Only failures are printed as they happen; passes show up only in the counts.
        std::cout << "   FAIL [" << group.name << "] " << what << std::endl;
    }

    return passed;
}

void ValidationReport::note (const juce::String& text) const
{
    std::cout << "   " << text << std::endl;
}

void ValidationReport::printSummary() const
{
    std::cout << std::endl
              << "Summary" << std::endl;

    for (const auto& group : groups)
        std::cout << "  " << (group.failed == 0 ? "PASS " : "FAIL ") << group.name.paddedRight (' ', 24) << group.passed
                  << " passed, " << group.failed << " failed" << std::endl;

    std::cout << totalPassed << " passed, " << totalFailed << " failed" << std::endl;
}
