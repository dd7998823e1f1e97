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
// Before its first request it drops what the port already queued (replies to someone
// else's requests): while replies keep coming it waits up to 1 s for each, but a port
// that has received nothing yet has nothing to drop, so the first "~HI" goes at once.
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
#include <mutex>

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

    // Written on the user-interface thread, read by the monitor at each pass. While
    // polling is off the state stands still.
    void SetMonitoring(bool monitoring);
    bool GetMonitoring() const { return m_bMonitoring.load(); }
    // The replies still owed to the requests this monitor sent: the rest of the current
    // waiting state's (1 for "~HI", "~HM" and each listing, 3 down to 1 for the lines of
    // "~HS"), 0 in a state that waits for nothing.
    int RepliesAwaited() const;
    // Complete replies this thread has taken and parsed so far.
    unsigned GetRepliesTaken() const { return m_repliesTaken.load(); }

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

    // Drops what is queued before the first request (see the class comment).
    void DiscardQueued();

    std::shared_ptr<TZwPrinterStatus> m_pStatus;
    // The state and the monitoring flag change together under this lock, so that a
    // switch-off reads the state no reply can move any more.
    mutable std::mutex m_stateLock;
    int m_state = 0;
    std::atomic<unsigned> m_repliesTaken{0};
    TClock::time_point m_lastRequest{};
    std::atomic<bool> m_bMonitoring{true};
    QString m_pending;
    // After an oversized reply was dropped: pieces are joined again from the next STX.
    bool m_bSkipToStx = false;
};
