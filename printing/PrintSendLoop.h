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
//   2. while waiting, ask for "~HS" every 0.5 s when the normal queue is empty and no
//      request of the loop's own is unanswered (or the last is 2 s old);
//   3. account the printer's last reply (TSendPacing); after a batch only the reply to
//      the "~HS" sent behind it, or a later one, counts, so that a reply describing the
//      printer before the batch arrived never releases another;
//   4. release a batch and ask for "~HS" behind it;
//   5. show progress, take the user's cancel;
//   6. process the application's events (a silent job into a file: at most every
//      10 ms, and its passes wait for the file without the event loop);
//   7. end when the normal queue is empty and everything is printed.
//
// Cancel (the user's, or a printer that neither takes data nor reports progress for
// the stall time - reported with the condition the printer names, paper out, ribbon
// out, head open or pause, when it names one -, or a port that closed with work left): the port drops its queues and
// sends "~DN" and "~JA"; the loop waits until both are written and the normal queue
// drained, at most kDrainMs (after a stall: until nothing moved for kStalledDrainMs),
// and the job counts as cancelled from then on.

#include "printing/SendPacing.h"

#include <QString>

#include <chrono>
#include <vector>

class TPrintJob;
class TZwPrinter;
class TZwPrinterStatus;

class TPrintSendLoop {
public:
    static constexpr int kPassMs = 100;
    static constexpr int kRequestIntervalMs = 500;
    static constexpr int kRequestRetryMs = 2000;
    static constexpr int kDrainMs = 5000;
    static constexpr int kStalledDrainMs = 1000;
    // A quiet job into a file turns the application's events at most this often.
    static constexpr int kQuietEventMs = 10;

    // stallSeconds: how long the printer may show no progress before the run is
    // cancelled.
    TPrintSendLoop(TPrintJob& job, TZwPrinter& printer, int stallSeconds);

    // True when everything was sent and counted; false when cancelled.
    bool Run();
    int GetLabelsPrinted() const { return m_pacing.GetLabelsPrinted(); }

private:
    using TClock = std::chrono::steady_clock;
    struct TCounters {
        bool open = false;
        int sent = 0, pendingNormal = 0, received = 0, pendingReceived = 0, pendingPriority = 0;
    };

    TCounters ReadCounters();
    // Sends the current format's graphics and lines; false when it could not be built.
    bool Prepare();
    // A silent job into a file port: nothing to show, nothing to wait for but the file.
    bool QuietFileJob() const;
    // The application's events of a pass (for a quiet file job at most every
    // kQuietEventMs).
    void TurnEvents();
    void KeepStatusComing();
    void Account();
    void AccountReply();
    void ReleaseBatch();
    // The counters of the label, moved by what the last accounting asked for.
    void AdvanceCounters();
    bool ShowProgress(const TCounters& counters);
    // Queues "~HS" on the normal queue.
    void RequestStatus();
    // Own requests whose reply has not been parsed yet.
    int Unanswered(unsigned replies) const;
    // Why the run cannot go on (empty while it can).
    QString StallReason(const TCounters& counters);
    bool CancelAndDrain(const QString& reason);
    // Waits out the pass: at most kPassMs, ending as soon as what the next pass does
    // is known (PassOutcomeKnown) or, while a printer with read-back is waited for,
    // when the next request falls due.
    void EndPass();
    // A "~HS" reply past seenReplies arrived (read-back), or the normal queue drained
    // while that ends the wait: for a file port always (its idle reply), otherwise
    // once everything is printed (the loop's end) and no reply to the loop's own
    // request is under way. A drained queue alone never ends a pass of a printer that
    // is still printing.
    bool PassOutcomeKnown(unsigned seenReplies);
    static long long MsSince(TClock::time_point t);

    TPrintJob& m_job;
    TZwPrinter& m_printer;
    TZwPrinterStatus& m_status;
    TSendPacing m_pacing;
    std::chrono::milliseconds m_stallTime;
    int m_current = 0;  // the format whose body went out last
    bool m_bRelease = false;
    TClock::time_point m_lastRequest;
    // File port: the print data queued in all at the end of each released format, so
    // that a file that stopped taking data counts the formats written whole.
    std::vector<long long> m_formatEnds;

    // The loop's own "~HS" requests against the replies the status record parsed.
    unsigned m_replyBase = 0;
    unsigned m_requests = 0;
    unsigned m_replyNeeded = 0;  // the count a reply must reach to count after a batch
    unsigned m_replySeen = 0;    // the count at the last accounting

    // Progress of the printer: bytes written (without the loop's own requests) and the
    // printer's reported counts.
    unsigned m_requestBytes = 0;
    int m_bestSent = 0;
    int m_lastRemaining = 0, m_lastFormats = 0;
    TClock::time_point m_lastProgress;
    QString m_lastStopReason;  // the printer's last reported stop reason, once traced
    int m_labelsNoted = 0;     // the count last told to TPrintJob::NoteLabelsCounted
};
