#include "printing/StatusCadence.h"

#include <algorithm>

namespace {

// A request counts as asked at the expected end up to this much before it (the clock
// conversions of the loop round).
constexpr double kAtEndSlackMs = 0.001;

}  // namespace

void TStatusCadence::OnReply(double nowMs, int remaining, int formats)
{
    m_takenAt = nowMs;
    // Only a reply to a request after the release says how far the batch has come.
    if (m_bAwaited && m_requestAt >= m_releasedAt)
        OnTimedReply((m_requestAt - m_releasedAt) / m_releasedLabels, remaining <= 0 && formats <= 0);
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

void TStatusCadence::OnTimedReply(double perLabelMs, bool idle)
{
    if (!idle) {
        m_busyPerLabel = std::max(m_busyPerLabel, perLabelMs);
        if (Timed() && m_requestAt >= ExpectedEnd() - kAtEndSlackMs)
            m_bMissed = true;
        return;
    }
    m_bAwaited = false;
    if (m_labelEndMs <= 0) {
        // The first batch timed: its end lies between the last request that found it
        // in print and this one; from here the expected end closes in on it.
        m_labelEndMs = perLabelMs;
        m_stepMs = m_busyPerLabel > 0 ? std::max(kFirstStepMs, (perLabelMs - m_busyPerLabel) / 4) : kFirstStepMs;
    } else if (m_bMissed || perLabelMs < m_labelEndMs) {
        // Later than expected, or done before its expected end was asked about: the
        // batch ended by the time of this request, no later.
        m_labelEndMs = perLabelMs;
        m_stepMs = kFirstStepMs;
    } else {
        // Done when asked: try a little earlier, faster while it holds.
        m_labelEndMs = std::max(kFirstStepMs, m_labelEndMs - m_stepMs);
        m_stepMs = std::min(1.5 * m_stepMs, m_labelEndMs / 16);
    }
}

void TStatusCadence::OnSendStart(double nowMs)
{
    m_takenAt = nowMs;
}

void TStatusCadence::OnRequest(double nowMs)
{
    m_requestAt = nowMs;
}

void TStatusCadence::OnRelease(double nowMs, long long labels, bool awaited)
{
    // Only a printer known idle starts on the batch as it arrives.
    m_bAwaited = awaited && labels > 0 && m_bSeen && m_remaining <= 0 && m_formats <= 0;
    m_releasedAt = nowMs;
    m_releasedLabels = double(labels);
    m_busyPerLabel = 0;
    m_bMissed = false;
}

bool TStatusCadence::Timed() const
{
    return m_bAwaited && m_labelEndMs > 0 && m_releasedLabels * m_labelEndMs <= kMaxGapMs;
}

double TStatusCadence::ExpectedEnd() const
{
    return m_releasedAt + m_releasedLabels * m_labelEndMs;
}

double TStatusCadence::TimedRequestAt(double lastRequestMs) const
{
    const double end = ExpectedEnd();
    const double least = std::max(lastRequestMs, m_takenAt) + kTimedGapMs;
    if (lastRequestMs < end - kAtEndSlackMs)
        return std::max(end, least);
    // Asked at its end and still in print: again soon, later the longer it overran
    // (at most after the longest gap of any wait).
    const double gap = std::clamp(lastRequestMs - end, kRetryMs, double(kMaxGapMs));
    return std::max(lastRequestMs + gap, m_takenAt + kRetryMs);
}

double TStatusCadence::AfterLastReply(double at) const
{
    return std::max(at, m_takenAt + kMinGapMs);
}

double TStatusCadence::NextRequestBehindBatchAt(double lastRequestMs) const
{
    if (Timed())
        return TimedRequestAt(lastRequestMs);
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
    at = AfterLastReply(std::min(at, lastRequestMs + kMaxGapMs));
    return Timed() ? std::min(at, TimedRequestAt(lastRequestMs)) : at;
}
