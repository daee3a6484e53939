#pragma once

#include "processor/PlatformPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace skyloop::test
{
/** Points the documents folder at a fresh temporary folder for its lifetime, then restores the
    previous redirect and deletes the folder. Build it before any processor of the test. */
class ScopedDocumentsFolder
{
public:
    ScopedDocumentsFolder()
    {
        if (const auto* current = std::getenv (PlatformPaths::documentsOverrideVariable))
            previous = juce::String::fromUTF8 (current);

        // The test main has already redirected the documents folder into the temporary folder; stay
        // below it.
        const auto parent = previous.isNotEmpty() ? juce::File (previous)
                                                  : juce::File::getSpecialLocation (juce::File::tempDirectory);
        folder = parent.getNonexistentChildFile ("documents", {}, false);
        folder.createDirectory();
        setenv (PlatformPaths::documentsOverrideVariable, folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedDocumentsFolder()
    {
        if (previous.isNotEmpty())
            setenv (PlatformPaths::documentsOverrideVariable, previous.toRawUTF8(), 1);
        else
            unsetenv (PlatformPaths::documentsOverrideVariable);

        folder.deleteRecursively();
    }

    const juce::File& get() const noexcept { return folder; }
    juce::File presets() const { return PlatformPaths::presetsFolder(); }

private:
    juce::String previous;
    juce::File folder;
};

/** A table of cases whose every case runs with a documents folder of its own. */
template <typename Case>
class TestWithDocumentsFolder : public testing::TestWithParam<Case>
{
protected:
    ScopedDocumentsFolder documents;
};
} // namespace skyloop::test
