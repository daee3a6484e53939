#pragma once

#include <juce_core/juce_core.h>

/** Collects the outcome of every check, grouped by test group, and prints them as it goes.

    One line per failed check (with the group's name in front), one summary line per group, and a
    final "N passed, M failed" line for the whole run. Not thread-safe: checks are reported from the
    thread that runs the groups; worker threads hand their findings back first.
*/
class ValidationReport
{
public:
    void beginGroup (const juce::String& name);
    void endGroup();

    /** Counts one check; prints it when it fails (always, with the detail). Returns the outcome. */
    bool expect (bool passed, const juce::String& what);

    /** An informative line under the current group. */
    void note (const juce::String& text) const;

    int getNumPassed() const noexcept { return totalPassed; }
    int getNumFailed() const noexcept { return totalFailed; }

    /** Prints the per-group table and the closing "N passed, M failed" line. */
    void printSummary() const;

private:
    struct GroupResult
    {
        juce::String name;
        int passed = 0;
        int failed = 0;
    };

    std::vector<GroupResult> groups;
    int totalPassed = 0;
    int totalFailed = 0;
};
