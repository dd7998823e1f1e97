/*
 * Turns a printer's byte stream into replies and queues them on the port. Feed carries an
 * unfinished reply over to the next call, so one reply may arrive in several reads; FeedTo queues
 * what Feed completes, then traces it. Bytes must come in stream order, since pending bytes, skip
 * state and frame state outlive each call until Clear.
 */
#include "printing/ports/ReplyFramer.h"

#include "printing/ZwPrinterStatus.h"
#include "printing/ports/ZwComState.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

}  // namespace

TReplyFramer::TReplyFramer(const QString& traceSource) : m_source(traceSource) {}

void TReplyFramer::Clear()
{
    m_pending.clear();
    m_bSkipToStx = false;
    m_bInFrame = false;
}

QList<QByteArray> TReplyFramer::Feed(const char* data, qsizetype size)
{
    QList<QByteArray> replies;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\0')
            continue;
        // Carriage returns and ETX are swallowed here too, so the tail of a dropped reply yields
        // nothing.
        if (m_bSkipToStx) {
            if (c != kStx)
                continue;
            m_bSkipToStx = false;
        }
        if (c == '\r') {
            replies.append(m_pending);
            m_pending.clear();
            continue;
        }
        m_pending.append(c);
        // Tested before the size: an ETX arriving as byte 65,537 still completes its reply.
        if (c == kEtx) {
            replies.append(m_pending);
            m_pending.clear();
        } else if (m_pending.size() > kMaxPendingReply) {
            m_pending.clear();
            m_bSkipToStx = true;
            if (m_overflows.Next())
                PortTrace(2, "W", m_source,
                          QStringLiteral("Antwort länger als %1 Bytes ohne Ende verworfen (%2. Mal)")
                              .arg(kMaxPendingReply)
                              .arg(m_overflows.Count()));
        }
    }
    return replies;
}

void TReplyFramer::FeedTo(const char* data, qsizetype size, TZwComState& port)
{
    const bool traced = TraceWanted(5);
    for (const QByteArray& reply : Feed(data, size)) {
        port.PutReceived(reply);
        const bool continues = m_bInFrame;
        const qsizetype stx = reply.lastIndexOf(kStx);
        const qsizetype etx = reply.lastIndexOf(kEtx);
        // "STX abc" ended by a carriage return gives 0 > -1, so the next reply continues the
        // frame; a reply with neither byte changes nothing.
        if (stx >= 0 || etx >= 0)
            m_bInFrame = stx > etx;
        if (traced)
            PortTrace(5, "I", m_source,
                      QStringLiteral("Antwort : >%1<")
                          .arg(TZwPrinterStatus::ReplyForTrace(QString::fromLatin1(reply), continues)));
    }
}
