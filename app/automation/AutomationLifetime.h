#pragma once
// When an automation server may end. Clients are bus connections (unique names):
//
// - A holder is a connection whose Attach count is above 0. Attach adds one, Detach
//   takes one (never below 0); a connection that leaves the bus loses all its counts.
// - An anonymous call is a call from a connection that is not a holder when it ends
//   (a "gdbus call" opens a connection for one call). Its end sets the idle deadline
//   to now + the idle time; so does the start. A holder's arrival ends the start's
//   grace: a client that attaches and detaches ends the server at once.
// - The server ends when there is no holder, no call in progress, no modal window
//   open and the idle deadline has passed.
//
// Pure bookkeeping: times are milliseconds of a monotonic clock that the caller
// passes in; the server owns the clock and the one timer.

#include <QHash>
#include <QString>

#include <cstdint>

class TAutomationLifetime {
public:
    // now: the start; idleMs: the idle time (at least 0).
    TAutomationLifetime(std::int64_t now, std::int64_t idleMs);

    // The connection's count afterwards.
    int Attach(const QString& connection);
    int Detach(const QString& connection);
    // The connection left the bus: all its counts go.
    void Left(const QString& connection);
    bool IsHolder(const QString& connection) const;
    int HolderCount() const { return int(m_counts.size()); }

    void CallBegan();
    // connection: the caller; its end sets the deadline when it is no holder now.
    void CallEnded(const QString& connection, std::int64_t now);
    int CallsInProgress() const { return m_calls; }

    bool ShouldEnd(std::int64_t now, bool modalWindowOpen) const;
    // The idle deadline (it may lie in the past).
    std::int64_t Deadline() const { return m_deadline; }

private:
    QHash<QString, int> m_counts;  // holders only (count above 0)
    int m_calls = 0;
    std::int64_t m_idleMs;
    std::int64_t m_deadline;
    // The deadline still is the start's.
    bool m_bStartDeadline = true;
};
