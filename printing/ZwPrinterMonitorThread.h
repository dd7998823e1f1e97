#pragma once
// The status monitor "PRSTATMON" of an open printer port. It takes every reply the
// printer sends, joins replies that come in pieces and hands each complete one to the
// printer's status record. While monitoring is on it also polls the printer through
// the port's priority queue, one request at a time:
//
//   state  0 "~HI"  2 "~HM"  4 "^XA^HWE:*.FNT^XZ"  6 "^XA^HWB:*.FNT^XZ"  8 "~HS"
//
// each sending state is followed by waiting states (one per expected reply: 1, 3, 5,
// 7 and 9-11); every recognised reply moves the state on by one, and at 12 the status
// is valid. A wait longer than 2 s sends the state back to repeat its request at once;
// in 12 "~HS" is asked again 2 to 3 s after the last one. No request is queued while an earlier
// one is still pending on the priority queue.
//
// The thread holds the port's queues and the status record shared with the printer,
// so that a monitor left running after its stop bound never reaches freed memory.
// Every wait lasts at most 100 ms before it looks at the stop request.

#include "printing/ports/PortThread.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

class TZwPrinterStatus;

class TZwPrinterMonitorThread : public TPortThread {
public:
    // Replies are taken waiting at most this long; a request is answered within the
    // time-out or repeated.
    static constexpr int kReceiveWaitMs = 1000;
    static constexpr int kReplyTimeoutMs = 2000;
    // The last state of a full cycle of replies.
    static constexpr int kValidState = 12;

    TZwPrinterMonitorThread(std::shared_ptr<TZwComState> port, std::shared_ptr<TZwPrinterStatus> status,
                            bool monitoring);

    // Written on the user-interface thread, read by the monitor at each pass.
    void SetMonitoring(bool monitoring) { m_bMonitoring.store(monitoring); }
    bool GetMonitoring() const { return m_bMonitoring.load(); }

protected:
    void Execute() override;
    // The receive wait returns at once.
    void WakeForTerminate() override;

private:
    using TClock = std::chrono::steady_clock;

    void Run();
    // Sends the request of a sending state, or takes the time-out of a waiting one;
    // true when a time-out was taken (the next step then follows at once, so that a
    // request is repeated 2 to 3 s after it was sent).
    bool Step();
    // One piece as the port framed it (a reply, or a part of one up to a CR).
    void OnPiece(const QByteArray& piece);
    // Takes the next piece, waiting at most ms; false when none came or a stop was asked.
    bool Receive(QByteArray& piece, int ms);

    std::shared_ptr<TZwPrinterStatus> m_pStatus;
    int m_state = 0;
    TClock::time_point m_lastRequest{};
    std::atomic<bool> m_bMonitoring{true};
    QString m_pending;
    // After an oversized reply was dropped: pieces are joined again from the next STX.
    bool m_bSkipToStx = false;
};
