/*
 * Checks that a plug-in's state survives save and restore, and that damaged states do no harm.
 * Three instances are prepared: the first is the source whose settings change, the second takes
 * the default state once, and the third receives every restored, damaged and mutated state. Blobs
 * are compared byte for byte after restoreAndSave, and restored instances are compared with their
 * source by rendering. Damaged plug-in states are wrapped in an intact host blob through
 * HostStateBlob before they are restored, and every outcome goes to the report as an expectation
 * or a note.
 */
#include "StateChecks.h"

#include "HostStateBlob.h"
#include "SignalLevels.h"
#include "TestSignals.h"

namespace
{
// Saving straight after the restore gives the state the plug-in now holds, so comparing it with
// the input shows whether anything was lost or changed.
juce::MemoryBlock restoreAndSave (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    CheckContext::restoreState (plugin, state);
    return CheckContext::saveState (plugin);
}
} // namespace

void StateChecks::run (CheckContext& context)
{
    auto& report = context.report;
    auto first = context.create();
    auto second = context.create();
    auto third = context.create();

    if (first == nullptr || second == nullptr || third == nullptr)
        return;

    for (auto* plugin : { first.get(), second.get(), third.get() })
        plugin->prepareToPlay (CheckContext::defaultRate, CheckContext::defaultBlock);

    // At the defaults.
    CheckContext::processOneBlock (*first);
    const auto defaults = CheckContext::saveState (*first);
    report.note ("state blob at the defaults: " + juce::String ((int) defaults.getSize()) + " bytes");
    report.expect (restoreAndSave (*second, defaults) == defaults, "defaults: save, restore into a fresh instance, save again: identical blobs");
    // Restoring first's own defaults also resets it before the random rounds start.
    report.expect (restoreAndSave (*first, defaults) == defaults, "defaults: restoring an instance's own state leaves it unchanged");

    // The source's settings saved, restored into the third instance and saved again; then both heard.
    const auto checkRoundTrip = [&] (const juce::String& name) {
        CheckContext::processOneBlock (*first);
        const auto saved = CheckContext::saveState (*first);
        // The third instance is the target of every round trip, so each round overwrites what the
        // previous round restored into it.
        const auto savedAgain = restoreAndSave (*third, saved);

        report.expect (saved == savedAgain, name + ": save, restore, save again: identical blobs (" + juce::String ((int) saved.getSize()) + " and "
                                                + juce::String ((int) savedAgain.getSize()) + " bytes)");
        // The restored instance sounds like the one it came from (hosts keep the values they set
        // themselves, unsnapped, so the sound is compared rather than the host's values).
        const auto comparison = CheckContext::compareRenders (*first, *third, 2271);
        report.expect (comparison.alike(), name + ": the restored instance sounds like its source (" + comparison.describe() + ")");
    };

    // With random settings, several times.
    juce::Random random (2269);
    constexpr int numRandomSettings = 5;

    for (auto round = 0; round < numRandomSettings; ++round)
    {
        // The first instance is never reset between rounds, so each round randomises it further
        // from where the last one ended; the fixed seed gives the same draws on every run.
        CheckContext::randomiseParameters (*first, random);
        checkRoundTrip ("random settings " + juce::String (round + 1));
    }

    // The loudest output the gains around the bands allow, from the factory settings, whatever the
    // random draws above reached.
    CheckContext::restoreState (*first, defaults);

    // Each named parameter that is found is set to the top of its normalised range; a missing one
    // fails its own expectation and is skipped.
    for (const auto* name : { "Trim IN", "MainOut", "Trim OUT " })
    {
        auto* parameter = CheckContext::findParameter (*first, name);

        if (report.expect (parameter != nullptr, juce::String ("the parameter \"") + name + "\" is listed"))
            parameter->setValueNotifyingHost (1.0f);
    }

    checkRoundTrip ("Trim IN, MainOut and Trim OUT at their tops");

    // Damaged states, handed to the plug-in inside an intact host wrapper (damage to the wrapper
    // itself only reaches the host's parser).
    const auto format = context.loader.getFormat();
    // This is third's state after the last round trip, and every damaged state is measured against
    // it.
    const auto reference = CheckContext::saveState (*third);
    const auto inner = HostStateBlob::extract (format, reference);

    // Without the inner state nothing can be wrapped, so all damage checks are skipped.
    if (! report.expect (inner.has_value(), "the host's state blob holds the plug-in's own state"))
        return;

    report.note ("the plug-in's own state: " + juce::String ((int) inner->getSize()) + " bytes");
    std::vector<std::pair<juce::String, juce::MemoryBlock>> badStates;
    badStates.emplace_back ("empty", juce::MemoryBlock());

    constexpr int numTruncations = 32;

    for (auto i = 1; i < numTruncations; ++i)
    {
        // Lengths are i/32 of the inner state, rounded down: for 100 bytes, i = 1 gives 3 bytes
        // and i = 31 gives 96; i stops before 32, so the full state is never included.
        const auto length = (inner->getSize() * (size_t) i) / numTruncations;
        badStates.emplace_back ("truncated to " + juce::String ((int) length) + " bytes", juce::MemoryBlock (inner->getData(), length));
    }

    constexpr int numRandomStates = 32;

    for (auto i = 0; i < numRandomStates; ++i)
    {
        // Even-numbered states are 1 to 64 bytes long and odd-numbered ones 1 to 8192, since
        // nextInt (n) returns 0 to n-1 and one is added, so no random state is empty.
        juce::MemoryBlock state ((size_t) (1 + random.nextInt (i % 2 == 0 ? 64 : 8192)));
        random.fillBitsRandomly (state.getData(), state.getSize());
        badStates.emplace_back ("random " + juce::String ((int) state.getSize()) + " bytes", state);
    }

    auto unchanged = 0;

    // Each damaged blob must leave third saving exactly the reference state; unchanged counts how
    // many did.
    for (const auto& [name, state] : badStates)
        unchanged += report.expect (restoreAndSave (*third, *HostStateBlob::replace (format, reference, state)) == reference,
                                    name + " state: no crash and the state stays unchanged")
                         ? 1
                         : 0;

    // Mutated copies may or may not be valid states: they must not crash or make the output non-finite.
    constexpr int numMutations = 32;
    auto finiteAfterMutation = 0;
    const auto noise = TestSignals::makeNoise (4096, 0.25f, 2270);

    for (auto i = 0; i < numMutations; ++i)
    {
        // Each mutation starts from a fresh copy of the intact inner state.
        auto state = *inner;

        // Mutation i overwrites 1 + i % 4 random bytes (1, 2, 3, 4, 1, and so on); a position may
        // be hit twice or get its old value back.
        for (auto flips = 0; flips < 1 + i % 4 && state.getSize() > 0; ++flips)
            static_cast<char*> (state.getData())[random.nextInt ((int) state.getSize())] = (char) random.nextInt (256);

        const auto blob = *HostStateBlob::replace (format, reference, state);
        // The mutated blob is applied directly rather than through restoreAndSave, since it may be
        // a valid but different state.
        third->setStateInformation (blob.getData(), (int) blob.getSize());
        OfflineRenderer renderer (*third);
        renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);
        // A renderer is built around third for each mutation and renders the 4096 noise samples;
        // only finiteness is counted, not level.
        finiteAfterMutation += SignalLevels::measure (renderer.process (noise, false)).allFinite ? 1 : 0;
    }

    report.expect (finiteAfterMutation == numMutations,
                   "mutated states: finite output after each (" + juce::String (finiteAfterMutation) + " of " + juce::String (numMutations) + ")");
    // After all the damage, the reference must still restore byte for byte into the instance that
    // took every bad blob.
    report.expect (restoreAndSave (*third, reference) == reference, "after all damaged states the saved state restores exactly");
    report.note (juce::String (2 + 2 * (numRandomSettings + 1)) + " round trips; " + juce::String ((int) badStates.size()) + " damaged states (1 empty, "
                 + juce::String (numTruncations - 1) + " truncated, " + juce::String (numRandomStates) + " random), "
                 + juce::String (unchanged) + " left the state unchanged; " + juce::String (numMutations) + " mutated states");
}
