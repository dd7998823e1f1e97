#include "ReplyFuzzEntry.h"

#include "printing/ZwPrinterStatus.h"
#include "printing/ports/ReplyFramer.h"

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
    }
    return result;
}
