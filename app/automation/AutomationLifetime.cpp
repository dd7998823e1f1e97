/*
 * Keeps the attach counts of connections, the number of calls in progress and one idle deadline.
 * Attaching, detaching and the begin and end of calls change them; the final test only reads them
 * and may be repeated freely.
 */
#include "app/automation/AutomationLifetime.h"

#include <algorithm>
#include <limits>

TAutomationLifetime::TAutomationLifetime(std::int64_t now, std::int64_t idleMs)
    : m_idleMs(std::max<std::int64_t>(0, idleMs)), m_deadline(now + m_idleMs)
{
}

int TAutomationLifetime::Attach(const QString& connection)
{
    // The start's grace is for a client that never comes.
    if (m_bStartDeadline) {
        // The smallest value lies before every clock reading, so the deadline alone holds nothing
        // back until an anonymous call sets a new one.
        m_deadline = std::numeric_limits<std::int64_t>::min();
        m_bStartDeadline = false;
    }
    return ++m_counts[connection];
}

int TAutomationLifetime::Detach(const QString& connection)
{
    const auto it = m_counts.find(connection);
    if (it == m_counts.end())
        return 0;
    // A count of 0 is erased, because IsHolder and ShouldEnd judge by the key's presence.
    const int left = --it.value();
    if (left <= 0)
        m_counts.erase(it);
    return std::max(0, left);
}

void TAutomationLifetime::Left(const QString& connection) { m_counts.remove(connection); }

bool TAutomationLifetime::IsHolder(const QString& connection) const { return m_counts.contains(connection); }

void TAutomationLifetime::CallBegan() { ++m_calls; }

void TAutomationLifetime::CallEnded(const QString& connection, std::int64_t now)
{
    if (m_calls > 0)
        --m_calls;
    if (!IsHolder(connection)) {
        m_deadline = now + m_idleMs;
        m_bStartDeadline = false;
    }
}

bool TAutomationLifetime::ShouldEnd(std::int64_t now, bool modalWindowOpen) const
{
    return m_counts.isEmpty() && m_calls == 0 && !modalWindowOpen && now >= m_deadline;
}
