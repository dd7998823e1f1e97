#pragma once
// Sending a print job to a printer port, paced by the printer's host status replies.
//
// The formats go out in two steps: a format's body as soon as the previous one was
// released, its "^XZ" in a batch of at most ten, so that the printer starts on it only
// then. Each pass of the loop (100 ms, ended early when the status monitor parsed a
// "~HS" reply, when a request falls due, or when the port's normal queue drained and
// everything is printed; a file port counts as a printer that is always idle, so its
// pass ends when what was released is written):
//   1. prepare the first format's body;
//   2. while waiting, ask for "~HS" as the status cadence says (TStatusCadence: at
//      least 20 ms apart, sooner the sooner the printer's report may change, at the
//      latest after 0.5 s; a batch the send waits for to its end, released to an idle
//      printer, at its expected end), one request at a time (a request unanswered for
//      2 s counts as lost), and a waiting request never behind print data;
//   3. account the printer's last reply (TSendPacing); after a batch only the reply to
//      the "~HS" asked for behind it, or a later one, counts, so that a reply describing
//      the printer before the batch arrived never releases another;
//   4. release a batch and ask for "~HS" behind it (as soon as the rules of 2 allow);
//   5. show progress, take the user's cancel;
//   6. process the application's events (a silent job into a file: at most every
//      10 ms, and its passes wait for the file without the event loop);
//   7. end when the normal queue is empty and everything is printed.
//
// A send the job says another follows (TPrintJob::SetNextJobFollows) to a printer with
// read-back ends once all its formats are out and a reply shows the printer on the
// last of them with none waiting: it is handed over, and the next send's replies
// confirm its labels. While a send handed over still prints, a reply that shows labels
// remaining with at least as many formats waiting as the next send has released is
// about the send handed over; any other reply shows it printed. The next send's first
// batch goes out once no format waits in the printer, so the printer holds at most the
// format it prints and one more from the host.
//
// Cancel (the user's, the program's end - a termination signal, a lost session bus or
// display -, or a printer that neither takes data nor reports progress for the stall
// time - reported with the condition the printer names, paper out, ribbon out, head
// open or pause, when it names one -, or a port that closed with work left): the port
// drops its queues and sends "~DN", "~HS" and "~JA" in one go (a printer without
// read-back gets no "~HS"). The loop waits until they are written and the normal queue
// drained, then for the reply to that "~HS", within kDrainMs in all (the program's end:
// kEndDrainMs; after a stall the drain ends once nothing moved for kStalledDrainMs, and
// the reply gets kCountReplyMs). The reply tells how far the printer had come when
// "~JA" stopped it: the count is then the printer's own (formats the cancel dropped
// before they reached the printer not counted), and the label's counters move to it.
// A reply that may not be that state confirms nothing: one that shows nothing left
// and nothing waiting (a printer may answer so after applying "~JA"), one whose lines
// were lost or damaged, one older than the replies before it. Without a reply that
// confirms, the count is what the replies before confirmed, the counters move to it,
// and the log (and the result file of a command-line run) says it is a lower bound
// (PrintedCount.h) - unless those replies showed every label released printed. The
// job counts as cancelled from then on. A send handed over and still in print is
// settled as cancelled first.

#include "printing/PrintJob.h"
#include "printing/PrintedCount.h"
#include "printing/SendPacing.h"
#include "printing/ZwPrinterStatus.h"

#include <QString>

#include <chrono>
#include <deque>
#include <optional>

class TZwPrinter;
class TZwPrinterStatus;

class TPrintSendLoop {
public:
    static constexpr int kPassMs = 100;
    static constexpr int kRequestRetryMs = 2000;
    static constexpr int kDrainMs = 5000;
    static constexpr int kEndDrainMs = 1000;
    static constexpr int kStalledDrainMs = 1000;
    static constexpr int kCountReplyMs = 1000;
    // A quiet job into a file turns the application's events at most this often.
    static constexpr int kQuietEventMs = 10;

    // stallSeconds: how long the printer may show no progress before the run is
    // cancelled.
    TPrintSendLoop(TPrintJob& job, TZwPrinter& printer, int stallSeconds);

    // True when everything was sent and counted, or handed over to the next send;
    // false when cancelled. settled is told the outcome (see TPrintJob::Send).
    bool Run(const TSendSettled& settled);
    // Waits for the labels of the send the job handed over (TPrintJob::FinishPrinting).
    bool FinishInPrint();
    int GetLabelsPrinted() const { return m_pacing.GetLabelsPrinted(); }

    // For an end of the program that never returns to the sends under way (the
    // display went away: Qt ends the process from inside the event processing): the
    // sends of the calling thread, waiting in their event processing, cancel their
    // ports and take the printer's count as a cancel does, within waitMs in all; they
    // are not settled. Ports of other threads' sends are left to the caller.
    static void CancelSendsOfThisThread(int waitMs);

private:
    using TClock = std::chrono::steady_clock;
    struct TCounters {
        bool open = false;
        int sent = 0, pendingNormal = 0, received = 0, pendingReceived = 0, pendingPriority = 0;
    };

