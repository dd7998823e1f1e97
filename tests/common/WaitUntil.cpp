/*
 * Polls a function supplied by the test, on the calling thread, until it gives the awaited answer
 * or a deadline passes. The outcome comes back as a GoogleTest result, so a failure says what was
 * awaited and for how long. Times come from the steady clock, which a change of the system time
 * does not disturb.
 */
#include "common/WaitUntil.h"

#include <thread>

namespace tvtest {

namespace {
constexpr std::chrono::milliseconds kPollStep{2};
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}
}  // namespace

::testing::AssertionResult WaitUntil(const std::function<bool()>& cond, const char* what,
                                     std::chrono::milliseconds deadline)
{
    const Clock::time_point start = Clock::now();
    while (!cond()) {
        // The deadline is looked at only between calls, so a cond that blocks can hold the wait
        // beyond it.
        if (Clock::now() - start > deadline) {
            // One last look: the condition may have come true while the clock ran out.
            if (cond())
                break;
            return ::testing::AssertionFailure() << "waited " << MsSince(start) << " ms for " << what;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaitUntilSteady(const std::function<long long()>& value, const char* what,
                                           std::chrono::milliseconds quiet, std::chrono::milliseconds deadline)
{
    const Clock::time_point start = Clock::now();
    long long last = value();
    Clock::time_point since = Clock::now();
    while (Clock::now() - start <= deadline) {
        std::this_thread::sleep_for(kPollStep);
        const long long now = value();
        if (now != last) {
            last = now;
            // A change starts the quiet time afresh: with quiet at 50 ms and the last change seen
            // at 40 ms, success comes at about 90 ms.
            since = Clock::now();
        } else if (Clock::now() - since >= quiet) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "waited " << MsSince(start) << " ms for " << what
                                         << " to stay the same for " << quiet.count() << " ms";
}

}  // namespace tvtest
