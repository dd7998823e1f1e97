#pragma once
// Cuts the bytes a printer sends into single replies, alike on every connection: line
// feeds and NUL bytes are dropped; a reply ends at a carriage return (not part of it)
// or at an ETX (part of it). So "STX ... ETX CR LF" gives the reply "STX ... ETX" and
// then an empty one.
//
// The bytes come from outside: a reply that grows past 64 KiB without its end is
// dropped, and the input up to the next STX skipped, with a warning in the trace (of
// a run of such cases the first and then every hundredth).

#include "printing/ports/PortTrace.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TZwComState;

class TReplyFramer {
public:
    static constexpr qsizetype kMaxPendingReply = 64 * 1024;

    // The trace shows the replies under this source name ("Ser-DoRx", "TCP-SDA", ...).
    explicit TReplyFramer(const QString& traceSource = QString());

    // Frames the bytes; returns the replies they completed, in order.
    QList<QByteArray> Feed(const char* data, qsizetype size);
    // Frames the bytes and queues each reply on the port (traced at level 5, through
    // the status parser's trace form, which hides the printer's password).
    void FeedTo(const char* data, qsizetype size, TZwComState& port);

    // Received bytes that do not end a reply yet.
    const QByteArray& Pending() const { return m_pending; }
    void Clear();

private:
    QString m_source;
    QByteArray m_pending;
    // The replies traced so far ended inside a frame (an STX without its ETX yet):
    // the next one continues it, and its trace form hides a password in it.
    bool m_bInFrame = false;
    bool m_bSkipToStx = false;
    TRepeatCounter m_overflows;
};
