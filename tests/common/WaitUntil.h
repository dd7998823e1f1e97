#pragma once
// Waiting in tests for what happens on another thread or in another process: a thread
// that ends, a child that exits, a reply, a file, a log line. A test never reads such a
// state right after starting or stopping its cause, and never sleeps in its place: it
// waits for the condition with a deadline generous enough for a slow, busy machine, and
// the wait ends as soon as the condition holds.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace tvtest {

// Long enough for a loaded CI machine on two cores; a passing wait takes only as long
// as its condition needs.
inline constexpr std::chrono::milliseconds kWaitDeadline{30000};

// Checks cond every few milliseconds until it holds or the deadline passed. Use as
// EXPECT_TRUE(WaitUntil(cond, "the port's threads to end")): a failure says what was
// awaited and for how long.
::testing::AssertionResult WaitUntil(const std::function<bool()>& cond, const char* what,
                                     std::chrono::milliseconds deadline = kWaitDeadline);

// Waits until value() has stayed the same for quiet, for a state that has no event of
// its own, such as a writer that has filled every buffer and now waits for room.
::testing::AssertionResult WaitUntilSteady(const std::function<long long()>& value, const char* what,
                                           std::chrono::milliseconds quiet,
                                           std::chrono::milliseconds deadline = kWaitDeadline);

}  // namespace tvtest
