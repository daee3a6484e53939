#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace skyloop::test
{
/** Ends the test program with a failure when the scope it guards runs longer than its limit.

    A listing or copy that follows link loops grows exponentially: instead of blocking a CI job until
    CTest's own timeout (and leaving the run's folder of link loops behind for the next run), the run
    stops early and says which test hung. The limit is far above any honest run of the guarded test; it
    is a guard against a hang, not a speed check. The next run removes the folder this one leaves. */
class HangGuard
{
public:
    HangGuard (std::string what, std::chrono::milliseconds limit)
        : watcher ([this, what = std::move (what), limit] {
              std::unique_lock lock (mutex);

              if (! finished.wait_for (lock, limit, [this] { return done; }))
              {
                  std::cerr << "FAILED: " << what << " still ran after " << limit.count()
                            << " ms (a link loop followed?); ending the test run." << std::endl;
                  std::_Exit (hangExitCode);
              }
          })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard lock (mutex);
            done = true;
        }

        finished.notify_all();
        watcher.join();
    }

    static constexpr int hangExitCode = 3;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;

    HangGuard (const HangGuard&) = delete;
    HangGuard& operator= (const HangGuard&) = delete;
};
} // namespace skyloop::test
