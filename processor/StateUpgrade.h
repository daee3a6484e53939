#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <tuple>
#include <vector>

/** Brings a state written by another version of the plug-in into the form this version reads,
    before the parameter tree takes it: the one place that knows how the stored form changed.

    A state's version is its EXTRA entry Globals::pVersion, the text "major.minor.patch". The first
    version wrote it only when an editor opened, and the preset browser wrote 0 into it just before
    a load, so a missing entry, 0, and anything that is not a version read as the first version.

    - Older state: every step above the state's version and up to this version's runs in order on
      the tree, then the entry names this version. A step changes only what its version changed
      (a renamed identifier, a new meaning of a value); a parameter the state still lacks afterwards
      takes its default, as in every state.
    - This version's state: nothing changes, so a save gives back the bytes that were restored.
    - Newer state: the parameters this version knows are applied as from any state (checked and
      clamped like every state), everything else is kept as it is, and the entry keeps the newer
      version, so that version finds its own entries unchanged when the state goes back to it.
      An editor that opens never lowers the entry (versionToRecord).

    The steps run on a tree that nothing else holds yet; they must keep the state within
    StateBlob's limits, which the processor checks after the upgrade. Any thread; no locks. */
class StateUpgrade
{
public:
    struct Version
    {
        int major = 0, minor = 0, patch = 0;

        /** "1.0.3"; one to three parts of at most nine digits each. */
        static std::optional<Version> parse (const juce::String& text);
        juce::String toString() const;

        friend bool operator<(const Version& a, const Version& b) noexcept
        {
            return std::tie (a.major, a.minor, a.patch) < std::tie (b.major, b.minor, b.patch);
        }
        friend bool operator== (const Version& a, const Version& b) noexcept { return ! (a < b) && ! (b < a); }
    };

    /** Turns a state of the version before `to` into one of `to`. */
    struct Step
    {
        Version to;
        void (*apply) (juce::ValueTree& state);
    };

    enum class Origin
    {
        thisVersion,
        older,
        newer
    };

    /** Steps in ascending order, none above current. */
    StateUpgrade (Version current, std::vector<Step> steps);

    /** This build: its version, and its steps from the first version on (none yet). */
    static const StateUpgrade& thisBuild();

    /** The version a state without a readable entry was written by. */
    static Version firstVersion() noexcept { return { 1, 0, 3 }; }

    Version current() const noexcept { return currentVersion; }

    /** The version the state says it was written by (firstVersion() where it says nothing usable). */
    static Version versionOf (const juce::ValueTree& state);

    /** Upgrades the state as the class comment says and tells where it came from. */
    Origin upgrade (juce::ValueTree& state) const;

    /** The entry an editor writes over the stored one: this version, or the stored one if newer. */
    juce::String versionToRecord (const juce::var& stored) const;

private:
    Version currentVersion;
    std::vector<Step> steps;
};
