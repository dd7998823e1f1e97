/*
 * Polls a label printer in a fixed cycle and turns its replies into the shared status record. Run
 * alternates two halves on one thread: Step sends a request or takes a time-out, then Receive
 * waits for one piece, which OnPiece joins, classifies and stores. The state number links them:
 * Step moves it on when it sends, OnPiece when it has recognised a complete reply. A lock guards
 * it together with the monitoring flag, since both are also used from outside this thread; the
 * join buffer and the skip flag are touched by the monitor thread alone.
 */
#include "printing/ZwPrinterMonitorThread.h"

#include "core/TraceThread.h"
#include "printing/ZwPrinterStatus.h"

#include <algorithm>

#include <poll.h>

namespace {

constexpr QChar kStx(0x02);

// What a sending state asks and how it says so.
struct TRequest {
    const char* text;
    const char* trace;
};

// What a waiting state does when its reply is late: the state it returns to and its
// trace text (none for the B: listing).
struct TTimeout {
    int backTo;
    const char* trace;
};

// A null text marks a state that sends nothing; Step then goes on to the time-out check.
TRequest RequestOf(int state)
{
    switch (state) {
    case 0: return {"~HI", "Kommando ~HI gesendet, warten auf Antwort"};
    case 2: return {"~HM", "Kommando ~HM gesendet, warten auf Antwort"};
    case 4: return {"^XA^HWE:*.FNT^XZ", "Kommando DIR E:*.FNT gesendet, warten auf Antwort"};
    case 6: return {"^XA^HWB:*.FNT^XZ", "Kommando DIR B:*.FNT gesendet, warten auf Antwort"};
    case 8: return {"~HS", "Kommando ~HS gesendet, warten auf Antwort"};
    default: return {nullptr, nullptr};
    }
}

// Going back does not always repeat just the last request. Missing "~HS" lines (9 to 11) lead back
// to 4, so both listings are asked again before the next "~HS". In state 12 no reply is missing:
// its time-out is the regular refresh and leads to 8, which skips "~HI", "~HM" and the listings.
TTimeout TimeoutOf(int state)
{
    switch (state) {
    case 1: return {0, "Wartezeit auf Antwort von ~HI überschritten, Status auf 0 gesetzt"};
    case 3: return {2, "Wartezeit auf Antwort von ~HM überschritten, Status auf 2 gesetzt"};
    case 5: return {4, "Wartezeit auf Antwort von DIR E:*.FNT überschritten, Status auf 4 gesetzt"};
    case 7: return {6, nullptr};
    case 9:
    case 10:
    case 11: return {4, "Wartezeit auf Antwort von ~HS überschritten, Status auf 4 gesetzt"};
    default: return {8, "Timeout, Status auf 8 gesetzt"};  // 12
    }
}

}  // namespace

TZwPrinterMonitorThread::TZwPrinterMonitorThread(std::shared_ptr<TZwComState> port,
                                                 std::shared_ptr<TZwPrinterStatus> status, bool monitoring)
    : TPortThread("PRSTATMON", std::move(port)), m_pStatus(std::move(status)), m_bMonitoring(monitoring)
{
}

void TZwPrinterMonitorThread::WakeForTerminate()
{
    TPortThread::WakeForTerminate();
    m_pState->SignalReceived();
}

void TZwPrinterMonitorThread::Execute()
{
    BeginExecute();
    Run();
    EndExecute();
}

// With ms 0 the queue is looked at once, without waiting. The deadline is fixed on entry, so
// wake-ups that bring no piece do not lengthen the wait.
bool TZwPrinterMonitorThread::Receive(QByteArray& piece, int ms)
{
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (m_pState->GetReceived(piece, 0))
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0 || Terminated())
            return false;
        // The event may be taken by another reader of the queue (the drain when
        // monitoring is switched off): the queue is looked at again at least every slice.
        pollfd p{m_pState->ReceiveEventFd(), POLLIN, 0};
        if (!PollOrStop(&p, 1, int(std::min<long long>(left, kWaitSlice))))
            return false;
        if (p.revents)
            m_pState->TakeReceiveEvent();
    }
}

void TZwPrinterMonitorThread::SetMonitoring(bool monitoring)
{
    // Step queues a request and moves the state under this same lock, so after a switch-off
    // returns no new request follows, and RepliesAwaited already counts the last one.
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_bMonitoring.store(monitoring);
}

int TZwPrinterMonitorThread::RepliesAwaited() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    switch (m_state) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 11: return 1;
    case 9: return 3;
    case 10: return 2;
    default: return 0;
    }
}

void TZwPrinterMonitorThread::DiscardQueued()
{
    QByteArray piece;
    while (!Terminated()) {
        if (m_pState->GetReceived(piece, 0))
            continue;
        // Nothing came from the printer since the port opened: nothing stale is on
        // its way that a wait could catch.
        bool open = false;
        int sent = 0, pendingNormal = 0, received = 0, pendingReceived = 0, pendingPriority = 0;
        m_pState->GetCounters(open, sent, pendingNormal, received, pendingReceived, pendingPriority);
        // The wait starts afresh for each dropped piece, so the loop ends only after a full
        // kReceiveWaitMs of silence or a stop request.
        if (received == 0 || !Receive(piece, kReceiveWaitMs))
            return;
    }
}

