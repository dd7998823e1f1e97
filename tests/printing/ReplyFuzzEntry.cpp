#include "ReplyFuzzEntry.h"

#include "printing/SendPacing.h"
#include "printing/StatusCadence.h"
#include "printing/ZwPrinterStatus.h"
#include "printing/ports/ReplyFramer.h"

#include <algorithm>
#include <cmath>

namespace {

QList<QByteArray> FrameInChunks(const QByteArray& bytes)
{
    TReplyFramer framer;
    QList<QByteArray> replies;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Chunk sizes come from the input itself, so a finding replays.
        const qsizetype size = std::min<qsizetype>(1 + uchar(bytes[at]) % 7, bytes.size() - at);
        replies += framer.Feed(bytes.constData() + at, size);
        at += size;
    }
    return replies;
}

QString CheckReply(const QByteArray& reply)
{
    if (reply.contains('\n') || reply.contains('\0') || reply.contains('\r'))
        return QStringLiteral("a reply holds LF, NUL or CR");
    const qsizetype etx = reply.indexOf('\x03');
    if (etx >= 0 && etx != reply.size() - 1)
        return QStringLiteral("ETX inside a reply");
    if (reply.size() > TReplyFramer::kMaxPendingReply + 1)
        return QStringLiteral("a reply longer than the bound");
    return QString();
}

// What the send loop does with a whole "~HS" reply, whatever counts it holds: the
// cadence times the next request within its bounds (also where a batch's expected end
// times it) and keeps a pace that is a number;
// the pacing counts no labels below 0 or beyond the job.
class TSendSide {
public:
    explicit TSendSide(const QByteArray& bytes) : m_pacing(JobOf(bytes)) { m_pacing.OnReleased(3, false); }

    QString Take(const TZwPrinterStatus::THsReply& reply, int step)
    {
        // Times from the input: replies some milliseconds apart, a request before each.
        m_nowMs += 1 + step % 700;
        const long long lastRequest = m_nowMs - step % 40;
        // Now and then a batch before the request, of as many labels as the reply
        // says formats (any int), awaited or not: its end may time the requests.
        if (step % 3 == 0)
            m_cadence.OnRelease(double(lastRequest - step % 30), reply.formats, step % 2 == 0);
        m_cadence.OnRequest(double(lastRequest));
        m_cadence.OnReply(double(m_nowMs), reply.remaining, reply.formats);
        if (step % 5 == 0)
            m_cadence.OnSendStart(double(m_nowMs + step % 3));
        const double next = m_cadence.NextRequestAt(double(lastRequest));
        const double behind = m_cadence.NextRequestBehindBatchAt(double(lastRequest));
        const double latest =
            double(std::max(lastRequest + TStatusCadence::kMaxGapMs, m_nowMs + 2 + TStatusCadence::kMinGapMs));
        // A request timed by a batch's end may follow the last sooner than kMinGapMs.
        const double soonest = double(lastRequest) + std::min(TStatusCadence::kRetryMs, TStatusCadence::kTimedGapMs);
        if (!(next >= soonest && next <= latest))
            return QStringLiteral("the next request outside the cadence's bounds");
        if (!(behind >= soonest && behind <= latest))
            return QStringLiteral("the request behind a batch outside the cadence's bounds");
        if (!std::isfinite(m_cadence.PaceMs()))
            return QStringLiteral("the pace is not a number");
        m_pacing.OnReply(reply.remaining, reply.formats);
        const TSendPacing::TJob& job = m_pacing.GetJob();
        if (m_pacing.GetPrinted() < 0 || m_pacing.GetLabelsPrinted() < 0 || m_pacing.GetLabelsPrinted() > job.labels)
            return QStringLiteral("the pacing counts labels outside the job");
        return QString();
    }

private:
    static TSendPacing::TJob JobOf(const QByteArray& bytes)
    {
        TSendPacing::TJob job;
        const uchar first = bytes.isEmpty() ? 0 : uchar(bytes[0]);
        job.labels = 25 + first;
        job.copies = 1 + first % 3;
        job.across = 1 + first % 2;
        job.singleJobs = first % 2 == 0;
        return job;
    }

    TStatusCadence m_cadence;
    TSendPacing m_pacing;
    long long m_nowMs = 1000;
};

}  // namespace

TReplyRunResult RunReplyInput(const QByteArray& bytes)
{
    TReplyRunResult result;
    TReplyFramer framer;
    const QList<QByteArray> replies = framer.Feed(bytes.constData(), bytes.size());
    if (framer.Pending().size() > TReplyFramer::kMaxPendingReply) {
        result.violation = QStringLiteral("the pending reply outgrew its bound");
        return result;
    }
    if (FrameInChunks(bytes) != replies) {
        result.violation = QStringLiteral("framing depends on how the bytes were read");
        return result;
    }
    result.replies = int(replies.size());

    TZwPrinterStatus status;
    TSendSide send(bytes);
    QString pending;  // parts joined until the reply ends, as the status monitor joins them
    for (const QByteArray& reply : replies) {
        result.violation = CheckReply(reply);
        if (!result.violation.isEmpty())
            return result;
        const QString text = QString::fromLatin1(reply);
        if (TZwPrinterStatus::ReplyForTrace(text).size() > 200 + 16) {
            result.violation = QStringLiteral("the trace form is not cut");
            return result;
        }
        if (text.isEmpty())
            continue;
        const QString joined = pending + text;
        switch (TZwPrinterStatus::GetZebStaT(joined)) {
        case TZwPrinterStatus::zsIncomplete:
            pending = joined.size() <= TZwPrinterStatus::kMaxReplyLength ? joined : QString();
            continue;
        case TZwPrinterStatus::zsDirListing:
            result.parsed += status.SetFromDirListing(joined) ? 1 : 0;
            break;
        default:
            result.parsed += status.SetFromReply(joined) ? 1 : 0;
            break;
        }
        pending.clear();
        const TZwPrinterStatus::THsReply hs = status.GetHsReply();
        if (hs.whole && int(hs.count) > result.hsReplies) {
            result.hsReplies = int(hs.count);
            result.violation = send.Take(hs, int(text.size()));
            if (!result.violation.isEmpty())
                return result;
        }
    }
    return result;
}
