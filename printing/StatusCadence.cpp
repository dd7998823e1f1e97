#include "printing/StatusCadence.h"

#include <algorithm>

void TStatusCadence::OnReply(double nowMs, int remaining, int formats)
{
    m_takenAt = nowMs;
    if (m_bSeen && remaining == m_remaining && formats == m_formats)
        return;
    // The same format, labels further on: the time since the last fall is a sample of
    // the printer's pace (each fall is seen up to a request late, so the samples are
    // averaged). A format that began, or the first report, is no reference: when it
    // began is known only to a request.
    const bool fall = m_bSeen && formats == m_formats && remaining < m_remaining;
    if (fall && m_bStepKnown) {
        // In 64 bits: the counts are the printer's, and may lie anywhere.
        const double sample = (nowMs - m_stepAt) / double((long long)m_stepRemaining - remaining);
        m_paceMs = m_paceMs > 0 ? (m_paceMs + sample) / 2 : sample;
    }
    m_bStepKnown = fall;
    m_stepAt = nowMs;
    m_stepRemaining = remaining;
    m_bSeen = true;
    m_remaining = remaining;
    m_formats = formats;
    m_changedAt = nowMs;
}

void TStatusCadence::OnSendStart(double nowMs)
{
    m_takenAt = nowMs;
}

double TStatusCadence::AfterLastReply(double at) const
{
    return std::max(at, m_takenAt + kMinGapMs);
}

double TStatusCadence::NextRequestBehindBatchAt(double lastRequestMs) const
{
    return AfterLastReply(lastRequestMs + kMinGapMs);
}

double TStatusCadence::NextRequestAt(double lastRequestMs) const
{
    if (!m_bSeen)
        return AfterLastReply(lastRequestMs + kMinGapMs);
    // Half the time since the last change, counted at the time of the request:
    // t - last >= (t - changed) / 2 first holds at 2 * last - changed.
    double at = std::max(lastRequestMs + kMinGapMs, 2 * lastRequestMs - m_changedAt);
    if (m_paceMs > 0 && m_remaining > 1)
        at = std::max(at, lastRequestMs + (double(m_remaining) - 1) * m_paceMs / 2);
    return AfterLastReply(std::min(at, lastRequestMs + kMaxGapMs));
}
