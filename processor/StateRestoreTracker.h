#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

/** Tells whether a whole state is being applied to the processor's parameters.

    Every whole-state change (a host restore, a preset load, an A/B switch) goes through the processor's
    setStateInformation, which marks the restore begun before the parameter tree takes the new state and
    finished after the tree has swept it into the parameters. Restores may come from any thread.

    The controls follow their parameters through attachments: synchronously when the restore runs on the
    message thread, otherwise through updates the attachments post to the message loop while the tree
    sweeps. So a restore is not over for the editor when it finishes: finish() posts one message of its
    own, after everything the restore posted, and the restore is settled when that message has run.

    isApplying() is true from begin() until every finished restore has settled. Rules that react to
    control changes (the EQ flip, the Q links) ask it, on the message thread, to leave restored values
    alone. Any thread may call every operation. Where no message loop can deliver anything (no
    MessageManager, or one that is shutting down) nothing is pending, and a restore settles when it
    finishes. */
class StateRestoreTracker
{
public:
    StateRestoreTracker();

    /** Call before the new state reaches the parameters. */
    void begin() noexcept;
    /** Call after the parameters have taken the new state (once per begin()). */
    void finish();

    /** A restore has begun and not yet settled. */
    bool isApplying() const noexcept;

    /** Marks one restore for its lifetime. */
    class Scope
    {
    public:
        explicit Scope (StateRestoreTracker& t) noexcept : tracker (t) { tracker.begin(); }
        ~Scope() { tracker.finish(); }

    private:
        StateRestoreTracker& tracker;
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    /** Marks the calling thread, for the Scope's lifetime, as the one that sweeps a state into the
        parameters (the parameter tree's replaceState, which sets every parameter on this thread).
        Taken under the processor's state lock, so one thread at a time. */
    class SweepScope
    {
    public:
        explicit SweepScope (StateRestoreTracker& t) noexcept : tracker (t) { tracker.sweepingThread.store (std::this_thread::get_id()); }
        ~SweepScope() { tracker.sweepingThread.store (std::thread::id()); }

    private:
        StateRestoreTracker& tracker;
        SweepScope (const SweepScope&) = delete;
        SweepScope& operator= (const SweepScope&) = delete;
    };

    /** True on the thread that is sweeping a state into the parameters: a parameter change seen
        there came from the state, not from the user or the host's automation. */
    bool isSweepingOnThisThread() const noexcept { return sweepingThread.load() == std::this_thread::get_id(); }

private:
    std::atomic<std::thread::id> sweepingThread {};

    struct Counters
    {
        std::atomic<std::uint64_t> begun { 0 }, finished { 0 }, settled { 0 };
        void settle (std::uint64_t generation) noexcept;
    };

    // Shared with the settle messages, which may run after the processor is gone.
    std::shared_ptr<Counters> counters;
};