void TZwPrinterMonitorThread::Run()
{
    QByteArray piece;
    // Whatever is queued already answers no request of this monitor.
    DiscardQueued();
    while (!Terminated()) {
        // With monitoring off Step is skipped, yet replies are still taken and stored.
        const bool timedOut = m_bMonitoring.load() && Step();
        const bool got = Receive(piece, timedOut ? 0 : kReceiveWaitMs);
        if (Terminated())
            break;
        // OnPiece may read the first character, so an empty piece must not reach it.
        if (got && !piece.isEmpty())
            OnPiece(piece);
    }
}

bool TZwPrinterMonitorThread::Step()
{
    const TClock::time_point now = TClock::now();
    bool open = false;
    int sent = 0, pendingNormal = 0, received = 0, pendingReceived = 0, pendingPriority = 0;
    m_pState->GetCounters(open, sent, pendingNormal, received, pendingReceived, pendingPriority);
    if (pendingPriority > 0) {
        Trace(5, "I", QStringLiteral("Es sind noch zu sendende Statusrequest's hängig. Kein neuer Statusrequest generiert"));
        return false;
    }
    std::unique_lock<std::mutex> lock(m_stateLock);
    // Switched off since the pass began: nothing more is sent.
    if (!m_bMonitoring.load())
        return false;
    // A surplus reply in state 12 moves the state to 13; the whole cycle then starts again at
    // "~HI".
    if (m_state > kValidState) {
        m_state = 0;
        return false;
    }
    const TRequest request = RequestOf(m_state);
    if (request.text) {
        // A partial listing left by a timed-out request would otherwise be joined to the front of
        // the new one.
        if (m_state == 4 || m_state == 6)
            m_pending.clear();
        m_pState->Enqueue(QByteArray(request.text), true, false);
        m_lastRequest = now;
        ++m_state;
        lock.unlock();
        Trace(3, "I", QString::fromUtf8(request.trace));
        return false;
    }
    // Counted from the request, not from the last reply: the three lines of "~HS" share one limit
    // of 2000 ms.
    if (now - m_lastRequest <= std::chrono::milliseconds(kReplyTimeoutMs))
        return false;
    const TTimeout timeout = TimeoutOf(m_state);
    m_state = timeout.backTo;
    lock.unlock();
    if (timeout.trace)
        Trace(3, "I", QString::fromUtf8(timeout.trace));
    return true;
}

void TZwPrinterMonitorThread::OnPiece(const QByteArray& piece)
{
    const QString text = QString::fromLatin1(piece);
    const bool continues = !m_pending.isEmpty();
    // Masking the password costs a split of the reply: only for a trace that keeps it.
    const bool traced = TraceWanted(3);
    if (traced)
        Trace(3, "I", QStringLiteral("Daten empfangen : >%1<").arg(TZwPrinterStatus::ReplyForTrace(text, continues)));
    if (m_bSkipToStx) {
        if (text.at(0) != kStx)
            return;  // the rest of the reply that was dropped
        m_bSkipToStx = false;
    }
    const QString joined = m_pending + text;
    if (joined.size() > TZwPrinterStatus::kMaxReplyLength) {
        Trace(2, "W", QStringLiteral("Antwort länger als %1 Zeichen verworfen").arg(TZwPrinterStatus::kMaxReplyLength));
        m_pending.clear();
        m_bSkipToStx = true;
        return;
    }
    const int kind = TZwPrinterStatus::GetZebStaT(joined);
    if (kind == TZwPrinterStatus::zsIncomplete) {
        m_pending = joined;
        if (traced)
            Trace(3, "I", QStringLiteral("Meldung erweitern: %1").arg(TZwPrinterStatus::ReplyForTrace(m_pending)));
        return;
    }
    m_pending.clear();
    // The state stays where it is, so the open request runs into its time-out and is repeated.
    if (kind == TZwPrinterStatus::zsUnknown) {
        Trace(2, "W", QStringLiteral("Nicht erkannte Antwort vom Drucker erhalten: %1")
                          .arg(TZwPrinterStatus::ReplyForTrace(text, continues)));
        return;
    }
    if (kind == TZwPrinterStatus::zsDirListing)
        m_pStatus->SetFromDirListing(joined);
    else
        m_pStatus->SetFromReply(joined);
    bool valid = false;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        // The state moves only while monitoring is on. After "~HS" it stands at 9; three replies
        // make it 10, 11 and 12, and the third marks the status valid.
        valid = m_bMonitoring.load() && ++m_state == kValidState;
    }
    ++m_repliesTaken;
    if (valid) {
        m_pStatus->SetValid(true);
        Trace(3, "I", QStringLiteral("Alle Daten erhalten, Status auf gültig gesetzt"));
    }
}