    TCounters ReadCounters();
    // From now on the printer's progress is watched for the stall time.
    void StartProgressWatch();
    // Sends the current format's graphics and lines; false when it could not be built.
    bool Prepare();
    // A silent job into a file port: nothing to show, nothing to wait for but the file.
    bool QuietFileJob() const;
    // The application's events of a pass (for a quiet file job at most every
    // kQuietEventMs).
    void TurnEvents();
    // Replies are waited for: this send's, or the labels of a send handed over.
    bool AwaitsReplies() const;
    // Asks for "~HS" when the cadence says and nothing holds the request back.
    void KeepStatusComing();
    // When the next request may go out (see the header): a time, or none while it
    // waits for a reply to be accounted or for the print data before it to drain
    // (either ends the pass by itself).
    std::optional<TClock::time_point> RequestTime(unsigned replies, const TCounters& counters) const;
    bool RequestHeldBack(unsigned replies, const TCounters& counters) const;
    TClock::time_point NextRequestAt() const;
    void Account();
    void AccountReply();
    // One reply's labels remaining and formats waiting, taken as the pacing rules say.
    void AccountStatus(int remaining, int formats);
    // The part of a reply that is about the send handed over: the reply as it concerns
    // this send (labels remaining 0 while the one handed over prints).
    int AccountInPrint(int remaining, int formats);
    void SettleInPrint(bool completed);
    void ReleaseBatch();
    // Moves the label's counters and the process's count of labels by what the pacing
    // confirmed since labelsNoted, which it then holds.
    void AdvanceCounters(TSendPacing& pacing, int& labelsNoted);
    bool ShowProgress(const TCounters& counters);
    // Queues "~HS" on the normal queue.
    void RequestStatus();
    // Own requests whose reply has not been parsed yet.
    int Unanswered(unsigned replies) const;
    // Why the run cannot go on (empty while it can).
    QString StallReason(const TCounters& counters);
    bool CancelAndDrain(const QString& reason);
    // The cancel at the port and the printer's count (see the header), once per loop:
    // the drain and the reply within boundMs; after a stall the drain also ends once
    // nothing moved for kStalledDrainMs, and the reply gets kCountReplyMs of its own.
    enum class TCancelBound { User, Stalled, ProgramEnd };
    void CancelAndCount(TCancelBound bound, int boundMs);
    // Waits until the cancel commands are written (or the port closed) within the
    // bounds; true when they are.
    bool DrainAfterCancel(TClock::time_point deadline, bool stalled);
    // Why the answer to the cancel's "~HS" confirms no count (empty when it does): it
    // shows nothing left, which a printer that already applied "~JA" reports too, or
    // less printed than the replies before it.
    QString CancelReplyDoubt(const TZwPrinterStatus::THsReply& reply) const;
    // Of texts that end at these positions of the print data: how many ended beyond
    // what the port took before the cancel (they never reached the printer).
    int DroppedByCancel(const std::deque<long long>& ends) const;
    // Where the text just queued ends in the print data (beyond any end when the port
    // drops it).
    long long QueuedEnd() const;
    // Whether labels of this send or of one handed over may be in the printer.
    bool MayHaveLabelsInPrinter() const;
    // The labels of this send and of one handed over that replies confirmed printed.
    int ConfirmedLabels() const;
    // Waits out the pass: at most kPassMs, ending as soon as what the next pass does
    // is known (PassOutcomeKnown) or a request falls due.
    void EndPass();
    // A "~HS" reply past seenReplies arrived (read-back), or the normal queue drained
    // while that ends the wait: for a file port always (its idle reply), otherwise
    // once everything is printed (the loop's end) and no reply to the loop's own
    // request is under way. A drained queue alone never ends a pass of a printer that
    // is still printing. Also when a request the cadence asks for may go out.
    bool PassOutcomeKnown(unsigned seenReplies);
    // The send's outcome to whoever waits for it.
    void Settle(bool completed);
    static long long MsSince(TClock::time_point t);
    // Milliseconds for the cadence, with their fractions.
    static double Ms(TClock::time_point t);

    TPrintJob& m_job;
    TZwPrinter& m_printer;
    TZwPrinterStatus& m_status;
    TSendPacing m_pacing;
    TSendSettled m_settled;
    std::chrono::milliseconds m_stallTime;
    int m_current = 0;  // the format whose body went out last
    bool m_bRelease = false;
    // A reply showed this send's last format in print with none waiting, and another
    // send follows: the send ends once the port has written everything.
    bool m_bHandOver = false;
    // The print data queued in all at the end of each released format not yet known to
    // be written, and how many formats are known written whole: a file that stopped
    // taking data counts the formats written whole, and a cancel knows which formats
    // it dropped before they reached the printer.
    std::deque<long long> m_formatEnds;
    int m_formatsWritten = 0;
    // The same for the loop's own "~HS" requests: one the cancel dropped is not
    // answered.
    std::deque<long long> m_requestEnds;
    bool m_bCancelCounted = false;  // CancelAndCount ran
    // How a count the printer did not confirm came about: the cancel, or a dropped
    // connection (the words of the lower bound differ).
    TUnconfirmedEnd m_unconfirmedEnd = TUnconfirmedEnd::Cancelled;
    // Waiting in the application's events, with the loop's state whole: an end of the
    // program that never comes back may cancel and count it (CancelSendsOfThisThread).
    bool m_bAtRest = false;

    // The "~HS" replies the status record parsed, against the loop's own requests
    // (whose count is the job's, TPrintJob::TPortSendState, across its sends).
    unsigned m_replyNeeded = 0;  // the count a reply must reach to count after a batch
    unsigned m_replySeen = 0;    // the count at the last accounting
    bool m_bFirstAccount = false;  // the first accounting also takes the reply found
    bool m_bRequestDue = false;  // a request behind a batch (or the first of a send)
    bool m_bFinishing = false;   // FinishInPrint: only the send handed over is waited for

    // Progress of the printer: bytes written (without the loop's own requests) and the
    // printer's reported counts.
    unsigned m_requestBytes = 0;
    int m_bestSent = 0;
    int m_lastRemaining = 0, m_lastFormats = 0;
    TClock::time_point m_lastProgress;
    QString m_lastStopReason;  // the printer's last reported stop reason, once traced
    int m_labelsNoted = 0;     // the count last told to TPrintJob::NoteLabelsCounted
};
