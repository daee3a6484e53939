#pragma once

#include <juce_core/juce_core.h>

/** A hidden claim on a file name, for file systems without the no-replace rename and hard links
    (many FUSE and network disks): an exclusive create of a hidden name that every writer of ours
    derives from the target's name, so two writers of the same name take turns. While it is held, a
    target that does not exist yet can take a complete file in one plain rename. The user's name is
    thus never created empty to be filled later: a crash at any moment leaves under it either nothing
    or the whole file, and at most this hidden claim, which the next listing of the folder clears
    (isStale). Held from construction (when isHeld()), removed when it goes. Any thread. */
class NameClaim
{
public:
    /** Claims target's name; waits a moment for a claim another writer holds, and clears a stale one. */
    explicit NameClaim (const juce::File& target);
    ~NameClaim();

    bool isHeld() const noexcept { return held; }

    /** The claim's name for a file name: ".t226-claim-" + sixteen hex digits + ".tmp", the same for
        names that differ only in letter case. */
    static juce::String nameFor (const juce::String& targetName);
    /** Exactly the names nameFor makes. */
    static bool isOwnName (const juce::String& fileName);
    /** Whether a claim is older than any writer holds one (its writer was killed); a missing one is not. */
    static bool isStale (const juce::File& claim);

    static constexpr const char* prefix = ".t226-claim-";
    static constexpr const char* suffix = ".tmp";
    static constexpr int idDigits = 16;
    /** A claim spans one look at the name and one rename: one older than this outlived its writer. */
    static constexpr juce::int64 lifetimeMs = 5000;

private:
    juce::File claim;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (NameClaim)
};
