#pragma once
// Helpers of the port tests: the process's thread names, waiting for a condition,
// replies taken from a port, the trace log.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

class TZwComBase;

namespace porttest {

// One snapshot of a port's counters (GetCounters).
struct TCounters {
    bool open = false;
    int sent = 0, pendingNormal = 0, received = 0, pendingReceived = 0, pendingPriority = 0;
    bool operator==(const TCounters& o) const;
};
TCounters CountersOf(const TZwComBase& port);

// The names of this process's threads (as /proc shows them).
QStringList ThreadNames();
// How many threads carry one of these names.
int CountThreads(const QStringList& names);
// Checks cond every few milliseconds until it holds or timeoutMs passed.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs);
// Waits until no thread carries one of these names (the test's generous deadline); the
// failure lists the threads still running. Proves that a closed port left none behind.
::testing::AssertionResult WaitForNoThreads(const QStringList& names);
// Takes replies from the port until count non-empty ones came or timeoutMs passed;
// empty replies are counted in emptyReplies when given.
QList<QByteArray> TakeReplies(TZwComBase& port, int count, int timeoutMs, int* emptyReplies = nullptr);
// The trace log written so far.
QString TraceLog();
// Waits until the trace log holds text.
bool WaitForTrace(const QString& text, int timeoutMs);
// Letters and digits in a pattern that does not repeat soon, so that a lost, doubled or
// moved byte shows; no command prefix among them, so the printer takes them as text.
QByteArray CountingBytes(int size, int seed);

}  // namespace porttest
